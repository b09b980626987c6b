#include "platform/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

namespace platform {

namespace {

// Room for the temporary's suffix within the longest name a folder takes.
constexpr std::size_t kLongestStem = 200;
constexpr int kNameAttempts = 100;

// A temporary's name no other file has: the file's own name (cut when long)
// and a random suffix, so that a leftover of an earlier run is passed by.
std::string TemporaryName(const std::string& name, std::mt19937_64& random) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".saving.%016llx",
                  static_cast<unsigned long long>(random()));
    return name.substr(0, kLongestStem) + suffix;
}

// fsync, with a file system that cannot sync at all (EINVAL) taken as done:
// its files are as safe as it makes them.
bool Synced(int fd) {
    int result = 0;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0 || errno == EINVAL;
}

}  // namespace

AtomicFile::AtomicFile(std::string path, Durability durability, AtomicFileHooks hooks)
    : path_(std::move(path)), durability_(durability), hooks_(std::move(hooks)) {
    Open();
}

AtomicFile::~AtomicFile() {
    if (!committed_) Abandon();
    if (folderFd_ >= 0) ::close(folderFd_);
}

bool AtomicFile::Open() {
    const SaveTargetLookup lookup = FindSaveTarget(path_);
    if (lookup.refused) return Refuse();
    if (lookup.error != 0) return Fail(FileAction::Create, lookup.error);
    target_ = lookup.target;
    return OpenFolder() && CreateTemporary();
}

bool AtomicFile::OpenFolder() {
    folderFd_ = ::open(target_.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    folderReadable_ = folderFd_ >= 0;
    // A folder the user may write in but not read: the file can be saved
    // there, only the folder cannot be synced.
    if (folderFd_ < 0 && errno == EACCES)
        folderFd_ = ::open(target_.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return folderFd_ >= 0 || Fail(FileAction::Create, errno);
}

bool AtomicFile::CreateTemporary() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = TemporaryName(target_.name, random);
        // Created with the final mode: the umask can only narrow it.
        fd_ = ::openat(folderFd_, name.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, target_.mode);
        if (fd_ >= 0) {
            temporary_ = name;
            if (hooks_.created) hooks_.created(TemporaryPath());
            break;
        }
        if (errno != EEXIST) return Fail(FileAction::Create, errno);
    }
    if (fd_ < 0) return Fail(FileAction::Create, EEXIST);
    // A new file's mode is what its creation gave it. For one that replaces
    // an earlier file, what the umask took from that file's mode is given
    // back, up to that mode and never past it.
    if (!target_.existed) return true;
    struct stat facts {};
    if (::fstat(fd_, &facts) != 0) return Fail(FileAction::Create, errno);
    if ((facts.st_mode & 07777) != target_.mode && ::fchmod(fd_, target_.mode) != 0)
        return Fail(FileAction::Create, errno);
    return true;
}

bool AtomicFile::Append(const void* data, std::size_t size) {
    return WriteAt(size_, data, size);
}

bool AtomicFile::WriteAt(uint64_t offset, const void* data, std::size_t size) {
    if (fd_ < 0 || !report_.ok()) {
        errno = report_.errorNumber != 0 ? report_.errorNumber : EBADF;
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint64_t at = offset;
    while (size > 0) {
        const ssize_t n = ::pwrite(fd_, bytes, size, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            Fail(FileAction::Write, error);
            errno = error;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
        at += static_cast<uint64_t>(n);
    }
    if (at > size_) size_ = at;
    return true;
}

SaveReport AtomicFile::Commit() {
    if (committed_ || !report_.ok() || fd_ < 0) {
        if (!committed_ && report_.ok()) Fail(FileAction::Write, EBADF);
        if (!committed_) Abandon();
        return report_;
    }
    if (durability_ == Durability::Synced && !Synced(fd_)) Fail(FileAction::Write, errno);
    if (report_.ok()) {
        const int closed = ::close(std::exchange(fd_, -1));
        if (closed != 0) Fail(FileAction::Write, errno);
    }
    if (report_.ok() && StillReplaceable()) {
        if (hooks_.beforeRename) hooks_.beforeRename(TemporaryPath());
        if (::renameat(folderFd_, temporary_.c_str(), folderFd_, target_.name.c_str()) == 0) {
            committed_ = true;
            temporary_.clear();
            if (durability_ == Durability::Synced) SyncFolder();
            return report_;
        }
        Fail(FileAction::Write, errno);
    }
    Abandon();
    return report_;
}

// Whatever took the file's place since the save began must be a regular file
// too (or nothing): the rename never replaces a FIFO, a device or a link put
// there meanwhile.
bool AtomicFile::StillReplaceable() {
    struct stat facts {};
    if (::fstatat(folderFd_, target_.name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || Fail(FileAction::Write, errno);
    return S_ISREG(facts.st_mode) || Refuse();
}

void AtomicFile::SyncFolder() {
    // The new name is on disk only once the folder is; the file itself already is.
    const int error = !folderReadable_ ? EACCES : Synced(folderFd_) ? 0 : errno;
    if (error != 0) report_.warning = FolderNotSyncedWarning(path_, ErrnoReason(error));
}

void AtomicFile::Abandon() {
    if (committed_) return;
    CloseFile();
    RemoveTemporary();
    if (report_.ok()) {
        report_.error = FileErrorMessage(FileAction::Write, path_, kWriteFailed);
        report_.errorNumber = ECANCELED;
    }
}

void AtomicFile::CloseFile() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

// Only the temporary this save made: never a name it did not create.
void AtomicFile::RemoveTemporary() {
    if (temporary_.empty()) return;
    ::unlinkat(folderFd_, temporary_.c_str(), 0);
    temporary_.clear();
}

std::string AtomicFile::TemporaryPath() const {
    if (temporary_.empty()) return {};
    return target_.folder == "/" ? "/" + temporary_ : target_.folder + "/" + temporary_;
}

bool AtomicFile::Fail(FileAction action, int error) {
    if (report_.ok()) {
        report_.error = FileErrorMessage(action, path_, ErrnoReason(error));
        report_.errorNumber = error;
    }
    return false;
}

bool AtomicFile::Refuse() {
    if (report_.ok()) {
        report_.error = FileErrorMessage(FileAction::Write, path_, kNotARegularFile);
        report_.refused = true;
    }
    return false;
}

SaveReport WriteFileAtomically(const std::string& path, std::string_view bytes,
                               Durability durability, const AtomicFileHooks& hooks) {
    AtomicFile file(path, durability, hooks);
    if (file.IsOpen()) file.Append(bytes.data(), bytes.size());
    return file.Commit();
}

}  // namespace platform
