#include "platform/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <utility>

#include "platform/files/file_faults.h"
#include "platform/files/save_temporaries.h"

namespace platform {

namespace {

constexpr int kNameAttempts = 100;

// fsync, with a file system that cannot sync at all (EINVAL) taken as done:
// its files are as safe as it makes them.
bool Synced(int fd) {
    int result = 0;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0 || errno == EINVAL;
}

// The folder as the user knows it: its full name when it has one.
std::string ShownFolder(const std::string& folder) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr),
                                                           &std::free);
    return real ? std::string(real.get()) : folder;
}

}  // namespace

AtomicFile::AtomicFile(std::string path, Durability durability, AtomicFileHooks hooks,
                       Existing existing)
    : path_(std::move(path)),
      durability_(durability),
      hooks_(std::move(hooks)),
      existing_(existing) {
    Open();
}

AtomicFile::~AtomicFile() {
    if (!committed_) Abandon();
    if (folderFd_ >= 0) ::close(folderFd_);
}

bool AtomicFile::Open() {
    const SaveTargetLookup lookup = FindSaveTarget(path_);
    if (lookup.refused) return Refuse(lookup.refusal);
    if (lookup.error != 0) return Fail(FileAction::Create, lookup.error);
    target_ = lookup.target;
    if (existing_ == Existing::Refuse && target_.existed) return Fail(FileAction::Create, EEXIST);
    if (!OpenFolder() || !CheckWritable() || !CreateTemporary()) return false;
    if (folderReadable_) platform::RemoveDeadTemporaries(folderFd_, target_.name, temporary_);
    return true;
}

// A save replaces only a file the process may write, as the file's own
// permissions say (and root's rights, which go past them): the rename would
// replace a read-only file, or another user's, as readily as any.
bool AtomicFile::CheckWritable() {
    if (!target_.existed) return true;
    if (::faccessat(folderFd_, target_.name.c_str(), W_OK, AT_EACCESS) == 0) return true;
    return Fail(FileAction::Write, errno);
}

