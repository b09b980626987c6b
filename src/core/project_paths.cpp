#include "core/project_paths.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "platform/app_dir.h"

namespace core {

namespace fs = std::filesystem;

namespace {

// The working folders of the data folder that item paths of the original
// program name.
constexpr std::array kWorkFolders{"rtf", "tuw", "dongh", "biaog", "gif"};

bool SameFolderName(const std::string& a, const char* b) {
    return QString::fromStdString(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// "C:/..." or "C:...": a path on a drive of a Windows computer.
bool IsDrivePath(const std::string& path) {
    return path.size() > 1 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// "C:/LED/rtf/1.rtf" names the working folder "rtf" of the computer that
// wrote the file: the same file in our data folder, when the name is a
// plain file name. Nothing when the path is not of that kind.
std::optional<std::string> MapDrivePath(const std::string& path) {
    if (!IsDrivePath(path) || path.size() < 4 || path[2] != '/') return std::nullopt;
    const fs::path p(path);
    const std::string name = p.filename().string();
    const std::string folder = p.parent_path().filename().string();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    for (const char* work : kWorkFolders)
        if (SameFolderName(folder, work)) return (platform::DataDir() / work / name).string();
    return std::nullopt;
}

}  // namespace

std::string MapStoredPath(const std::string& stored) {
    if (stored.empty()) return stored;
    std::string path = stored;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (auto mapped = MapDrivePath(path)) return *mapped;
    // Any other drive-letter path names a place of another computer: kept as
    // it stands, so that what uses it finds it missing and says so.
    if (IsDrivePath(path)) return path;
    const fs::path p(path);
    if (p.is_absolute()) return path;
    return (platform::DataDir() / p).string();
}

bool IsInsideFolder(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return false;
    const fs::path f = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) return false;
    auto pi = p.begin();
    for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
        if (fi->empty()) continue;  // a trailing separator
        if (pi == p.end() || *pi != *fi) return false;
    }
    return pi != p.end() && !pi->empty();
}

}  // namespace core
