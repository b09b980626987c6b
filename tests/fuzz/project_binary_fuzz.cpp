// Feeds bytes to the binary project reader as an open would, with the working
// folders in the target's own folder (fuzz_files.h), emptied after each input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/project_binary_reader.h"
#include "fuzz_files.h"
#include "core/project_open.h"
#include "core/project_document.h"
#include "platform/app_dir.h"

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
    tree.Clear();
    std::error_code ec;
    for (const char* folder : {"tuw", "rtf", "dongh", "biaog"})
        std::filesystem::remove_all(root / folder, ec);
    return 0;
}
