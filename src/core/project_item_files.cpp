#include "core/project_item_files.h"

#include <QByteArray>

#include "core/project_paths.h"
#include "platform/app_dir.h"

namespace core {

std::optional<FileError> SaveItemText(std::string& fileName, const std::string& text,
                                      bool external) {
    const auto folder = platform::WorkFolder("rtf");
    const bool inside = !fileName.empty() && IsInsideFolder(fileName, folder);
    if (external && !fileName.empty() && !inside) return std::nullopt;
    if (!inside) fileName = NewWorkFilePath(".rtf");
    return WriteFileAtomically(fileName, QByteArray::fromStdString(text));
}

void NameTableDocument(std::string& fileName) {
    platform::WorkFolder("rtf");
    if (fileName.empty()) fileName = NewWorkFilePath(".biaog");
}

}  // namespace core
