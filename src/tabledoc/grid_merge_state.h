#pragma once
// What the merge, insert and delete members share: the merged blocks of a
// grid, read from the cells' merge state, and the setting and clearing of that
// state over a block.

#include <vector>

#include "tabledoc/grid_members.h"

namespace tabledoc {

// Every block of more than one cell, by its origin's record.
std::vector<CellRange> MergedBlocks(const GridModel& m);

// Gives every cell of `block` the block as its merge state, the top-left cell
// the origin flag; the origin joins the list of origins.
void MarkMergedBlock(GridModel& m, const CellRange& block);

// Puts the merge state of every cell of `block` back to a fresh cell's.
void ClearMergedBlock(GridModel& m, const CellRange& block);

}  // namespace tabledoc
