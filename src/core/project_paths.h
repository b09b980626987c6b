#pragma once
// Paths of item files as the project files hold them, and the files the save
// writes in the data folder.

#include <filesystem>
#include <string>

namespace core {

// A path read from a project file: "\" becomes "/", and a relative path is
// taken relative to the data folder. A Windows drive-letter path whose
// folder is one of the working folders ("rtf", "tuw", "dongh", "biaog",
// "gif", in any letter case) names that folder in the data folder, with
// the same file name: "C:\LED\rtf\1.rtf" becomes <data folder>/rtf/1.rtf.
// Any other drive-letter path is kept as it stands (with "/"), and its file
// is then found missing. An empty path stays empty.
std::string MapStoredPath(const std::string& stored);

// True when path lies inside folder (after normalising both), never naming
// the folder itself.
bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace core
