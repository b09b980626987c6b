#pragma once
// The grid control's members that the table editor and the table renderer
// call, as functions on one table's model, so that every change they make is
// in the model and a saved document carries it. Rows and columns count from 0;
// row 0 and column 0 are the fixed header, data cells start at 1. Colours are
// 0x00BBGGRR. Texts (cell values, font properties) are bytes in the grid's code
// page, as the document holds them. A position outside the grid changes
// nothing and reads as a fresh cell.

#include <cstdint>
#include <string>

#include "tabledoc/grid_model.h"

namespace tabledoc {

// An inclusive rectangle of cells; all -1 when nothing is selected.
struct CellRange {
    int32_t startRow = -1;
    int32_t startColumn = -1;
    int32_t endRow = -1;
    int32_t endColumn = -1;
    bool IsNone() const { return startRow < 0 || startColumn < 0 || endRow < 0 || endColumn < 0; }
    bool operator==(const CellRange& o) const {
        return startRow == o.startRow && startColumn == o.startColumn && endRow == o.endRow &&
               endColumn == o.endColumn;
    }
};

// The largest counts the grid accepts, so that a typed number cannot make it
// allocate without bound.
inline constexpr int32_t kMaxGridRows = 100000;
inline constexpr int32_t kMaxGridColumns = 10000;
inline constexpr int32_t kMaxCellExtent = 10000;  // pixels of one row or column

bool InsideGrid(const GridModel& m, int32_t row, int32_t column);

// Counts (including the header), widths and heights. The setters refuse (false)
// a count below the header or above the limits and a negative size.
int32_t RowGetCount(const GridModel& m);
int32_t ColumnGetCount(const GridModel& m);
bool RowSetCount(GridModel& m, int32_t count);
bool ColumnSetCount(GridModel& m, int32_t count);
int32_t ColumnGetWidth(const GridModel& m, int32_t column);
int32_t RowGetHeight(const GridModel& m, int32_t row);
bool ColumnSetWidth(GridModel& m, int32_t column, int32_t width);
bool RowSetHeight(GridModel& m, int32_t row, int32_t height);

// Rows and columns: `count` new ones after (before) `row`; merged blocks that
// span the place grow, blocks past it move. A deletion takes `count` rows from
// `row` on; blocks shrink with it, and a block left one cell is no longer
// merged. Header rows and columns are never inserted before or deleted.
bool RowInsert(GridModel& m, int32_t row, int32_t count, bool after);
bool ColumnInsert(GridModel& m, int32_t column, int32_t count, bool right);
bool RowDelete(GridModel& m, int32_t row, int32_t count);
bool ColumnDelete(GridModel& m, int32_t column, int32_t count);

// The cell's text; storing a text makes the cell hold a text (data type 0).
std::string CellGetValue(const GridModel& m, int32_t row, int32_t column);
void CellSetValue(GridModel& m, int32_t row, int32_t column, const std::string& value);

// Colours: a cell's own once set; otherwise the grid's default setting's, else
// its default cell's.
uint32_t CellGetTextColor(const GridModel& m, int32_t row, int32_t column);
void CellSetTextColor(GridModel& m, int32_t row, int32_t column, uint32_t color);
uint32_t CellGetBackColor(const GridModel& m, int32_t row, int32_t column);
void CellSetBackColor(GridModel& m, int32_t row, int32_t column, uint32_t color);

// One property of the cell's font text ("fontname", "fontsize", "weight",
// "italic", "underline" ...); where the cell's font text does not hold it,
// its default cell's font gives the value.
std::string CellGetTextFontProperty(const GridModel& m, int32_t row, int32_t column,
                                    const std::string& name);
void CellSetTextFontProperty(GridModel& m, int32_t row, int32_t column, const std::string& name,
                             const std::string& value);

// Text-drawing flags: horizontal 0, 1, 2 plus vertical 0, 4, 8.
int32_t CellGetAlign(const GridModel& m, int32_t row, int32_t column);
void CellSetAlign(GridModel& m, int32_t row, int32_t column, int32_t flags);
// -1 when the cell wraps its text, else 0.
int32_t CellIsTextWrap(const GridModel& m, int32_t row, int32_t column);
void CellSetTextWrap(GridModel& m, int32_t row, int32_t column, int32_t wrap);

// Merged blocks. Merging first widens the rectangle over every block it
// touches; a rectangle of one cell, or one reaching outside the data cells,
// merges nothing. Unmerging frees every block the rectangle touches.
bool GridMergeCells(GridModel& m, int32_t startRow, int32_t startColumn, int32_t endRow,
                    int32_t endColumn);
bool GridUnMergeCells(GridModel& m, int32_t startRow, int32_t startColumn, int32_t endRow,
                      int32_t endColumn);
// -1 when the cell belongs to a block of more than one cell, else 0.
int32_t CellIsMerged(const GridModel& m, int32_t row, int32_t column);
// The cell's block; all -1 for a cell in none.
CellRange CellGetMergeRange(const GridModel& m, int32_t row, int32_t column);
// The block's size in pixels (the cell's own size for a cell in none).
int32_t CellGetMergeWidth(const GridModel& m, int32_t row, int32_t column);
int32_t CellGetMergeHeight(const GridModel& m, int32_t row, int32_t column);

// Borders. `sides` is a mask of CellBorderFlags. CellSetBorder refuses a mask
// outside 1..15, a negative colour, a style of 5 or more and a width below 1;
// it stores width 1 for every style but 0 and at most 3 for style 0, and gives
// the neighbour across each side (inside the grid, not fixed) the same entry on
// its facing side. CellGetBorder gives the entry of the first side of `sides`:
// the cell's own, else the default setting's, else an entry of width 0.
bool CellSetBorder(GridModel& m, int32_t row, int32_t column, uint32_t sides, int32_t style,
                   uint32_t color, int32_t width);
CellBorder CellGetBorder(const GridModel& m, int32_t row, int32_t column, uint32_t sides);
// The border new cells take. Note the order: width before colour.
void GridSetDefCellBorder(GridModel& m, uint32_t sides, int32_t style, int32_t width,
                          uint32_t color);

// The grid's default colours (default setting and selection colour).
void SetGridDefCellBgColor(GridModel& m, uint32_t color);
void SetGridDefCellTextColor(GridModel& m, uint32_t color);
void SetGridDefSelBgColor(GridModel& m, uint32_t color);
uint32_t GridDefSelBgColor(const GridModel& m);

}  // namespace tabledoc
