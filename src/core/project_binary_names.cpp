#include "core/project_binary_names.h"

#include <QRandomGenerator>
#include <system_error>

namespace core::binary {

std::string FileNamePart(std::string_view storedPath) {
    const size_t cut = storedPath.find_last_of("\\/");
    return std::string(cut == std::string_view::npos ? storedPath : storedPath.substr(cut + 1));
}

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool NameTaken(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() !=
           std::filesystem::file_type::not_found;
}

std::filesystem::path NumberedFreeName(const std::filesystem::path& folder, std::string_view name) {
    for (long n = 1;; ++n) {
        auto candidate = folder / (std::to_string(n) + std::string(name));
        if (!NameTaken(candidate)) return candidate;
    }
}

}  // namespace core::binary