bool AtomicFile::OpenFolder() {
    folderFd_ = ::open(target_.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    folderReadable_ = folderFd_ >= 0;
    // A folder the user may write in but not read: the file can be saved
    // there, only the folder cannot be synced.
    if (folderFd_ < 0 && errno == EACCES)
        folderFd_ = ::open(target_.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return folderFd_ >= 0 || FailInFolder(errno);
}

bool AtomicFile::CreateTemporary() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < kNameAttempts && fd_ < 0; ++attempt) {
        const std::string name = TemporaryName(target_.name, random);
        if (const int fault = FileFaultAt(FileStep::Create, path_); fault != 0)
            return FailInFolder(fault);
        // Created with the final mode: the umask can only narrow it.
        const int fd = ::openat(folderFd_, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, target_.mode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return FailInFolder(errno);
        fd_ = fd;
        temporary_ = name;
        if (!LockTemporary()) return false;
    }
    if (fd_ < 0) return FailInFolder(EEXIST);
    if (hooks_.created) hooks_.created(TemporaryPath());
    if (!target_.existed) return true;
    if (!KeepOwner()) return false;
    // A new file's mode is what its creation gave it. For one that replaces
    // an earlier file, what the umask took from that file's mode (or a change
    // of owner took from its set-id bits) is given back, up to that mode and
    // never past it.
    struct stat facts {};
    if (::fstat(fd_, &facts) != 0) return Fail(FileAction::Create, errno);
    if ((facts.st_mode & 07777) != target_.mode && ::fchmod(fd_, target_.mode) != 0)
        return Fail(FileAction::Create, errno);
    return true;
}

// Holds the temporary's lock through a descriptor of its own, so that it
// lasts past the checked close of the file until the rename. A temporary that
// another save removed before the lock was held is let go: the loop above
// makes another.
bool AtomicFile::LockTemporary() {
    bool removed = false;
    if (LockNewTemporary(fd_, removed)) {
        lockFd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        return lockFd_ >= 0 || Fail(FileAction::Create, errno);
    }
    const int error = errno;
    CloseFile();
    // A name another save removed is gone already; any other is ours to remove.
    if (removed) temporary_.clear();
    RemoveTemporary();
    return removed || Fail(FileAction::Create, error);
}

// The earlier file's owner and group, where the process may give them: root
// keeps another user's file theirs; a user keeps a group of their own.
bool AtomicFile::KeepOwner() {
    struct stat facts {};
    if (::fstat(fd_, &facts) != 0) return Fail(FileAction::Create, errno);
    if (facts.st_uid == target_.owner && facts.st_gid == target_.group) return true;
    if (::fchown(fd_, target_.owner, target_.group) == 0) return true;
    if (errno == EPERM && facts.st_gid != target_.group &&
        ::fchown(fd_, static_cast<uid_t>(-1), target_.group) == 0)
        return true;
    return errno == EPERM || Fail(FileAction::Create, errno);
}

bool AtomicFile::Append(const void* data, std::size_t size) {
    return WriteAt(size_, data, size);
}

bool AtomicFile::WriteAt(uint64_t offset, const void* data, std::size_t size) {
    if (fd_ < 0 || !report_.ok()) {
        errno = report_.errorNumber != 0 ? report_.errorNumber : EBADF;
        return false;
    }
    if (const int fault = FileFaultAt(FileStep::Write, path_); fault != 0) {
        Fail(FileAction::Write, fault);
        errno = fault;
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
        return Outcome();
    }
    if (durability_ == Durability::Synced) {
        if (const int fault = FileFaultAt(FileStep::Sync, path_); fault != 0)
            Fail(FileAction::Write, fault);
        else if (!Synced(fd_))
            Fail(FileAction::Write, errno);
    }
    if (report_.ok()) {
        const int closed = ::close(std::exchange(fd_, -1));
        if (closed != 0) Fail(FileAction::Write, errno);
    }
    if (report_.ok() && StillReplaceable()) {
        if (hooks_.beforeRename) hooks_.beforeRename(TemporaryPath());
        if (Rename()) {
            committed_ = true;
            temporary_.clear();
            ::close(std::exchange(lockFd_, -1));
            if (durability_ == Durability::Synced) SyncFolder();
            return Outcome();
        }
        Fail(FileAction::Write, errno);
    }
    Abandon();
    return Outcome();
}

// The report for the caller, with the warning the caller must take; the
// file's own report keeps how the save stands.
SaveReport AtomicFile::Outcome() {
    SaveReport outcome;
    outcome.error = report_.error;
    outcome.refused = report_.refused;
    outcome.errorNumber = report_.errorNumber;
    outcome.warning = SaveWarning(std::exchange(warning_, {}));
    return outcome;
}

// The temporary takes the file's name; a new file's only where none is.
bool AtomicFile::Rename() {
    if (const int fault = FileFaultAt(FileStep::Rename, path_); fault != 0) {
        errno = fault;
        return false;
    }
    const char* from = temporary_.c_str();
    const char* to = target_.name.c_str();
    if (existing_ == Existing::Replace) return ::renameat(folderFd_, from, folderFd_, to) == 0;
    if (::renameat2(folderFd_, from, folderFd_, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that rename: a second name, made only where none
    // is, then the temporary's goes.
    if (::linkat(folderFd_, from, folderFd_, to, 0) != 0) return false;
    ::unlinkat(folderFd_, from, 0);
    return true;
}

// Whatever took the file's place since the save began must be a regular file
// with one name too (or nothing): the rename never replaces a FIFO, a device
// or a link put there meanwhile, nor a name linked to another meanwhile.
bool AtomicFile::StillReplaceable() {
    struct stat facts {};
    if (::fstatat(folderFd_, target_.name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || Fail(FileAction::Write, errno);
    if (existing_ == Existing::Refuse) return Fail(FileAction::Create, EEXIST);
    if (!S_ISREG(facts.st_mode)) return Refuse(kNotARegularFile);
    return facts.st_nlink <= 1 || Refuse(kManyHardLinks);
}

void AtomicFile::SyncFolder() {
    // The new name is on disk only once the folder is; the file itself already is.
    const int fault = FileFaultAt(FileStep::SyncFolder, path_);
    const int error = fault != 0          ? fault
                      : !folderReadable_  ? EACCES
                      : Synced(folderFd_) ? 0
                                          : errno;
    if (error != 0) warning_ = FolderNotSyncedWarning(path_, ErrnoReason(error));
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

// Only the temporary this save made: never a name it did not create. Its lock
// goes only once its name is gone.
void AtomicFile::RemoveTemporary() {
    if (!temporary_.empty()) ::unlinkat(folderFd_, temporary_.c_str(), 0);
    temporary_.clear();
    if (lockFd_ >= 0) ::close(std::exchange(lockFd_, -1));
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

// The folder refused the new file: the message names the folder too (for a
// link, its target's), as the cause lies there, not with the file.
bool AtomicFile::FailInFolder(int error) {
    if (report_.ok()) {
        report_.error = FolderCreateMessage(path_, ShownFolder(target_.folder), ErrnoReason(error));
        report_.errorNumber = error;
    }
    return false;
}

bool AtomicFile::Refuse(const char* why) {
    if (report_.ok()) {
        report_.error = FileErrorMessage(FileAction::Write, path_, why);
        report_.refused = true;
    }
    return false;
}

SaveReport WriteFileAtomically(const std::string& path, std::string_view bytes,
                               Durability durability, const AtomicFileHooks& hooks,
                               Existing existing) {
    AtomicFile file(path, durability, hooks, existing);
    if (file.IsOpen()) file.Append(bytes.data(), bytes.size());
    return file.Commit();
}

}  // namespace platform
