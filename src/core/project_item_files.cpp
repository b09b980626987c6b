#include "core/project_item_files.h"

#include <QByteArray>

#include "core/project_paths.h"
#include "core/table_file_name.h"
#include "platform/app_dir.h"

namespace core {

std::optional<FileError> SaveItemText(std::string& fileName, const std::string& text,
                                      bool external) {
    const auto folder = platform::WorkFolder("rtf");
    const bool inside = !fileName.empty() && IsInsideFolder(fileName, folder);
    if (external && !fileName.empty() && !inside) return std::nullopt;
    if (!inside) {
        auto name = NewWorkFilePath(".rtf");
        if (auto* error = std::get_if<FileError>(&name)) return *error;
        fileName = std::get<std::string>(std::move(name));
    }
    return WriteFileAtomically(fileName, QByteArray::fromStdString(text));
}

std::optional<FileError> NameTableDocument(std::string& fileName) {
    platform::WorkFolder("rtf");
    if (!fileName.empty()) return std::nullopt;
    auto name = NewTableFileName();
    if (auto* error = std::get_if<FileError>(&name)) return *error;
    fileName = std::get<std::string>(std::move(name));
    return std::nullopt;
}

}  // namespace core
