#include "core/project_paths.h"

#include <algorithm>

#include "platform/app_dir.h"

namespace core {

namespace fs = std::filesystem;

std::string MapStoredPath(const std::string& stored) {
    if (stored.empty()) return stored;
    std::string path = stored;
    std::replace(path.begin(), path.end(), '\\', '/');
    const fs::path p(path);
    if (p.is_absolute()) return path;
    return (platform::AppDir() / p).string();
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
