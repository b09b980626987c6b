#pragma once
// CellSection: one entry (kind, row, column, record) per cell that carries
// something, in row-major order, closed by the end value 1024; and the cell
// kinds, the codes of the cell classes.

#include <cstdint>
#include <string_view>

#include "tabledoc/grid_model.h"

namespace tabledoc {

class DocumentArchive;

inline constexpr int32_t kCellSectionEnd = 1024;

int32_t CellKindFromClassName(std::string_view className);
// -1 outside the grid, else the kind of the cell there.
int32_t GetCellKind(const GridModel& grid, int32_t row, int32_t column);
// 1 when the position now holds a cell of the kind's class, 0 for kind 8,
// kinds outside 0..11 and positions outside the grid.
int32_t SetCellKind(GridModel& grid, int32_t row, int32_t column, int32_t kind);

// Size of a cell's record; above 0 exactly when it carries something.
uint32_t GetCellRecordSizeFor(const GridModel& grid, int32_t row, int32_t column, const Cell& cell);

// Writes the section, or reads it into a grid the body has just emptied.
int16_t SerializeCells(DocumentArchive& ar, GridModel& grid);

}  // namespace tabledoc
