#pragma once
// Names of the files that a binary project file's items are extracted into,
// and of the text and table files the writer makes for items without one.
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

// folder / (a random number below 100000000 + extension), drawn again while
// such a file exists. extension includes its dot (".rtf", ".biaog").
std::filesystem::path RandomFreeName(const std::filesystem::path& folder,
                                     std::string_view extension);

// Whether anything, a dangling link included, stands at path.
bool NameTaken(const std::filesystem::path& path);

}  // namespace core::binary
