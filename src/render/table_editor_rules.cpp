/*
 * Carries out the table editor's actions on a GridModel and a CellRange selection: formatting,
 * merging, inserting and deleting rows and columns, borders, and the four size boxes. Most
 * selection actions go through ForEachSelected, which visits the range and returns false only when
 * nothing is selected. The toggles read the range's top-left cell once and then write one value to
 * every cell. Size box text is parsed by WholeNumber and checked against TableResizeFits before a
 * count changes; SizeBoxText shows the table's sizes back in the boxes. FilledCellsDropped and
 * DropFilledCellsQuestion let a caller ask before ApplySizeText shrinks the table.
 */
#include "render/table_editor_rules.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <string_view>

#include "core/conversion_messages.h"
#include "render/table_cell_settings.h"
#include "render/table_size_limit.h"
#include "render/table_text.h"

namespace render {

namespace {

using CellAction = std::function<void(int32_t row, int32_t column)>;

// Visits rows startRow..endRow and, in each, columns startColumn..endColumn, both ends included,
// so a 2x3 range makes six calls. The result says only whether a range was given; what the action
// does with each cell is not reported.
bool ForEachSelected(const CellRange& s, const CellAction& action) {
    if (s.IsNone()) return false;
    for (int32_t r = s.startRow; r <= s.endRow; ++r)
        for (int32_t c = s.startColumn; c <= s.endColumn; ++c) action(r, c);
    return true;
}

// A toggle of a font property: `on` when the first cell does not hold it, else
// `off`, on every selected cell.
bool ToggleFontProperty(GridModel& m, const CellRange& s, const std::string& name,
                        const std::string& off, const std::string& on, bool firstIsOn) {
    if (s.IsNone()) return false;
    // firstIsOn picks the opposite of what the first cell holds: true gives `off` and false gives
    // `on`. That one value goes to every cell, even when the other cells differ from the first.
    const std::string value = firstIsOn ? off : on;
    return ForEachSelected(
        s, [&](int32_t r, int32_t c) { tabledoc::CellSetTextFontProperty(m, r, c, name, value); });
}

// Accepts one optional leading '+', then what std::from_chars takes for an int32_t, and the whole
// text must be consumed: "+12" gives 12, while "12px", "", "+" and a value past int32_t's range
// give none.
std::optional<int32_t> WholeNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

// Returns a value only for the four exact names. The same table serves text, back and border
// colours, so a name added here reaches all three.
std::optional<uint32_t> TableColourOfName(const std::string& name) {
    if (name == "黑") return 0x000000;
    if (name == "红") return 0x0000FF;
    if (name == "绿") return 0x00FF00;
    if (name == "黄") return 0x00FFFF;
    return std::nullopt;
}

bool SetSelectionFontProperty(GridModel& m, const CellRange& s, const std::string& name,
                              const std::string& utf8Value) {
    return ForEachSelected(
        s, [&](int32_t r, int32_t c) { SetCellFontPropertyUtf8(m, r, c, name, utf8Value); });
}

bool SetSelectionTextColour(GridModel& m, const CellRange& s, const std::string& colourName) {
    // An unknown name returns false before ForEachSelected runs, so no cell is touched.
    const auto colour = TableColourOfName(colourName);
    return colour && ForEachSelected(s, [&](int32_t r, int32_t c) {
               tabledoc::CellSetTextColor(m, r, c, *colour);
           });
}

bool SetSelectionBackColour(GridModel& m, const CellRange& s, const std::string& colourName) {
    const auto colour = TableColourOfName(colourName);
    return colour && ForEachSelected(s, [&](int32_t r, int32_t c) {
               tabledoc::CellSetBackColor(m, r, c, *colour);
           });
}

bool ToggleSelectionBold(GridModel& m, const CellRange& s) {
    // Only the exact value "FW_BOLD" counts as bold; anything else, an empty value included, makes
    // every selected cell bold.
    const bool bold = !s.IsNone() && tabledoc::CellGetTextFontProperty(m, s.startRow, s.startColumn,
                                                                       "weight") == "FW_BOLD";
    return ToggleFontProperty(m, s, "weight", "FW_NORMAL", "FW_BOLD", bold);
}

// Italic and underline: "0" gives "1", any other value "0".
bool ToggleSelectionItalic(GridModel& m, const CellRange& s) {
    const bool off = !s.IsNone() && tabledoc::CellGetTextFontProperty(m, s.startRow, s.startColumn,
                                                                      "italic") == "0";
    return ToggleFontProperty(m, s, "italic", "0", "1", !off);
}

bool ToggleSelectionUnderline(GridModel& m, const CellRange& s) {
    const bool off = !s.IsNone() && tabledoc::CellGetTextFontProperty(m, s.startRow, s.startColumn,
                                                                      "underline") == "0";
    return ToggleFontProperty(m, s, "underline", "0", "1", !off);
}

bool SetSelectionHorizontalAlign(GridModel& m, const CellRange& s, int32_t h) {
    return ForEachSelected(s, [&](int32_t r, int32_t c) {
        // The mask 12 keeps the vertical part (4 or 8) and ORs in the new horizontal part: a cell
        // at 9 (8|1) given h = 2 becomes 10.
        tabledoc::CellSetAlign(m, r, c, (tabledoc::CellGetAlign(m, r, c) & 12) | h);
    });
}

bool SetSelectionVerticalAlign(GridModel& m, const CellRange& s, int32_t v) {
    return ForEachSelected(s, [&](int32_t r, int32_t c) {
        // The mask 3 keeps the horizontal part: a cell at 9 given v = 4 becomes 5.
        tabledoc::CellSetAlign(m, r, c, (tabledoc::CellGetAlign(m, r, c) & 3) | v);
    });
}

bool ToggleSelectionWrap(GridModel& m, const CellRange& s) {
    if (s.IsNone()) return false;
    // -1 marks wrapping on: a first cell at -1 turns every cell to 0, and any other value turns
    // every cell to -1.
    const int32_t wrap = tabledoc::CellIsTextWrap(m, s.startRow, s.startColumn) == -1 ? 0 : -1;
    return ForEachSelected(s,
                           [&](int32_t r, int32_t c) { tabledoc::CellSetTextWrap(m, r, c, wrap); });
}

bool MergeSelection(GridModel& m, const CellRange& s) {
    return !s.IsNone() &&
           tabledoc::GridMergeCells(m, s.startRow, s.startColumn, s.endRow, s.endColumn);
}

bool UnmergeSelection(GridModel& m, const CellRange& s) {
    return !s.IsNone() &&
           tabledoc::GridUnMergeCells(m, s.startRow, s.startColumn, s.endRow, s.endColumn);
}

bool MergeSelectionRows(GridModel& m, const CellRange& s) {
    if (s.IsNone()) return false;
    // Each row is merged across the selected columns on its own. The grid's result for a row is
    // not checked, so the function returns true whenever a range is given.
    for (int32_t r = s.startRow; r <= s.endRow; ++r)
        tabledoc::GridMergeCells(m, r, s.startColumn, r, s.endColumn);
    return true;
}

bool MergeSelectionColumns(GridModel& m, const CellRange& s) {
    if (s.IsNone()) return false;
    for (int32_t c = s.startColumn; c <= s.endColumn; ++c)
        tabledoc::GridMergeCells(m, s.startRow, c, s.endRow, c);
    return true;
}

bool InsertRowAfterSelection(GridModel& m, const CellRange& s) {
    // The size check comes before RowInsert, so a table that would pass the saved-table limit is
    // left unchanged. The count is widened to int64_t so adding one cannot overflow.
    return !s.IsNone() &&
           TableSizeFits(int64_t{tabledoc::RowGetCount(m)} + 1, tabledoc::ColumnGetCount(m)) &&
           tabledoc::RowInsert(m, s.endRow, 1, true);
}

bool InsertColumnAfterSelection(GridModel& m, const CellRange& s) {
    return !s.IsNone() &&
           TableSizeFits(tabledoc::RowGetCount(m), int64_t{tabledoc::ColumnGetCount(m)} + 1) &&
           tabledoc::ColumnInsert(m, s.endColumn, 1, true);
}

bool DeleteSelectedRows(GridModel& m, const CellRange& s) {
    // The count is the inclusive span: a selection of rows 3..5 deletes 3 rows, starting at row 3.
    return !s.IsNone() && tabledoc::RowDelete(m, s.startRow, s.endRow - s.startRow + 1);
}

bool DeleteSelectedColumns(GridModel& m, const CellRange& s) {
    return !s.IsNone() && tabledoc::ColumnDelete(m, s.startColumn, s.endColumn - s.startColumn + 1);
}

bool TableBorderColourFromName(TableBorder& border, const std::string& name) {
    const auto colour = TableColourOfName(name);
    if (!colour) return false;
    border.color = *colour;
    return true;
}

bool TableBorderWidthFromName(TableBorder& border, const std::string& name) {
    int32_t width = 0;
    // Only the three exact names give a width; any other text returns false with the border
    // untouched.
    if (name == "单线")
        width = 1;
    else if (name == "中等")
        width = 2;
    else if (name == "粗线")
        width = 3;
    else
        return false;
    border.width = width;
    // Style 0 matters to the renderer: DrawPage uses border.width as the pen width only when the
    // style is 0, and 1 pixel otherwise.
    border.style = 0;
    return true;
}

void ApplyTableBorder(GridModel& m, const TableBorder& border, int32_t defaultStyle) {
    // Starts at 1 in both directions, so row 0 and column 0 keep their borders and only data cells
    // change.
    for (int32_t r = 1; r < tabledoc::RowGetCount(m); ++r)
        for (int32_t c = 1; c < tabledoc::ColumnGetCount(m); ++c)
            tabledoc::CellSetBorder(m, r, c, 15, border.style, border.color, border.width);
    tabledoc::GridSetDefCellBorder(m, 15, defaultStyle, border.width, border.color);
}

namespace {

// The size box's name as its label shows it, for the messages about it.
std::string_view SizeBoxName(SizeBox box) {
    switch (box) {
        case SizeBox::Rows:
            return "行数";
        case SizeBox::Columns:
            return "列数";
        case SizeBox::Width:
            return "宽度";
        case SizeBox::Height:
            return "高度";
    }
    // Reached only for a value outside the four enumerators; the message then has an empty field
    // name.
    return "";
}

}  // namespace

SizeOutcome ApplySizeText(GridModel& m, SizeBox box, const std::string& text) {
    if (text.empty()) return {};
    const auto n = WholeNumber(text);
    if (!n) return {false, core::ForField(SizeBoxName(box), core::NotAValidValue(text))};
    const bool size = box == SizeBox::Width || box == SizeBox::Height;
    // A count the grid holds, but whose table would grow past the size that
    // opens again once saved.
    const bool rows = box == SizeBox::Rows;
    const int64_t rowsNow = tabledoc::RowGetCount(m);
    const int64_t columnsNow = tabledoc::ColumnGetCount(m);
    // Counts given to the grid include row 0 or column 0, hence the + 1: typing 10 rows asks for
    // 11. The message subtracts the 1 again, so the user sees data counts.
    const int64_t rowsAsked = rows ? int64_t{*n} + 1 : rowsNow;
    const int64_t columnsAsked = rows ? columnsNow : int64_t{*n} + 1;
    // Only the row and column boxes are checked against the limit, and only for a count of 0 or
    // more; a width or height never adds cells.
    if (!size && *n >= 0 && !TableResizeFits(rowsNow, columnsNow, rowsAsked, columnsAsked))
        return {false, TableSizeLimitMessage(rowsAsked - 1, columnsAsked - 1)};
    // A column (row) of no width (height) shows nothing of its cells.
    bool done = !size || (*n >= 1 && *n <= tabledoc::kMaxCellExtent);
    // For the count boxes `done` starts true and is replaced by the grid's answer. For Width and
    // Height it carries the range check into the loop, so 0, or a value over kMaxCellExtent, skips
    // every row or column and ends in the NotAValueHere message.
    switch (box) {
        case SizeBox::Rows:
            // The bound is checked first, so a count at kMaxGridRows or more is refused without
            // asking the grid.
            done = *n < tabledoc::kMaxGridRows && tabledoc::RowSetCount(m, *n + 1);
            break;
        case SizeBox::Columns:
            done = *n < tabledoc::kMaxGridColumns && tabledoc::ColumnSetCount(m, *n + 1);
            break;
        case SizeBox::Width:
            // Every data column gets the same width, starting at column 1; the loop stops at the
            // first column the grid refuses.
            for (int32_t c = 1; done && c < tabledoc::ColumnGetCount(m); ++c)
                done = tabledoc::ColumnSetWidth(m, c, *n);
            break;
        case SizeBox::Height:
            for (int32_t r = 1; done && r < tabledoc::RowGetCount(m); ++r)
                done = tabledoc::RowSetHeight(m, r, *n);
            break;
    }
    if (!done) return {false, core::ForField(SizeBoxName(box), core::NotAValueHere(text))};
    return {true, std::nullopt};
}

namespace {

// The one size every data row (column) has, none when they differ or there
// are none.
std::optional<int32_t> CommonSize(const GridModel& m, bool rows) {
    const int32_t count = rows ? tabledoc::RowGetCount(m) : tabledoc::ColumnGetCount(m);
    const auto sizeOf = [&](int32_t i) {
        return rows ? tabledoc::RowGetHeight(m, i) : tabledoc::ColumnGetWidth(m, i);
    };
    // With fewer than 2 rows (columns) there is only row (column) 0, so there is no data size to
    // show.
    if (count < 2) return std::nullopt;
    const int32_t first = sizeOf(1);
    // Data rows of 20, 20 and 25 give none at the third; 20, 20 and 20 give 20.
    for (int32_t i = 2; i < count; ++i)
        if (sizeOf(i) != first) return std::nullopt;
    return first;
}

}  // namespace

std::string SizeBoxText(const GridModel& m, SizeBox box) {
    std::optional<int32_t> value;
    switch (box) {
        case SizeBox::Rows:
            // The max makes a grid with no rows at all show 0 instead of -1.
            value = std::max(0, tabledoc::RowGetCount(m) - 1);
            break;
        case SizeBox::Columns:
            value = std::max(0, tabledoc::ColumnGetCount(m) - 1);
            break;
        case SizeBox::Width:
            value = CommonSize(m, false);
            break;
        case SizeBox::Height:
            value = CommonSize(m, true);
            break;
    }
    return value ? std::to_string(*value) : std::string();
}

int64_t FilledCellsDropped(const GridModel& m, SizeBox box, const std::string& text) {
    if (box != SizeBox::Rows && box != SizeBox::Columns) return 0;
    const auto n = WholeNumber(text);
    if (!n || *n < 0) return 0;
    const bool rows = box == SizeBox::Rows;
    int64_t dropped = 0;
    // Only the cells stored in m.cells are walked, not every position, so the cost follows the
    // stored cells rather than the table's size.
    for (const auto& [position, cell] : m.cells) {
        const int32_t at = rows ? position.first : position.second;
        const bool data = position.first >= 1 && position.second >= 1;
        // A count n keeps data positions 1..n, so a cell is lost when its row (column) is past n.
        // With n = 5 a filled cell in row 7 counts and one in row 5 does not; cells in row 0 or
        // column 0 never count.
        if (data && at > *n && CellHoldsSettings(m, cell)) ++dropped;
    }
    return dropped;
}

std::string DropFilledCellsQuestion(SizeBox box, const std::string& text, int64_t cells) {
    // Joins the box's label, the text as typed and the count into one question; what a yes does is
    // left to the caller.
    return std::string(SizeBoxName(box)) + "改为 " + text + " 会删除 " + std::to_string(cells) +
           " 个有内容的单元格，确定要改吗？";
}

}  // namespace render
