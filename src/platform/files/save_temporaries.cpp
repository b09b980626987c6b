#include "platform/files/save_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/files/descriptor.h"

namespace platform {

namespace {

// Room for the temporary's suffix within the longest name a folder takes.
constexpr std::size_t kLongestStem = 200;
constexpr const char* kInfix = ".saving.";
constexpr std::size_t kRandomDigits = 16;

std::string Stem(const std::string& name) {
    return name.substr(0, kLongestStem) + kInfix;
}

bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

using DirectoryStream = std::unique_ptr<DIR, decltype(&::closedir)>;

std::vector<std::string> TemporariesIn(int folderFd, const std::string& name) {
    std::vector<std::string> found;
    const int listing = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return found;
    const DirectoryStream stream(::fdopendir(listing), &::closedir);
    if (!stream) {
        ::close(listing);
        return found;
    }
    while (const dirent* entry = ::readdir(stream.get()))
        if (IsTemporaryName(entry->d_name, name)) found.emplace_back(entry->d_name);
    return found;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A regular file of our own with one name, looked at without following a link.
bool OursToRemove(const struct stat& facts) {
    return S_ISREG(facts.st_mode) && facts.st_uid == ::geteuid() && facts.st_nlink == 1;
}

// Removes the temporary `entry` when no live save holds its lock.
void RemoveWhenDead(int folderFd, const std::string& entry) {
    struct stat named {};
    if (::fstatat(folderFd, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !OursToRemove(named))
        return;
    const Descriptor file(::openat(folderFd, entry.c_str(),
                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || !SameFile(named, opened) ||
        !OursToRemove(opened))
        return;
    // Held by a live save: its temporary stays.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return;
    // Still that file under that name, now that its lock is ours.
    if (::fstatat(folderFd, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(named, opened))
        return;
    ::unlinkat(folderFd, entry.c_str(), 0);
}

}  // namespace

std::string TemporaryName(const std::string& name, std::mt19937_64& random) {
    char suffix[kRandomDigits + 1];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    return Stem(name) + suffix;
}

bool IsTemporaryName(const std::string& entry, const std::string& name) {
    const std::string stem = Stem(name);
    if (entry.size() != stem.size() + kRandomDigits || entry.compare(0, stem.size(), stem) != 0)
        return false;
    for (std::size_t i = stem.size(); i < entry.size(); ++i)
        if (!IsLowerHex(entry[i])) return false;
    return true;
}

bool LockNewTemporary(int fd, bool& removed) {
    removed = false;
    int locked = 0;
    do {
        locked = ::flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    // A file system without locks: no save there can take this temporary for
    // a dead one's either, as none can take its lock.
    if (locked != 0) return true;
    // Another save may have taken the new file for a dead one's in the moment
    // before the lock: it then held the lock while it removed the name.
    struct stat facts {};
    if (::fstat(fd, &facts) != 0) return false;
    removed = facts.st_nlink == 0;
    return !removed;
}

void RemoveDeadTemporaries(int folderFd, const std::string& name, const std::string& own) {
    for (const std::string& entry : TemporariesIn(folderFd, name))
        if (entry != own) RemoveWhenDead(folderFd, entry);
}

}  // namespace platform
