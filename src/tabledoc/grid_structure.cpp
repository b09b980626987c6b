// Counts, sizes, and the insertion and deletion of rows and columns.
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "tabledoc/grid_members.h"
#include "tabledoc/grid_merge_state.h"

namespace tabledoc {

namespace {

enum class Axis { Rows, Columns };

// Where an index goes: its new index, or -1 when it goes away.
using IndexMap = std::function<int32_t(int32_t)>;
// Where a block's first and last index go along the axis; first > last when
// nothing of the block is left.
using SpanMap = std::function<std::pair<int32_t, int32_t>(int32_t, int32_t)>;

int32_t& CountOf(GridModel& m, Axis axis) {
    return axis == Axis::Rows ? m.rowCount : m.columnCount;
}

std::vector<int32_t>& SizesOf(GridModel& m, Axis axis) {
    return axis == Axis::Rows ? m.rowHeights : m.columnWidths;
}

int32_t FixedOf(const GridModel& m, Axis axis) {
    return axis == Axis::Rows ? m.fixedRowCount : m.fixedColumnCount;
}

int32_t LimitOf(Axis axis) {
    return axis == Axis::Rows ? kMaxGridRows : kMaxGridColumns;
}

// The size a new row or column takes: the grid's default setting's, else its
// normal default cell's.
int32_t DefaultSize(const GridModel& m, Axis axis) {
    if (axis == Axis::Rows)
        return m.defaultSetting.nRowHeight >= 0 ? m.defaultSetting.nRowHeight
                                                : m.defaultCells[kNormalDefault].height;
    return m.defaultSetting.nColWidth >= 0 ? m.defaultSetting.nColWidth
                                           : m.defaultCells[kNormalDefault].width;
}

// Keeps the size list as long as the count, whatever a document held.
void FitSizes(GridModel& m, Axis axis) {
    SizesOf(m, axis).resize(static_cast<size_t>(CountOf(m, axis)), DefaultSize(m, axis));
}

// Moves every cell, block and id along one axis.
void Remap(GridModel& m, Axis axis, const IndexMap& index, const SpanMap& span) {
    const std::vector<CellRange> blocks = MergedBlocks(m);
    for (const CellRange& b : blocks) ClearMergedBlock(m, b);
    const auto along = [axis](int32_t row, int32_t column) {
        return axis == Axis::Rows ? row : column;
    };
    const auto place = [axis](int32_t row, int32_t column, int32_t moved) {
        return axis == Axis::Rows ? CellPosition{moved, column} : CellPosition{row, moved};
    };
    // Cells keep their nodes: those that stay where they are are not
    // touched, the others are taken out and put back under their new
    // position, so a large table is not copied cell by cell.
    std::vector<std::map<CellPosition, Cell>::node_type> moved;
    for (auto at = m.cells.begin(); at != m.cells.end();) {
        const auto [row, column] = at->first;
        const int32_t from = along(row, column);
        const int32_t to = index(from);
        if (to == from) {
            ++at;
            continue;
        }
        auto node = m.cells.extract(at++);
        if (to < 0) continue;
        node.key() = place(row, column, to);
        moved.push_back(std::move(node));
    }
    for (auto& node : moved) m.cells.insert(std::move(node));
    std::vector<CellIdEntry> ids;
    for (CellIdEntry& e : m.cellIds) {
        const int32_t to = index(along(e.row, e.column));
        if (to < 0) continue;
        const CellPosition p = place(e.row, e.column, to);
        ids.push_back({p.first, p.second, e.id});
    }
    m.cellIds = std::move(ids);
    m.mergeOrigins.clear();
    for (CellRange b : blocks) {
        int32_t& first = axis == Axis::Rows ? b.startRow : b.startColumn;
        int32_t& last = axis == Axis::Rows ? b.endRow : b.endColumn;
        const auto [f, l] = span(first, last);
        first = f;
        last = l;
        if (first > last) continue;
        if (b.startRow == b.endRow && b.startColumn == b.endColumn) continue;
        MarkMergedBlock(m, b);
    }
}

bool Insert(GridModel& m, Axis axis, int32_t at, int32_t reference, int32_t count) {
    const int32_t total = CountOf(m, axis);
    if (count < 1 || at < FixedOf(m, axis) || at > total || total + count > LimitOf(axis))
        return false;
    FitSizes(m, axis);
    auto& sizes = SizesOf(m, axis);
    const int32_t size = reference >= FixedOf(m, axis) && reference < total
                             ? sizes[static_cast<size_t>(reference)]
                             : DefaultSize(m, axis);
    sizes.insert(sizes.begin() + at, static_cast<size_t>(count), size);
    CountOf(m, axis) = total + count;
    Remap(
        m, axis, [&](int32_t i) { return i < at ? i : i + count; },
        [&](int32_t first, int32_t last) {
            return std::pair{first < at ? first : first + count, last < at ? last : last + count};
        });
    return true;
}

// Takes the indexes from..to (inclusive) away.
void Erase(GridModel& m, Axis axis, int32_t from, int32_t to) {
    const int32_t count = to - from + 1;
    FitSizes(m, axis);
    auto& sizes = SizesOf(m, axis);
    sizes.erase(sizes.begin() + from, sizes.begin() + to + 1);
    CountOf(m, axis) -= count;
    const auto shift = [&](int32_t i, int32_t inside) {
        return i < from ? i : i > to ? i - count : inside;
    };
    Remap(
        m, axis, [&](int32_t i) { return shift(i, -1); },
        [&](int32_t first, int32_t last) {
            return std::pair{shift(first, from), shift(last, from - 1)};
        });
}

bool Delete(GridModel& m, Axis axis, int32_t from, int32_t count) {
    const int32_t total = CountOf(m, axis);
    if (count < 1 || from < FixedOf(m, axis) || from >= total) return false;
    Erase(m, axis, from, std::min(total - 1, from + count - 1));
    return true;
}

bool SetCount(GridModel& m, Axis axis, int32_t count) {
    if (count < FixedOf(m, axis) || count < 1 || count > LimitOf(axis)) return false;
    const int32_t total = CountOf(m, axis);
    if (count < total) {
        Erase(m, axis, count, total - 1);
        return true;
    }
    FitSizes(m, axis);
    auto& sizes = SizesOf(m, axis);
    // New rows and columns take the size of the last data one, so a table
    // whose sizes were set keeps its look as it grows.
    const int32_t size =
        total > FixedOf(m, axis) ? sizes[static_cast<size_t>(total - 1)] : DefaultSize(m, axis);
    sizes.resize(static_cast<size_t>(count), size);
    CountOf(m, axis) = count;
    return true;
}

int32_t SizeAt(const std::vector<int32_t>& sizes, int32_t count, int32_t index) {
    if (index < 0 || index >= count || static_cast<size_t>(index) >= sizes.size()) return 0;
    return sizes[static_cast<size_t>(index)];
}

bool SetSize(GridModel& m, Axis axis, int32_t index, int32_t size) {
    if (index < 0 || index >= CountOf(m, axis) || size < 0 || size > kMaxCellExtent) return false;
    FitSizes(m, axis);
    SizesOf(m, axis)[static_cast<size_t>(index)] = size;
    return true;
}

}  // namespace

bool InsideGrid(const GridModel& m, int32_t row, int32_t column) {
    return row >= 0 && column >= 0 && row < m.rowCount && column < m.columnCount;
}

int32_t RowGetCount(const GridModel& m) {
    return m.rowCount;
}

int32_t ColumnGetCount(const GridModel& m) {
    return m.columnCount;
}

bool RowSetCount(GridModel& m, int32_t count) {
    return SetCount(m, Axis::Rows, count);
}

bool ColumnSetCount(GridModel& m, int32_t count) {
    return SetCount(m, Axis::Columns, count);
}

int32_t ColumnGetWidth(const GridModel& m, int32_t column) {
    return SizeAt(m.columnWidths, m.columnCount, column);
}

int32_t RowGetHeight(const GridModel& m, int32_t row) {
    return SizeAt(m.rowHeights, m.rowCount, row);
}

bool ColumnSetWidth(GridModel& m, int32_t column, int32_t width) {
    return SetSize(m, Axis::Columns, column, width);
}

bool RowSetHeight(GridModel& m, int32_t row, int32_t height) {
    return SetSize(m, Axis::Rows, row, height);
}

bool RowInsert(GridModel& m, int32_t row, int32_t count, bool after) {
    if (row < 0 || row >= m.rowCount) return false;
    return Insert(m, Axis::Rows, after ? row + 1 : row, row, count);
}

bool ColumnInsert(GridModel& m, int32_t column, int32_t count, bool right) {
    if (column < 0 || column >= m.columnCount) return false;
    return Insert(m, Axis::Columns, right ? column + 1 : column, column, count);
}

bool RowDelete(GridModel& m, int32_t row, int32_t count) {
    return Delete(m, Axis::Rows, row, count);
}

bool ColumnDelete(GridModel& m, int32_t column, int32_t count) {
    return Delete(m, Axis::Columns, column, count);
}

}  // namespace tabledoc
