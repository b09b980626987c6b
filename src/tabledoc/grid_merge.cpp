/*
 * Keeps merged blocks in the cells themselves. Every cell of a block stores the block's rectangle
 * and a merged flag, its top-left cell also carries mergeOrigin, and the model's mergeOrigins list
 * records each block's top-left position. MergedBlocks rebuilds the block list from the stored
 * cells; merging and unmerging start from that list, while the queries read one cell's stored
 * rectangle. Merging widens a request over every block it touches, frees those blocks and marks
 * the widened rectangle. Unmerging frees whole blocks.
 */
#include <algorithm>

#include "tabledoc/grid_members.h"
#include "tabledoc/grid_merge_state.h"

namespace tabledoc {

namespace {

// This is an inclusive overlap on both axes: rows 2-4 and 4-6 touch, but rows 2-4 and 5-6 do not.
bool Touches(const CellRange& a, const CellRange& b) {
    return a.startRow <= b.endRow && b.startRow <= a.endRow && a.startColumn <= b.endColumn &&
           b.startColumn <= a.endColumn;
}

// Corners may come in either order: (5, 3) to (2, 7) becomes rows 2-5 and columns 3-7.
CellRange Normalised(int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
    return {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
}

// The fixed header rows and columns never join a block.
bool InsideDataCells(const GridModel& m, const CellRange& r) {
    return r.startRow >= m.fixedRowCount && r.startColumn >= m.fixedColumnCount &&
           r.endRow < m.rowCount && r.endColumn < m.columnCount;
}

const CellBase* BaseOf(const GridModel& m, int32_t row, int32_t column) {
    // A position with no stored cell has no base, which InBlock treats as belonging to no block.
    const Cell* cell = m.FindCell(row, column);
    return cell == nullptr ? nullptr : &cell->base;
}

bool InBlock(const CellBase* base) {
    // The merged flag must be set and the stored range's first row must not be negative.
    return base != nullptr && base->merged != 0 && base->mergeRange[0] >= 0;
}

}  // namespace

std::vector<CellRange> MergedBlocks(const GridModel& m) {
    std::vector<CellRange> blocks;
    for (const auto& [pos, cell] : m.cells) {
        const CellBase& b = cell.base;
        // Only the cell at its block's top-left reports the block, so each block appears once
        // however many cells carry it.
        if (b.mergeOrigin == 0 || !InBlock(&b)) continue;
        const CellRange block{b.mergeRange[0], b.mergeRange[1], b.mergeRange[2], b.mergeRange[3]};
        if (block.startRow == pos.first && block.startColumn == pos.second) blocks.push_back(block);
    }
    return blocks;
}

void MarkMergedBlock(GridModel& m, const CellRange& block) {
    for (int32_t r = block.startRow; r <= block.endRow; ++r)
        for (int32_t c = block.startColumn; c <= block.endColumn; ++c) {
            // Every position of the block gets the same rectangle and origin; only the top-left
            // one gets mergeOrigin 1, which MergedBlocks relies on.
            CellBase& b = m.CellAt(r, c).base;
            b.mergeRange = {block.startRow, block.startColumn, block.endRow, block.endColumn};
            b.merged = 1;
            b.originRow = block.startRow;
            b.originColumn = block.startColumn;
            b.hidden = 0;
            b.mergeOrigin = (r == block.startRow && c == block.startColumn) ? 1 : 0;
        }
    m.mergeOrigins.emplace_back(block.startRow, block.startColumn);
}

void ClearMergedBlock(GridModel& m, const CellRange& block) {
    // A default CellBase supplies the values of a cell in no block; positions without a stored
    // cell are skipped, so clearing adds no cells.
    const CellBase fresh;
    for (int32_t r = block.startRow; r <= block.endRow; ++r)
        for (int32_t c = block.startColumn; c <= block.endColumn; ++c) {
            const auto it = m.cells.find({r, c});
            if (it == m.cells.end()) continue;
            CellBase& b = it->second.base;
            b.mergeRange = fresh.mergeRange;
            b.merged = fresh.merged;
            b.originRow = fresh.originRow;
            b.originColumn = fresh.originColumn;
            b.hidden = fresh.hidden;
            b.mergeOrigin = fresh.mergeOrigin;
        }
    const CellPosition origin{block.startRow, block.startColumn};
    // Every entry equal to the origin is removed, not only the first.
    m.mergeOrigins.erase(std::remove(m.mergeOrigins.begin(), m.mergeOrigins.end(), origin),
                         m.mergeOrigins.end());
}

bool GridMergeCells(GridModel& m, int32_t startRow, int32_t startColumn, int32_t endRow,
                    int32_t endColumn) {
    CellRange area = Normalised(startRow, startColumn, endRow, endColumn);
    if (!InsideDataCells(m, area)) return false;
    const std::vector<CellRange> blocks = MergedBlocks(m);
    // Widen until no block lies partly outside.
    for (bool grown = true; grown;) {
        grown = false;
        for (const CellRange& b : blocks) {
            if (!Touches(area, b)) continue;
            const CellRange wider{
                std::min(area.startRow, b.startRow), std::min(area.startColumn, b.startColumn),
                std::max(area.endRow, b.endRow), std::max(area.endColumn, b.endColumn)};
            if (!(wider == area)) {
                area = wider;
                grown = true;
            }
        }
    }
    // The check comes after widening, so one cell inside an existing block widens to that block,
    // which is then cleared and marked again, giving true.
    if (area.startRow == area.endRow && area.startColumn == area.endColumn) return false;
    for (const CellRange& b : blocks)
        if (Touches(area, b)) ClearMergedBlock(m, b);
    MarkMergedBlock(m, area);
    return true;
}

bool GridUnMergeCells(GridModel& m, int32_t startRow, int32_t startColumn, int32_t endRow,
                      int32_t endColumn) {
    // There is no bounds check here; the rectangle only selects stored blocks.
    const CellRange area = Normalised(startRow, startColumn, endRow, endColumn);
    bool any = false;
    for (const CellRange& b : MergedBlocks(m))
        if (Touches(area, b)) {
            ClearMergedBlock(m, b);
            any = true;
        }
    return any;
}

int32_t CellIsMerged(const GridModel& m, int32_t row, int32_t column) {
    // A stored range of one cell counts as not merged.
    const CellRange r = CellGetMergeRange(m, row, column);
    if (r.IsNone()) return 0;
    return (r.startRow != r.endRow || r.startColumn != r.endColumn) ? -1 : 0;
}

CellRange CellGetMergeRange(const GridModel& m, int32_t row, int32_t column) {
    const CellBase* b = BaseOf(m, row, column);
    // A position without a stored cell, or outside any block, gives the default CellRange of all
    // -1.
    if (!InBlock(b)) return {};
    return {b->mergeRange[0], b->mergeRange[1], b->mergeRange[2], b->mergeRange[3]};
}

int32_t CellGetMergeWidth(const GridModel& m, int32_t row, int32_t column) {
    CellRange r = CellGetMergeRange(m, row, column);
    // A cell in no block measures as its own column. A block over columns 2-4 with widths 80, 60
    // and 60 gives 200.
    if (r.IsNone()) r = {row, column, row, column};
    int32_t width = 0;
    for (int32_t c = r.startColumn; c <= r.endColumn; ++c) width += ColumnGetWidth(m, c);
    return width;
}

int32_t CellGetMergeHeight(const GridModel& m, int32_t row, int32_t column) {
    CellRange r = CellGetMergeRange(m, row, column);
    // Heights are summed over the block's rows in the same way.
    if (r.IsNone()) r = {row, column, row, column};
    int32_t height = 0;
    for (int32_t rr = r.startRow; rr <= r.endRow; ++rr) height += RowGetHeight(m, rr);
    return height;
}

}  // namespace tabledoc
