#pragma once
// Names of the files that a binary project file's items are extracted into.
// A name taken from the file never leaves its working folder.

#include <filesystem>
#include <string>
#include <string_view>

namespace core::binary {

// The file-name part of a stored path: what follows its last "\" or "/".
std::string FileNamePart(std::string_view storedPath);

// A name that stays inside the folder it is joined to: not empty, not "." or
// "..", and without separators or zero bytes.
bool IsPlainFileName(std::string_view name);

// folder / (n + name) for the smallest n = 1, 2, 3 ... naming no existing file.
std::filesystem::path NumberedFreeName(const std::filesystem::path& folder, std::string_view name);

// Whether anything, a dangling link included, stands at path.
bool NameTaken(const std::filesystem::path& path);

}  // namespace core::binary
