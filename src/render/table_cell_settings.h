#pragma once
// Whether a cell holds anything the user set: what would be lost with it when
// rows or columns go. A cell the editor made and the user never touched
// holds the grid's defaults (its border included) and nothing else.

#include "tabledoc/grid_model.h"

namespace render {

// `cell` is one of the cells of `m`.
bool CellHoldsSettings(const tabledoc::GridModel& m, const tabledoc::Cell& cell);

}  // namespace render
