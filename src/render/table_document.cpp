/*
 * Opens, creates and saves table grids for the editor, and turns the grid library's refusals into
 * user messages. A missing or unnamed file can yield a fresh 13 by 7 grid with the editor's
 * colours and border. An item's stored bytes are read in place of its file when present. The Read
 * functions return failures; the Open functions show those failures in a message box and give
 * nullopt.
 */
#include "render/table_document.h"

#include <cerrno>
#include <filesystem>

#include "platform/dialogs.h"
#include "platform/file_errors.h"
#include "tabledoc/archive.h"
#include "tabledoc/grid_document.h"
#include "tabledoc/grid_members.h"

namespace render {

namespace {

constexpr uint32_t kEditorTextColor = 0x00FFFF;   // yellow
constexpr uint32_t kEditorSelBgColor = 0xB28F73;  // red 115, green 143, blue 178
constexpr int32_t kNewTableRowCount = 13;         // 12 data rows and the header
constexpr int32_t kNewTableColumnCount = 7;       // 6 data columns and the header

// Installed as each opened or new grid's message handler; every message gets an OK button only.
void ShowGridMessage(std::string_view text, std::string_view caption) {
    platform::MessageBox(std::string(text), std::string(caption), platform::Buttons::Ok);
}

// The kSystem case turns the recorded errno into text. Any kind not listed here gives the format
// message.
std::string RefusalReason(const tabledoc::FileRefusal& refusal) {
    using Kind = tabledoc::FileRefusal::Kind;
    switch (refusal.kind) {
        case Kind::kNotRegularFile:
            return platform::kNotARegularFile;
        case Kind::kManyHardLinks:
            return platform::kManyHardLinks;
        case Kind::kSystem:
            return platform::ErrnoReason(refusal.error);
        case Kind::kTooLarge:
            return platform::kFileTooLarge;
        case Kind::kCountAboveLimit:
            return tabledoc::CountAboveLimitReason();
        default:
            return std::string(tabledoc::kFormatMessage);
    }
}

}  // namespace

std::string TableOpenMessage(const std::string& path, const tabledoc::FileRefusal& refusal) {
    return platform::FileErrorMessage(platform::FileAction::Open, path, RefusalReason(refusal));
}

// The loops start at 1, so row 0 and column 0 (the headers) get no border. The counts are read as
// they stand, so the grid must already be sized. The value 15 sets all four bits that the
// cell-settings check tests as sides.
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
    // The grid is sized before ApplyEditorGridDefaults runs, because its border loop covers only
    // the rows and columns that exist at that point.
    tabledoc::RowSetCount(model, kNewTableRowCount);
    tabledoc::ColumnSetCount(model, kNewTableColumnCount);
    ApplyEditorGridDefaults(model, border);
    return grid;
}

core::Result<tabledoc::Grid> ReadTableGrid(const std::string& path, const TableBorder& border,
                                           MissingTable missing) {
    std::error_code ec;
    // With MissingTable::New, a new grid is made for an empty path, a path that does not exist, or
    // a path whose existence cannot be checked (exists then returns false and sets ec). In every
    // other case the open is tried.
    if (missing == MissingTable::New && (path.empty() || !std::filesystem::exists(path, ec)))
        return NewTableGrid(border);
    tabledoc::Grid grid;
    // The grid shows nothing while it opens: the caller says once which file
    // could not be opened and why.
    if (grid.GridOpenFile(path, "") != 1)
        return core::Failure{TableOpenMessage(path, grid.LastOpenRefusal())};
    grid.SetMessageHandler(ShowGridMessage);
    return grid;
}

core::Result<tabledoc::Grid> ReadItemTable(const core::Biaog& item, const TableBorder& border,
                                           MissingTable missing) {
    // An item with no stored bytes is read from its file name. Stored bytes over the limit are
    // refused before any parsing and reported as too large under that file name.
    if (item.document.empty()) return ReadTableGrid(item.FileName, border, missing);
    if (item.document.size() > tabledoc::kMaxDocumentBytes)
        return core::Failure{
            TableOpenMessage(item.FileName, {tabledoc::FileRefusal::Kind::kTooLarge, 0})};
    tabledoc::Grid grid;
    if (grid.OpenBytes(item.document, "") != 1)
        return core::Failure{TableOpenMessage(item.FileName, grid.LastOpenRefusal())};
    grid.SetMessageHandler(ShowGridMessage);
    return grid;
}

namespace {

// On failure, shows the read's message under the format caption and returns nullopt.
std::optional<tabledoc::Grid> Shown(core::Result<tabledoc::Grid> read) {
    if (read.ok()) return std::move(read).value();
    ShowGridMessage(read.failure().message, tabledoc::kFormatMessageCaption);
    return std::nullopt;
}

}  // namespace

std::optional<tabledoc::Grid> OpenTableGrid(const std::string& path, const TableBorder& border) {
    return Shown(ReadTableGrid(path, border, MissingTable::New));
}

std::optional<tabledoc::Grid> OpenItemTable(const core::Biaog& item, const TableBorder& border) {
    return Shown(ReadItemTable(item, border, MissingTable::New));
}

core::Result<std::string> TableDocumentBytes(tabledoc::GridModel& table) {
    try {
        // A document over the size limit gives the too-large reason, and any other std::exception
        // gives the write-failure text. Other throws pass through.
        return tabledoc::SaveGridDocument(table, "");
    } catch (const tabledoc::DocumentTooLarge&) {
        return core::Failure{TableTooLargeReason()};
    } catch (const std::exception&) {
        return core::Failure{std::string(platform::kWriteFailed)};
    }
}

core::Result<core::SaveWarning> SaveTableGrid(tabledoc::Grid& grid, const std::string& path) {
    // An empty path is refused with the bare failure text, with no path or reason appended.
    if (path.empty()) return core::Failure{std::string(kTableSaveFailed)};
    if (grid.GridSaveFile(path, "") == 1) return grid.TakeSaveWarning();
    const tabledoc::FileRefusal refusal = grid.LastSaveRefusal();
    using Kind = tabledoc::FileRefusal::Kind;
    std::string reason;
    // A too-large save gets the save-side reason rather than kFileTooLarge. Kinds other than the
    // three named use the recorded errno when there is one, and the generic write failure
    // otherwise.
    if (refusal.kind == Kind::kTooLarge)
        reason = TableTooLargeReason();
    else if (refusal.kind == Kind::kNotRegularFile || refusal.kind == Kind::kManyHardLinks)
        reason = RefusalReason(refusal);
    else
        reason = refusal.error != 0 ? platform::ErrnoReason(refusal.error) : platform::kWriteFailed;
    return core::Failure{std::string(kTableSaveFailed) + path + "：" + reason};
}

std::string TableTooLargeReason() {
    // Shifting right by 20 gives whole mebibytes, rounded down, so a limit of 50 × 2^20 + 1 bytes
    // shows as 50.
    return "表格文件将超过 " + std::to_string(tabledoc::kMaxDocumentBytes >> 20) +
           " MB 的上限，保存后无法再打开";
}

}  // namespace render
