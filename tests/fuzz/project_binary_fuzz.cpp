// Feeds bytes to the binary project reader as an open would, with the working
// folders in the target's own folder (fuzz_files.h), emptied after each input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/document_tree.h"
#include "core/project_binary_reader.h"
#include "core/project_counts.h"
#include "core/project_document.h"
#include "core/project_open.h"
#include "fuzz_files.h"
#include "platform/app_dir.h"

namespace {

// What opens can be saved and opened again: no count or text past what the
// readers take, and every single-line or static text kept with its line
// breaks CR LF, as the XML reader keeps a text file's.
bool SavesAsItOpened(const core::DocumentTree& tree) {
    if (core::TooManyIn(tree) || core::TextTooLargeIn(tree)) return false;
    for (const core::DocumentNode* node : tree.NodesOfLevel(core::NodeLevel::Window)) {
        const bool kept = std::visit(
            [](const auto& content) {
                if constexpr (requires { content->stream; }) {
                    if constexpr (!requires { content->Items(); })
                        return !content || content->stream == core::KeptText(content->stream);
                }
                return true;
            },
            node->Window()->content);
        if (!kept) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path root = [] {
        const std::filesystem::path& path = fuzzfiles::Folder();
        platform::SetAppDirForTesting(path);
        return path;
    }();
    static core::ProjectDocument tree;

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const core::Result<void> result = core::ReadBinaryProject(bytes, tree);
    if (!result.ok() && result.failure().message.empty()) __builtin_trap();
    if (result.ok() && !SavesAsItOpened(tree.Tree())) __builtin_trap();
    tree.Clear();
    std::error_code ec;
    for (const char* folder : {"tuw", "rtf", "dongh", "biaog"})
        std::filesystem::remove_all(root / folder, ec);
    return 0;
}
