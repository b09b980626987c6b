#include "core/project_item_files.h"

#include <QByteArray>
#include <filesystem>
#include <system_error>
#include <type_traits>
#include <variant>

#include "core/project_paths.h"
#include "core/table_file_name.h"
#include "platform/app_dir.h"

namespace core {

namespace {

bool FileHolds(const std::string& fileName, const QByteArray& bytes) {
    const auto earlier = ReadWholeFile(fileName, bytes.size());
    return earlier.ok() && earlier.value() == bytes;
}

// A file that holds the bytes already is not written again: a save into
// another folder (the changes kept at a session end) still goes through when
// the data folder takes no more.
Result<SaveWarning> WriteUnlessHeld(const std::string& fileName, const QByteArray& bytes,
                                    bool mayBeHeld) {
    if (mayBeHeld && FileHolds(fileName, bytes)) return SaveWarning();
    return WriteFileAtomically(fileName, bytes);
}

}  // namespace

Result<SaveWarning> SaveItemText(std::string& fileName, const std::string& text, bool external) {
    const auto folder = platform::WorkFolder("rtf");
    const bool inside = !fileName.empty() && IsInsideFolder(fileName, folder);
    if (external && !fileName.empty() && !inside) return SaveWarning();
    if (!inside) {
        auto name = NewWorkFilePath(".rtf");
        if (!name.ok()) return name.failure();
        fileName = std::move(name).value();
    } else if (auto error = platform::MakeWorkFolder("rtf")) {
        // A folder that cannot be made is said as such, not as a file missing in it.
        return Failure{*error};
    }
    return WriteUnlessHeld(fileName, QByteArray::fromStdString(text), inside);
}

namespace {

bool Exists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(std::filesystem::path(path), error);
}

// Calls `visit(fileName)` for the name of every record whose text or table
// document a save writes.
template <typename Visit>
void ForEachItemTextName(const DocumentTree& tree, Visit&& visit) {
    for (DocumentNode* window : tree.NodesOfLevel(NodeLevel::Window))
        std::visit(
            [&](auto& held) {
                using Held = std::decay_t<decltype(held)>;
                if constexpr (requires { held.Items(); }) {
                    for (const auto& item : held.Items())
                        if constexpr (
                            requires { item->stream; } || requires { item->document; })
                            visit(item->FileName);
                } else if constexpr (!std::is_same_v<Held, std::monostate>) {
                    if constexpr (requires { held->stream; }) {
                        if (held) visit(held->FileName);
                    }
                }
            },
            window->Window()->content);
}

}  // namespace

NewItemFilesGuard::NewItemFilesGuard(const DocumentTree& tree) {
    ForEachItemTextName(tree, [this](std::string& fileName) {
        records_.push_back({&fileName, fileName, Exists(fileName)});
    });
}

NewItemFilesGuard::~NewItemFilesGuard() {
    if (records_.empty()) return;
    const auto folder = platform::WorkFolder("rtf");
    // Last first, so that a name two records share ends as it was.
    for (auto record = records_.rbegin(); record != records_.rend(); ++record) {
        const std::string& name = *record->fileName;
        const bool made = name != record->before || !record->existed;
        std::error_code error;
        if (made && IsInsideFolder(name, folder)) std::filesystem::remove(name, error);
        *record->fileName = record->before;
    }
}

Result<SaveWarning> SaveTableDocument(std::string& fileName, const std::string& document) {
    if (document.empty()) {
        if (auto named = NameTableDocument(fileName); !named.ok()) return named.failure();
        return SaveWarning();
    }
    const QByteArray bytes = QByteArray::fromStdString(document);
    const char* folder = nullptr;
    for (const char* work : {"rtf", "biaog"})
        if (!fileName.empty() && IsInsideFolder(fileName, platform::WorkFolder(work)))
            folder = work;
    if (folder == nullptr) {
        // A table elsewhere that was not changed keeps its place.
        if (!fileName.empty() && FileHolds(fileName, bytes)) return SaveWarning();
        auto name = NewTableFileName();
        if (!name.ok()) return name.failure();
        fileName = std::move(name).value();
    } else if (auto error = platform::MakeWorkFolder(folder)) {
        return Failure{*error};
    }
    return WriteUnlessHeld(fileName, bytes, folder != nullptr);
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
