#pragma once
// A table item's document in a grid of its own: a new table, the open of the
// item's file and its save. No grid is shared between items, so one table
// never shows another's cells.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/content_records.h"
#include "core/file_io.h"
#include "core/result.h"
#include "render/table_border.h"
#include "tabledoc/grid.h"

namespace render {

// "表格文件保存失败：" followed by the file's path and the reason.
inline constexpr std::string_view kTableSaveFailed = "表格文件保存失败：";

// "无法打开文件“<path>”：" and why the grid did not open it: not a regular
// file, the system's reason, too large, or not a table document.
std::string TableOpenMessage(const std::string& path, const tabledoc::FileRefusal& refusal);

// Why a table is not saved whose document would pass the size the grid opens.
std::string TableTooLargeReason();

// The grid defaults the table editor gives every table: black cells, yellow
// text, its selection colour, and `border` on every data cell and as the
// default border.
void ApplyEditorGridDefaults(tabledoc::GridModel& model, const TableBorder& border);

// A new table: 12 data rows by 6 data columns with the editor's defaults.
tabledoc::Grid NewTableGrid(const TableBorder& border);

// What an item whose document file does not exist stands for.
enum class MissingTable {
    // A new table: the editor's, and the views' of an item not saved yet.
    New,
    // Nothing: what is played, sent or compiled shows the file as it is, and
    // a missing one is refused as any file that cannot be read.
    Refused,
};

// The item's document. A file that does not exist gives a new table or
// TableOpenMessage, as `missing` says; a file that cannot be read gives
// TableOpenMessage.
core::Result<tabledoc::Grid> ReadTableGrid(const std::string& path, const TableBorder& border,
                                           MissingTable missing);
// The table of a table item: the document it holds, else its file as
// ReadTableGrid reads it. A document that is no table gives TableOpenMessage
// naming the item's file.
core::Result<tabledoc::Grid> ReadItemTable(const core::Biaog& item, const TableBorder& border,
                                           MissingTable missing);
// The editor's read (a missing file a new table), the message shown
// (caption "tip") instead of given.
std::optional<tabledoc::Grid> OpenTableGrid(const std::string& path, const TableBorder& border);
std::optional<tabledoc::Grid> OpenItemTable(const core::Biaog& item, const TableBorder& border);

// The bytes of the table's document, as its file holds them, or why it
// cannot be saved (too large to open again).
core::Result<std::string> TableDocumentBytes(tabledoc::GridModel& table);

// Writes the grid to `path` atomically; the message on failure, when the
// previous file is left as it was. A save that counts gives its warning.
core::Result<core::SaveWarning> SaveTableGrid(tabledoc::Grid& grid, const std::string& path);

}  // namespace render
