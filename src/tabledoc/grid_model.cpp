/*
 * Builds a new grid's in-memory state and answers which values a cell is compared with and where
 * it is stored. The constructor fills the four default cells, the option values and the size
 * lists. DefaultsFor and DefaultCellReference build the reference values that cell and
 * default-cell records are compared with. CellAt and FindCell reach the sparse cell map, and
 * DeleteAllCells empties the counts and every list tied to cells.
 */
#include "tabledoc/grid_model.h"

#include "tabledoc/host_profile.h"

namespace tabledoc {

namespace {

// Option values of a new grid, in the order of GridModel::options; the colour entries take the
// host profile's fixed colours, so every new grid starts with the same values.
std::array<int32_t, 35> NewGridOptions() {
    return {1,
            1,
            1,
            0,
            1,
            1,
            1,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            1,
            1,
            0,
            static_cast<int32_t>(host::kButtonFaceColor),
            static_cast<int32_t>(0x00F5ECEA),
            0,
            0,
            static_cast<int32_t>(0x00EBC3A4),
            static_cast<int32_t>(0x00E5D7D0),
            static_cast<int32_t>(host::kButtonShadowColor),
            static_cast<int32_t>(host::kWindowColor),
            static_cast<int32_t>(host::kWindowColor),
            static_cast<int32_t>(host::kWindowColor),
            static_cast<int32_t>(host::kWindowTextColor),
            3,
            0,
            3,
            1,
            -1};
}

}  // namespace

// Both-fixed is checked first, so the corner cell at row 0, column 0 of a grid with one fixed row
// and one fixed column takes kFixedBothDefault, not the row or the column one.
int DefaultCellIndexFor(bool fixedRow, bool fixedColumn) {
    if (fixedRow && fixedColumn) return kFixedBothDefault;
    if (fixedRow) return kFixedRowDefault;
    if (fixedColumn) return kFixedColumnDefault;
    return kNormalDefault;
}

GridModel::GridModel()
    : defaultCells{NewDefaultCell(false), NewDefaultCell(true), NewDefaultCell(true),
                   NewDefaultCell(true)},
      options(NewGridOptions()) {
    const int32_t width = defaultCells[kNormalDefault].width;
    // rowCount and columnCount already hold their member defaults here, 101 and 51, so the lists
    // start with 101 heights and 51 widths.
    columnWidths.assign(static_cast<size_t>(columnCount), width);
    // The first column gets half the normal width, rounded down: a width of 65 would give it 32.
    columnWidths[0] = width / 2;
    rowHeights.assign(static_cast<size_t>(rowCount), defaultCells[kNormalDefault].height);
}

CellDefaults GridModel::DefaultsFor(int32_t row, int32_t column) const {
    const bool fixedRow = row < fixedRowCount;
    const bool fixedColumn = column < fixedColumnCount;
    const DefaultCell& dc =
        defaultCells[static_cast<size_t>(DefaultCellIndexFor(fixedRow, fixedColumn))];
    CellDefaults d;
    d.textColor = dc.TextColor();
    d.format = dc.Format();
    d.font = dc.font;
    d.fixed = fixedRow || fixedColumn;
    // A cell without a colour, format or font of its own shows its default
    // cell's: the reader starts it there.
    d.startTextColor = d.textColor;
    d.startFormat = d.format;
    return d;
}

// Only the three fixed default cells are compared with the normal default cell's colour, format
// and font; the normal one keeps CellDefaults' own values for those.
CellDefaults GridModel::DefaultCellReference(int index) const {
    CellDefaults d;
    if (index != kNormalDefault) {
        const DefaultCell& dc = defaultCells[kNormalDefault];
        d.textColor = dc.TextColor();
        d.format = dc.Format();
        d.font = dc.font;
    }
    // The reader starts each default cell as a new grid's.
    const DefaultCell fresh = NewDefaultCell(index != kNormalDefault);
    d.startBackColor = fresh.plain.backColor;
    d.startTextColor = fresh.TextColor();
    d.startFormat = fresh.Format();
    d.startMargin = fresh.plain.margin;
    d.ownColorsMatter = false;
    return d;
}

// Inserts a default Cell when the position has none, so a lookup that must not grow the map goes
// through FindCell.
Cell& GridModel::CellAt(int32_t row, int32_t column) {
    return cells[{row, column}];
}

const Cell* GridModel::FindCell(int32_t row, int32_t column) const {
    const auto it = cells.find({row, column});
    return it == cells.end() ? nullptr : &it->second;
}

// Default cells, options, print settings and properties are left as they are.
void GridModel::DeleteAllCells() {
    rowCount = columnCount = fixedRowCount = fixedColumnCount = 0;
    cells.clear();
    columnWidths.clear();
    rowHeights.clear();
    treeColumns.clear();
    dataBindings.clear();
    connections.clear();
    cellIds.clear();
    sortTypes.clear();
    mergeOrigins.clear();
    formulaCells.clear();
}

}  // namespace tabledoc
