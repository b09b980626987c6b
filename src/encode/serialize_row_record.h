#pragma once
// Row records of the older cards: one pixel row of the window sent as some
// target row, each column's byte holding that pixel alone in the target
// row's band bit.

#include <algorithm>
#include <vector>

#include "encode/serialize_units.h"

namespace encode {

class RowRecords {
  public:
    explicit RowRecords(const SerializeInput& in)
        : in_(in), offsets_(in.layout.Folds(), in.layout.Group()) {}

    void PutAddress(int targetRow) const {
        const RowPosition at = RowPositionOf(in_.layout, targetRow);
        in_.out.Put(static_cast<uint8_t>(at.scanRow));
        in_.out.Put(static_cast<uint8_t>(at.band));
        if (in_.layout.fold != FoldKind::Straight) {
            in_.out.Put(static_cast<uint8_t>(at.segment * in_.layout.Group()));
            in_.out.Put(0);
        }
    }

    // The record's column bytes are gathered first and go to the stream as
    // one run.
    void PutColumns(int sourceRow, int targetRow) const {
        const RowPosition from = RowPositionOf(in_.layout, sourceRow);
        const int toBand = targetRow / in_.layout.bandHeight;
        const bool carried = from.band < 8 && toBand < 8;
        const uint8_t* green = in_.layout.dual ? in_.planes.green : nullptr;
        const auto w = static_cast<std::size_t>(std::max(in_.window.w, 0));
        columns_.assign(green ? 2 * w : w, 0);
        if (carried) {
            const std::size_t row = RowBase(from);
            std::size_t n = 0;
            for (int c = in_.window.x; c < in_.window.x + in_.window.w; ++c) {
                const std::size_t at = row + offsets_(c);
                columns_[n++] = ColumnByte(in_.planes.red[at], from.band, toBand);
                if (green) columns_[n++] = ColumnByte(green[at], from.band, toBand);
            }
        }
        in_.out.PutRange(columns_.data(), columns_.size());
    }

    void PutRecord(int sourceRow, int targetRow) const {
        PutAddress(targetRow);
        PutColumns(sourceRow, targetRow);
    }

    // The byte of the row masks that stands for this row.
    int MaskByte(int row) const {
        const RowPosition at = RowPositionOf(in_.layout, row);
        return at.scanRow * (in_.layout.Folds() + 1) + at.segment;
    }

  private:
    // Where the pixels of a row start: its scan row, then its place in the
    // fold group; the column adds ColumnOffsets.
    std::size_t RowBase(const RowPosition& at) const {
        const auto f1 = static_cast<std::size_t>(in_.layout.Folds() + 1);
        return static_cast<std::size_t>(at.scanRow) * f1 *
                   static_cast<std::size_t>(in_.planes.stride) +
               static_cast<std::size_t>(at.segment) * static_cast<std::size_t>(in_.layout.Group());
    }

    static uint8_t ColumnByte(uint8_t planeByte, int fromBand, int toBand) {
        return static_cast<uint8_t>(((planeByte >> fromBand) & 1u) << toBand);
    }

    const SerializeInput& in_;
    ColumnOffsets offsets_;
    mutable std::vector<uint8_t> columns_;
};

}  // namespace encode
