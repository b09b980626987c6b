#include "render/table_size_limit.h"

#include <algorithm>

#include "tabledoc/grid.h"
#include "tabledoc/grid_document.h"
#include "tabledoc/grid_members.h"

namespace render {

namespace {

// Longer than any face name a font offers, so that no font the user picks
// makes a cell larger than it is counted.
constexpr size_t kLongestFontName = 64;

// What a table of `rows` by `columns` costs as a document, with the cell at
// (1, 1) given everything the editor can give it when `fullCell` is set.
uint64_t DocumentBytes(int32_t rows, int32_t columns, bool fullCell) {
    tabledoc::GridModel m;
    tabledoc::RowSetCount(m, rows);
    tabledoc::ColumnSetCount(m, columns);
    if (fullCell) {
        tabledoc::GridMergeCells(m, 1, 1, 2, 2);
        tabledoc::CellSetBorder(m, 1, 1, 15, 0, 0x00FFFFFF, 3);
        tabledoc::CellSetTextColor(m, 1, 1, 0x00FFFFFF);
        tabledoc::CellSetBackColor(m, 1, 1, 0x00FFFFFF);
        tabledoc::CellSetAlign(m, 1, 1, 2 | 8);
        tabledoc::CellSetTextWrap(m, 1, 1, 1);
        tabledoc::CellSetTextFontProperty(m, 1, 1, "fontname", std::string(kLongestFontName, 'W'));
        tabledoc::CellSetTextFontProperty(m, 1, 1, "fontsize", "72");
        tabledoc::CellSetTextFontProperty(m, 1, 1, "weight", "FW_BOLD");
        tabledoc::CellSetTextFontProperty(m, 1, 1, "italic", "1");
        tabledoc::CellSetTextFontProperty(m, 1, 1, "underline", "1");
        // Only the cell at (1, 1) is counted: the rest of the block goes.
        for (const auto& position : {std::pair{1, 2}, std::pair{2, 1}, std::pair{2, 2}})
            m.cells.erase(position);
    }
    return tabledoc::SaveGridDocument(m, "").size();
}

struct Costs {
    uint64_t base = 0;
    uint64_t perRow = 0;
    uint64_t perColumn = 0;
    uint64_t perCell = 0;
};

const Costs& TableCosts() {
    static const Costs costs = [] {
        Costs c;
        const uint64_t small = DocumentBytes(3, 3, false);
        c.perRow = DocumentBytes(4, 3, false) - small;
        c.perColumn = DocumentBytes(3, 4, false) - small;
        c.base = small - 3 * (c.perRow + c.perColumn);
        c.perCell = DocumentBytes(3, 3, true) - small;
        return c;
    }();
    return costs;
}

}  // namespace

bool TableSizeFits(int64_t rowCount, int64_t columnCount) {
    const Costs& c = TableCosts();
    if (rowCount < 0 || columnCount < 0) return false;
    const auto rows = static_cast<uint64_t>(rowCount);
    const auto columns = static_cast<uint64_t>(columnCount);
    // The editor gives a cell of the header row or column nothing: only the
    // user's cells can carry everything.
    const uint64_t cells = (rows > 0 ? rows - 1 : 0) * (columns > 0 ? columns - 1 : 0);
    const uint64_t bytes = c.base + rows * c.perRow + columns * c.perColumn + cells * c.perCell;
    return bytes <= tabledoc::kMaxDocumentBytes;
}

bool TableResizeFits(int64_t rowsNow, int64_t columnsNow, int64_t rows, int64_t columns) {
    if (rows < 0 || columns < 0) return false;
    const bool grows = rows > rowsNow || columns > columnsNow;
    return !grows || TableSizeFits(rows, columns);
}

int64_t MaxTableCells() {
    const Costs& c = TableCosts();
    return static_cast<int64_t>(tabledoc::kMaxDocumentBytes / c.perCell);
}

std::string TableSizeLimitMessage(int64_t rows, int64_t columns) {
    return "表格太大：" + std::to_string(rows) + " 行 × " + std::to_string(columns) + " 列共 " +
           std::to_string(rows * columns) + " 个单元格，行数 × 列数最多约 " +
           std::to_string(MaxTableCells()) +
           " 个单元格，使每个单元格都有边框、颜色和字体时表格文件也不超过 " +
           std::to_string(tabledoc::kMaxDocumentBytes >> 20) + " MB，能够再次打开";
}

}  // namespace render
