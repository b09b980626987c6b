#include "platform/files/save_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/files/descriptor.h"

namespace platform {

namespace {

// Room for the temporary's suffix within the longest name a folder takes
// (255 bytes): the cut name, the infix, the random part, a dot and the mark.
constexpr std::size_t kLongestStem = 200;
constexpr const char* kInfix = ".saving.";
constexpr std::size_t kRandomDigits = 16;
constexpr std::size_t kMarkDigits = 16;

std::string Stem(const std::string& name) {
    return name.substr(0, kLongestStem) + kInfix;
}

bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

std::string Hex(uint64_t value) {
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
    return digits;
}

// 64-bit FNV-1a, continued from `hash`.
uint64_t Fnv1a(std::string_view bytes, uint64_t hash = 0xcbf29ce484222325ULL) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// What the writer puts after a temporary's random part: a hash of the file's
// whole name (of which the temporary's name holds only the first bytes) and
// of that random part. A name the user gave, or a temporary of another file
// whose name begins alike, has it only by a chance of one in 2^64.
std::string Mark(const std::string& name, std::string_view random) {
    uint64_t hash = Fnv1a("vorlenta save temporary");
    hash = Fnv1a(std::string_view("\0", 1), hash);
    hash = Fnv1a(name, hash);
    hash = Fnv1a(std::string_view("\0", 1), hash);
    return Hex(Fnv1a(random, hash));
}

bool AllLowerHex(std::string_view digits) {
    for (const char c : digits)
        if (!IsLowerHex(c)) return false;
    return true;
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
    const std::string digits = Hex(random());
    return Stem(name) + digits + "." + Mark(name, digits);
}

bool IsTemporaryName(const std::string& entry, const std::string& name) {
    const std::string stem = Stem(name);
    if (entry.size() != stem.size() + kRandomDigits + 1 + kMarkDigits ||
        entry.compare(0, stem.size(), stem) != 0)
        return false;
    const std::string_view rest = std::string_view(entry).substr(stem.size());
    const std::string_view digits = rest.substr(0, kRandomDigits);
    return AllLowerHex(digits) && rest[kRandomDigits] == '.' &&
           rest.substr(kRandomDigits + 1) == Mark(name, digits);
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
