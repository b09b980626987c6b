#pragma once
// What each action of the table editor does to a table, as functions of the
// table and the grid's selection, so they are tested without widgets. With
// nothing selected (a range of -1) a selection action changes nothing and
// returns false.

#include <cstdint>
#include <optional>
#include <string>

#include "render/table_border.h"
#include "tabledoc/grid_members.h"

namespace render {

using tabledoc::CellRange;
using tabledoc::GridModel;

// The editor's colour names: "黑", "红", "绿", "黄"; none for any other text.
std::optional<uint32_t> TableColourOfName(const std::string& name);

// Font name and size lists: the text as typed, on every selected cell.
bool SetSelectionFontProperty(GridModel& m, const CellRange& s, const std::string& name,
                              const std::string& utf8Value);
// Text and back colour lists; an unknown colour name changes nothing.
bool SetSelectionTextColour(GridModel& m, const CellRange& s, const std::string& colourName);
bool SetSelectionBackColour(GridModel& m, const CellRange& s, const std::string& colourName);

// Bold, italic and underline: the first selected cell decides the new value
// for every selected cell.
bool ToggleSelectionBold(GridModel& m, const CellRange& s);
bool ToggleSelectionItalic(GridModel& m, const CellRange& s);
bool ToggleSelectionUnderline(GridModel& m, const CellRange& s);

// Alignment: horizontal 0, 1, 2 keeps the vertical part; vertical 0, 4, 8
// keeps the horizontal part.
bool SetSelectionHorizontalAlign(GridModel& m, const CellRange& s, int32_t h);
bool SetSelectionVerticalAlign(GridModel& m, const CellRange& s, int32_t v);
// Wrap: the first selected cell decides.
bool ToggleSelectionWrap(GridModel& m, const CellRange& s);

bool MergeSelection(GridModel& m, const CellRange& s);
bool UnmergeSelection(GridModel& m, const CellRange& s);
bool MergeSelectionRows(GridModel& m, const CellRange& s);     // one block per row
bool MergeSelectionColumns(GridModel& m, const CellRange& s);  // one block per column

bool InsertRowAfterSelection(GridModel& m, const CellRange& s);
bool InsertColumnAfterSelection(GridModel& m, const CellRange& s);
bool DeleteSelectedRows(GridModel& m, const CellRange& s);
bool DeleteSelectedColumns(GridModel& m, const CellRange& s);

// The border lists: the border follows the name ("黄", "红", "绿", "黑";
// "单线" 1, "中等" 2, "粗线" 3 pixels, style 0); false for another text.
bool TableBorderColourFromName(TableBorder& border, const std::string& name);
bool TableBorderWidthFromName(TableBorder& border, const std::string& name);
// Gives every data cell `border`, and makes it the default border with
// `defaultStyle` as its style.
void ApplyTableBorder(GridModel& m, const TableBorder& border, int32_t defaultStyle);

// The four size boxes: data rows, data columns, data column width, data row
// height. An empty text changes nothing; a text that is not a whole number,
// a number the grid refuses (a width or height below 1 shows nothing), or a
// count whose table would grow past the size a saved table opens at
// (TableResizeFits), gives its message and changes nothing; a count that makes
// a table past that size smaller is taken.
enum class SizeBox { Rows, Columns, Width, Height };
struct SizeOutcome {
    bool changed = false;
    std::optional<std::string> message;
};
SizeOutcome ApplySizeText(GridModel& m, SizeBox box, const std::string& text);

// What a size box shows of the table: its data rows, its data columns, and the
// width (height) every data column (row) has, empty when they differ.
std::string SizeBoxText(const GridModel& m, SizeBox box);

// How many data cells holding anything the user set (a text, a formula,
// colours, a font, a border of their own, a merge ...) the row or column count
// in `text` would take away; 0 for the width and height boxes and a text that
// is no count.
int64_t FilledCellsDropped(const GridModel& m, SizeBox box, const std::string& text);
// The question asked before a count takes `cells` filled cells away.
std::string DropFilledCellsQuestion(SizeBox box, const std::string& text, int64_t cells);

}  // namespace render
