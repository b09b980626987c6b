#include "tabledoc/grid_model.h"

#include "tabledoc/host_profile.h"

namespace tabledoc {

namespace {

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
    columnWidths.assign(static_cast<size_t>(columnCount), width);
    columnWidths[0] = width / 2;
    rowHeights.assign(static_cast<size_t>(rowCount), defaultCells[kNormalDefault].height);
}

CellDefaults GridModel::DefaultsFor(int32_t row, int32_t column) const {
    const bool fixedRow = row < fixedRowCount;
    const bool fixedColumn = column < fixedColumnCount;
    const DefaultCell& dc =
        defaultCells[static_cast<size_t>(DefaultCellIndexFor(fixedRow, fixedColumn))];
    return CellDefaults{dc.TextColor(), dc.Format(), dc.font, fixedRow || fixedColumn};
}

CellDefaults GridModel::DefaultCellReference(int index) const {
    if (index == kNormalDefault) return CellDefaults{};
    const DefaultCell& dc = defaultCells[kNormalDefault];
    return CellDefaults{dc.TextColor(), dc.Format(), dc.font, false};
}

Cell& GridModel::CellAt(int32_t row, int32_t column) {
    return cells[{row, column}];
}

const Cell* GridModel::FindCell(int32_t row, int32_t column) const {
    const auto it = cells.find({row, column});
    return it == cells.end() ? nullptr : &it->second;
}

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
