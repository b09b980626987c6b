#pragma once
// Syncs the folder that holds a file. A file renamed into place is on disk
// only once the folder's new entry is: without this a save that was reported
// done can come back, after a power cut, as the earlier file or as none.
// Plain POSIX without Qt: the table document library, the lowest that writes
// files, holds it, and the program's own writers share it.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace tabledoc {

inline std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// False when the folder cannot be opened or synced. A file system that
// cannot sync a folder at all (EINVAL) counts as done: its entries are as
// safe as it makes them.
inline bool SyncFolderOf(const std::string& path) {
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int synced = 0;
    do {
        synced = ::fsync(fd);
    } while (synced != 0 && errno == EINTR);
    const bool ok = synced == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

}  // namespace tabledoc
