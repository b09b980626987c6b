#pragma once
// CellRecord (a plain cell: its base record, value, colours, format, wrap,
// margin, font; end tag 2999) and DefaultCellRecord (one of the grid's four
// default cells: its CellRecord, a value, its font, its width and height).

#include <cstdint>
#include <functional>

#include "tabledoc/cell_state.h"

namespace tabledoc {

class DocumentArchive;

inline constexpr uint32_t kCellEndTag = 2999;

// What a cell's record is compared with: the cell's default cell, whether the
// cell is fixed, and the values the reader gives the record before it reads
// it. A value is left out only when it equals what the reader starts with, so
// that a saved table opens as it was.
struct CellDefaults {
    uint32_t textColor = host::kWindowTextColor;
    int32_t format = kDefaultCellFormat;
    FontRecord font = DefaultCellFont();
    bool fixed = false;
    uint32_t startBackColor = host::kWindowColor;
    uint32_t startTextColor = host::kWindowTextColor;
    int32_t startFormat = kDefaultCellFormat;
    int32_t startMargin = -1;
    // A cell shows a colour only while it is its own; a default cell always
    // shows its colours, and whether they are its own tells nothing.
    bool ownColorsMatter = true;
};

struct DefaultCell {
    CellBase base;
    PlainCell plain;
    uint32_t value = 0;
    FontRecord font = DefaultCellFont();
    int32_t width = host::kDefaultCellWidth;
    int32_t height = host::kDefaultCellHeight;

    uint32_t TextColor() const { return plain.textColor.value_or(host::kWindowTextColor); }
    int32_t Format() const { return plain.format.value_or(kDefaultCellFormat); }
    // The grid derives size and margin whenever a default cell's font is set.
    void SetFont(const FontRecord& f);
};

// A new grid's default cell; `fixed` ones take the button-face back colour.
DefaultCell NewDefaultCell(bool fixed);

using MergeOriginSink = std::function<void(int32_t row, int32_t column)>;

uint32_t GetCellRecordSize(const CellBase& base, const PlainCell& cell, const CellDefaults& d);
// Gives the size written (GetCellRecordSize of the same cell).
uint32_t WriteCellRecord(DocumentArchive& ar, const CellBase& base, const PlainCell& cell,
                         const CellDefaults& d);
void ReadCellRecord(DocumentArchive& ar, CellBase& base, PlainCell& cell, uint64_t* runningCount,
                    const MergeOriginSink& mergeOrigin = {});

// `reference` is the default cell for normal cells, which the record of each
// default cell is compared with (the first compares with a new grid's).
uint32_t GetDefaultCellRecordSize(const DefaultCell& cell, const CellDefaults& reference);
void WriteDefaultCell(DocumentArchive& ar, const DefaultCell& cell, const CellDefaults& reference);
void ReadDefaultCell(DocumentArchive& ar, DefaultCell& cell, uint64_t* runningCount);

}  // namespace tabledoc
