#pragma once
// Paths of item files as the project files hold them, and the files the save
// writes beside the executable.

#include <filesystem>
#include <string>

namespace core {

// A path read from a project file: "\" becomes "/", and a relative path is
// taken relative to the program's folder. An empty path stays empty.
std::string MapStoredPath(const std::string& stored);

// True when path lies inside folder (after normalising both), never naming
// the folder itself.
bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace core
