#include "core/table_file_name.h"

#include <filesystem>
#include <random>
#include <system_error>

#include "platform/app_dir.h"
#include "platform/file_errors.h"

namespace core {

namespace {

uint32_t DefaultRandom() {
    static std::mt19937 generator{std::random_device{}()};
    return static_cast<uint32_t>(generator());
}

// Only a name seen to exist counts as taken (a link included); a name that
// cannot be looked at is left to the write, which reports why.
bool NameTaken(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    return !ec && status.type() != std::filesystem::file_type::not_found;
}

}  // namespace

Result<std::string> NewWorkFilePath(const std::string& extension, const RandomSource& random) {
    // A folder that cannot be made is said as such, not as a file missing in it.
    if (auto error = platform::MakeWorkFolder("rtf")) return Failure{*error};
    const std::filesystem::path folder = platform::WorkFolder("rtf");
    for (int draw = 0; draw < kMaxFileNameDraws; ++draw) {
        const uint32_t n = (random ? random() : DefaultRandom()) % kTableNumberLimit;
        const std::filesystem::path candidate = folder / (std::to_string(n) + extension);
        if (!NameTaken(candidate)) return candidate.string();
    }
    return Failure{platform::FileErrorMessage(
        platform::FileAction::Create, (folder / ("*" + extension)).string(),
        "抽取的 " + std::to_string(kMaxFileNameDraws) + " 个文件名都已存在")};
}

Result<std::string> NewTableFileName(const RandomSource& random) {
    return NewWorkFilePath(".biaog", random);
}

}  // namespace core
