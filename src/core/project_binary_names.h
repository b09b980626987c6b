#pragma once
// Names of the files that a binary project file's items are extracted into.
// A name taken from the file never leaves its working folder.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace core::binary {

// The file-name part of a stored path: what follows its last "\" or "/".
std::string FileNamePart(std::string_view storedPath);

// A name that stays inside the folder it is joined to: not empty, not "." or
// "..", and without separators or zero bytes.
bool IsPlainFileName(std::string_view name);

// Whether anything, a dangling link included, stands at path.
bool NameTaken(const std::filesystem::path& path);

// The names of the files one read writes into a folder: folder / (n + name)
// for the smallest n = 1, 2, 3 ... naming no existing file and none given
// before. The numbers found taken for a name are remembered, so the files of
// a project that share one name ("base.bmp" in every item) cost one look at
// each number, not a search from 1 for each file.
class NumberedNames {
  public:
    using TakenTest = std::function<bool(const std::filesystem::path&)>;

    explicit NumberedNames(std::filesystem::path folder, TakenTest taken = NameTaken);

    std::filesystem::path Next(std::string_view name);

  private:
    std::filesystem::path folder_;
    TakenTest taken_;
    std::unordered_map<std::string, long> next_;  // by name, the first number not known taken
    std::unordered_set<std::string> given_;       // the file names given so far
};

}  // namespace core::binary
