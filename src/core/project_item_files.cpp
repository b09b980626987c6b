#include "core/project_item_files.h"

#include <QByteArray>

#include "core/project_paths.h"
#include "core/table_file_name.h"
#include "platform/app_dir.h"

namespace core {

Result<void> SaveItemText(std::string& fileName, const std::string& text, bool external) {
    const auto folder = platform::WorkFolder("rtf");
    const bool inside = !fileName.empty() && IsInsideFolder(fileName, folder);
    if (external && !fileName.empty() && !inside) return Done();
    if (!inside) {
        auto name = NewWorkFilePath(".rtf");
        if (!name.ok()) return name.failure();
        fileName = std::move(name).value();
    }
    return WriteFileAtomically(fileName, QByteArray::fromStdString(text));
}

Result<void> NameTableDocument(std::string& fileName) {
    platform::WorkFolder("rtf");
    if (!fileName.empty()) return Done();
    auto name = NewTableFileName();
    if (!name.ok()) return name.failure();
    fileName = std::move(name).value();
    return Done();
}

}  // namespace core
