#pragma once
// TableState: a text of everything a table shows and keeps after an open (the
// grid settings, the default cells, every cell as the grid's members report
// it, the print settings and document properties), so that two opens can be
// compared: a document saved and opened again must give the same text.
//
// Every value is compared except these, which the document has no place for
// or which its reader derives:
// - a cell's format and font as its own or as its default cell's: the reader
//   starts a cell with its default cell's format and font, so one of its own
//   equal to them is not written; both are compared as the cell shows them;
// - a default cell's margin: reading a default cell's record sets it to 3;
// - a text's bytes from a zero byte on: a text in the document ends there
//   (the grid drops a zero byte typed into a cell);
// - a cell's colours as its own or not: compared as the cell shows them,
//   for the record marks a colour it carries as the cell's own;
// - cells outside the grid and cells no different from a fresh one: the
//   document has no entry for them.
#include <algorithm>
#include <bit>
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tabledoc/archive.h"
#include "tabledoc/cell_base_record.h"
#include "tabledoc/document_properties.h"
#include "tabledoc/formula_record.h"
#include "tabledoc/grid_lists.h"
#include "tabledoc/grid_members.h"
#include "tabledoc/grid_model.h"
#include "tabledoc/print_settings_section.h"

namespace tabledoc::test {

class StateText {
  public:
    template <std::integral T>
    StateText& Add(const char* key, T v) {
        text_ += key;
        text_ += '=' + std::to_string(static_cast<int64_t>(v)) + ' ';
        return *this;
    }
    StateText& Add(const char* key, double v) { return Add(key, std::bit_cast<int64_t>(v)); }
    StateText& Add(const char* key, const std::string& bytes) {
        text_ += key;
        text_ += "=[";
        static const char* digits = "0123456789abcdef";
        for (unsigned char c : bytes) {
            text_ += digits[c >> 4];
            text_ += digits[c & 15];
        }
        text_ += "] ";
        return *this;
    }
    // Tags the grid does not know, by tag and value, in no order: the place a
    // tag takes among the known ones follows the tags written.
    StateText& Tags(const char* key, const std::vector<UnknownTag>& tags) {
        std::vector<std::pair<uint32_t, std::string>> sorted;
        for (const UnknownTag& t : tags) sorted.emplace_back(t.tag, t.value);
        std::sort(sorted.begin(), sorted.end());
        for (const auto& [tag, value] : sorted) Add(key, tag).Add("v", value);
        return *this;
    }
    StateText& Line() {
        text_ += '\n';
        return *this;
    }
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

inline std::string StoredBytes(const std::function<void(DocumentArchive&)>& write) {
    DocumentArchive ar = DocumentArchive::ForStoring();
    write(ar);
    return ar.Written();
}

inline std::string FontState(const FontRecord& f) {
    return StoredBytes([&](DocumentArchive& ar) { WriteFontRecord(ar, f); });
}

inline void BaseState(StateText& s, const CellBase& b) {
    s.Add("borderFlags", b.borderFlags);
    for (const CellBorder& border : b.borders)
        s.Add("border", border.crLineColor)
            .Add("style", border.nLineStyle)
            .Add("width", border.nLineWidth);
    s.Add("ellipsis", b.ellipsis).Add("tip", b.tip).Add("mergeOrigin", b.mergeOrigin);
    s.Add("ownSel", b.ownSelectionColor).Add("sel", b.selectionColor).Add("hidden", b.hidden);
    s.Add("merged", b.merged).Add("originC", b.originColumn).Add("originR", b.originRow);
    for (int32_t v : b.mergeRange) s.Add("range", v);
    s.Add("dataType", b.dataType).Add("readOnly", b.readOnly).Add("other", b.otherColor);
    s.Add("stateWord", b.stateWord.has_value()).Add("stateWordValue", b.stateWord.value_or(0));
    s.Add("fontXml", b.fontXml).Add("formatXml", b.formatXml).Add("display", b.displayText);
    s.Add("id", b.id).Add("memo", b.memo).Add("tipText", b.tipText).Tags("baseTag", b.unknown);
}

// The plain-cell values the record carries; colours, format and font as the
// cell shows them, with `d` the cell's default cell.
inline void PlainState(StateText& s, const PlainCell& c, const CellDefaults& d) {
    s.Add("limit", c.inputLimit).Add("max", c.maxLimit).Add("min", c.minLimit);
    s.Add("wrap", c.wrap).Add("fixedBack", c.fixedBackColor).Add("item", c.itemData);
    s.Add("picture", c.picture).Add("inputType", c.inputType).Add("margin", c.margin);
    s.Add("number", c.number).Add("text", c.text);
    s.Add("format", c.format.value_or(d.format));
    if (c.font)
        s.Add("font", FontState(*c.font));
    else if (!d.fixed)
        s.Add("font", FontState(d.font));
    s.Tags("plainTag", c.unknown);
}

// The colours a cell shows, as the grid's members report them.
inline uint32_t ShownBackColor(const GridModel& m, int32_t row, int32_t column, const Cell& cell) {
    if (cell.plain.ownBackColor != 0) return cell.plain.backColor;
    if (m.defaultSetting.crCellBgColor >= 0)
        return static_cast<uint32_t>(m.defaultSetting.crCellBgColor);
    const bool fixedRow = row < m.fixedRowCount;
    const bool fixedColumn = column < m.fixedColumnCount;
    return m.defaultCells[static_cast<size_t>(DefaultCellIndexFor(fixedRow, fixedColumn))]
        .plain.backColor;
}

inline uint32_t ShownTextColor(const GridModel& m, int32_t row, int32_t column, const Cell& cell) {
    if (cell.plain.ownTextColor != 0 && cell.plain.textColor) return *cell.plain.textColor;
    if (m.defaultSetting.crTextColor >= 0)
        return static_cast<uint32_t>(m.defaultSetting.crTextColor);
    return m.DefaultsFor(row, column).textColor;
}

inline std::string CellState(const GridModel& m, int32_t row, int32_t column, const Cell& cell) {
    StateText s;
    s.Add("kind", cell.kind);
    s.Add("back", ShownBackColor(m, row, column, cell));
    s.Add("textColor", ShownTextColor(m, row, column, cell));
    BaseState(s, cell.base);
    PlainState(s, cell.plain, m.DefaultsFor(row, column));
    const FormulaState& f = cell.formula;
    s.Add("fa", f.reservedA).Add("fb", f.reservedB).Add("f32", f.reserved32);
    s.Add("f16", f.reserved16).Add("fc", f.reservedC).Tags("formulaTag", f.unknown);
    if (f.reservedText) s.Add("fText", *f.reservedText);
    for (const FormulaToken& t : f.tokens)
        s.Add("token", StoredBytes([&](DocumentArchive& ar) { WriteFormulaToken(ar, t); }));
    for (const ClassLayer& layer : cell.layers)
        s.Add("layer", layer.endTag).Tags("tag", layer.entries);
    s.Add("passedOver", cell.passedOver);
    return s.Text();
}

inline void DefaultCellState(StateText& s, const DefaultCell& c, const CellDefaults& reference) {
    s.Add("back", c.plain.backColor).Add("textColor", c.TextColor()).Add("value", c.value);
    s.Add("font", FontState(c.font)).Add("width", c.width).Add("height", c.height);
    BaseState(s, c.base);
    PlainCell plain = c.plain;
    plain.margin = -1;  // set by the font
    PlainState(s, plain, reference);
    s.Line();
}

inline void SettingState(StateText& s, const DefaultSetting& d) {
    s.Add("flags", d.nBorderFlags);
    for (const CellBorder& border : d.arCellBorder)
        s.Add("border", border.crLineColor)
            .Add("style", border.nLineStyle)
            .Add("width", border.nLineWidth);
    s.Add("rowHeight", d.nRowHeight).Add("colWidth", d.nColWidth).Add("bg", d.crCellBgColor);
    s.Add("fg", d.crTextColor).Add("fontXml", d.strFontXml);
    s.Add("resetRow", d.bIMResetInitRowHeight).Add("resetCol", d.bIMResetInitColWidth);
    s.Add("r1", d.nReserved1).Add("r2", d.nReserved2).Add("rText", d.strReserved);
    s.Tags("settingTag", d.unknown).Line();
}

inline std::string TableState(const GridModel& m) {
    StateText s;
    const DocumentHeaderState& h = m.header;
    s.Add("h1", h.firstValue).Add("h2", h.secondValue).Add("h3", h.reserved1);
    s.Add("h4", h.reserved2).Add("h5", h.reserved3).Add("h6", h.reserved4).Add("h7", h.reserved5);
    s.Add("h8", h.reserved6)
        .Add("blocks", std::string(h.block1.data(), h.block1.size()) +
                           std::string(h.block2.data(), h.block2.size()) +
                           std::string(h.block3.data(), h.block3.size()));
    s.Line();
    s.Add("a", m.reservedA).Add("b", m.reservedB).Add("rows", m.rowCount);
    s.Add("columns", m.columnCount).Add("fixedRows", m.fixedRowCount);
    s.Add("fixedColumns", m.fixedColumnCount).Line();
    for (int32_t v : m.columnWidths) s.Add("w", v);
    for (int32_t v : m.rowHeights) s.Add("h", v);
    for (const CellIdEntry& e : m.cellIds)
        s.Add("idRow", e.row).Add("idColumn", e.column).Add("id", e.id);
    for (int32_t v : m.frontOptions) s.Add("front", v);
    for (int32_t v : m.options) s.Add("option", v);
    for (const SortTypeEntry& e : m.sortTypes) s.Add("sortColumn", e.column).Add("sort", e.type);
    s.Add("rowFlags", m.rowSetRefFlags).Add("columnFlags", m.columnSetRefFlags);
    s.Add("r16", m.reserved16).Line();
    for (int i = 0; i < 4; ++i)
        DefaultCellState(s, m.defaultCells[static_cast<size_t>(i)], m.DefaultCellReference(i));
    SettingState(s, m.defaultSetting);
    s.Add("trees", StoredBytes([&](DocumentArchive& ar) { WriteTreeColumns(ar, m.treeColumns); }));
    s.Add("bindings", StoredBytes([&](DocumentArchive& ar) {
              WriteRecordList(ar, m.dataBindings, kDataBindingEndTag);
              WriteRecordList(ar, m.connections, kConnectionEndTag);
              WriteUserFunctions(ar, m.userFunctions);
              WriteUserConstants(ar, m.userConstants);
          }));
    PrintSettings print = m.print;
    DocumentProperties properties = m.properties;
    s.Add("print", StoredBytes([&](DocumentArchive& ar) { SerializePrintSettings(ar, print); }));
    s.Add("properties",
          StoredBytes([&](DocumentArchive& ar) { SerializeDocumentProperties(ar, properties); }));
    s.Line();
    // Cells that show and keep what a fresh cell does are no different from
    // a position without a cell.
    for (const auto& [pos, cell] : m.cells) {
        const auto [row, column] = pos;
        if (!InsideGrid(m, row, column)) continue;
        const std::string state = CellState(m, row, column, cell);
        if (state == CellState(m, row, column, Cell{})) continue;
        s.Add("row", row).Add("column", column);
        s.Add("cell", state).Line();
    }
    for (const auto& [row, column] : m.mergeOrigins) s.Add("mergeOrigin", row).Add("c", column);
    for (const auto& [row, column] : m.formulaCells) s.Add("formula", row).Add("c", column);
    return s.Text();
}

}  // namespace tabledoc::test
