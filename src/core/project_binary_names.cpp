/*
 * Builds file names for extracted items: it cuts stored paths to their last part, rejects names
 * that could leave a folder, and numbers names so none collides with a file on disk or one given
 * before.
 */
#include "core/project_binary_names.h"

#include <QRandomGenerator>
#include <system_error>
#include <utility>

namespace core::binary {

std::string FileNamePart(std::string_view storedPath) {
    // Without a separator the whole path is the name: "a\b.bmp" gives "b.bmp", and "b.bmp" stays
    // as it is.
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

NumberedNames::NumberedNames(std::filesystem::path folder, TakenTest taken)
    : folder_(std::move(folder)), taken_(std::move(taken)) {}

std::filesystem::path NumberedNames::Next(std::string_view name) {
    // Each name's counter starts at 1; after giving n, the next call starts at n+1. For example,
    // if 1base.bmp is taken, 2base.bmp is given, and the next call tries 3.
    long& n = next_.try_emplace(std::string(name), 1).first->second;
    for (;; ++n) {
        std::string candidate = std::to_string(n) + std::string(name);
        if (given_.contains(candidate)) continue;
        auto path = folder_ / candidate;
        if (taken_(path)) continue;
        given_.insert(std::move(candidate));
        ++n;
        return path;
    }
}

}  // namespace core::binary
