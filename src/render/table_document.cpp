#include "render/table_document.h"

#include <filesystem>

#include "platform/dialogs.h"
#include "tabledoc/grid_members.h"

namespace render {

namespace {

constexpr uint32_t kEditorTextColor = 0x00FFFF;   // yellow
constexpr uint32_t kEditorSelBgColor = 0xB28F73;  // red 115, green 143, blue 178
constexpr int32_t kNewTableRowCount = 13;         // 12 data rows and the header
constexpr int32_t kNewTableColumnCount = 7;       // 6 data columns and the header

void ShowGridMessage(std::string_view text, std::string_view caption) {
    platform::MessageBox(std::string(text), std::string(caption), platform::Buttons::Ok);
}

}  // namespace

void ApplyEditorGridDefaults(tabledoc::GridModel& model, const TableBorder& border) {
    tabledoc::SetGridDefCellBgColor(model, 0);
    tabledoc::SetGridDefCellTextColor(model, kEditorTextColor);
    tabledoc::SetGridDefSelBgColor(model, kEditorSelBgColor);
    for (int32_t r = 1; r < tabledoc::RowGetCount(model); ++r)
        for (int32_t c = 1; c < tabledoc::ColumnGetCount(model); ++c)
            tabledoc::CellSetBorder(model, r, c, 15, border.style, border.color, border.width);
    tabledoc::GridSetDefCellBorder(model, 15, 0, border.width, border.color);
}

tabledoc::Grid NewTableGrid(const TableBorder& border) {
    tabledoc::Grid grid;
    grid.SetMessageHandler(ShowGridMessage);
    tabledoc::GridModel& model = grid.Model();
    tabledoc::RowSetCount(model, kNewTableRowCount);
    tabledoc::ColumnSetCount(model, kNewTableColumnCount);
    ApplyEditorGridDefaults(model, border);
    return grid;
}

core::Result<tabledoc::Grid> ReadTableGrid(const std::string& path, const TableBorder& border) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return NewTableGrid(border);
    tabledoc::Grid grid;
    // Every failed open, refusals included, ends with the grid's format message.
    if (grid.GridOpenFile(path, "") != 1)
        return core::Failure{std::string(tabledoc::kFormatMessage)};
    grid.SetMessageHandler(ShowGridMessage);
    return grid;
}

std::optional<tabledoc::Grid> OpenTableGrid(const std::string& path, const TableBorder& border) {
    auto read = ReadTableGrid(path, border);
    if (read.ok()) return std::move(read).value();
    ShowGridMessage(read.failure().message, tabledoc::kFormatMessageCaption);
    return std::nullopt;
}

core::Result<void> SaveTableGrid(tabledoc::Grid& grid, const std::string& path) {
    if (!path.empty() && grid.GridSaveFile(path, "") == 1) return core::Done();
    return core::Failure{std::string(kTableSaveFailed) + path};
}

}  // namespace render
