#include "encode/offline_file_sink.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include "platform/file_errors.h"

#include "tabledoc/folder_sync.h"

namespace encode {
namespace {

constexpr std::size_t kBufferBytes = 128 * kSectorSize;
constexpr const char* kTemporarySuffix = ".part";
constexpr int kNameTries = 100;

// Whether `fd` is the file named `name` now.
bool Names(int fd, const std::string& name) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(name.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Removes the temporaries of `path` whose lock no sink holds: left by a
// build whose process ended before it could remove them.
void RemoveLeftTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(path).parent_path();
    std::error_code error;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!FileSectorSink::IsTemporaryOf(path, name)) continue;
        const std::string left = it->path().string();
        const int fd = ::open(left.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            Names(fd, left))
            ::unlink(left.c_str());
        ::close(fd);
    }
}

// Disk space (or the size a file may reach) ran out: the disk is to blame.
bool DiskFull(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

}  // namespace

bool FileSectorSink::IsTemporaryOf(const std::string& path, const std::string& name) {
    const std::string prefix = std::filesystem::path(path).filename().string() + ".";
    const std::string suffix = kTemporarySuffix;
    // The dot between the name and "part" may be the one after the name.
    return name.size() >= prefix.size() + suffix.size() - 1 && name.starts_with(prefix) &&
           name.ends_with(suffix);
}

FileSectorSink::FileSectorSink(std::string path) : path_(std::move(path)) {
    buffer_.reserve(kBufferBytes);
    RemoveLeftTemporaries(path_);
    if (!CreateTemporary()) Fail(kCreateFailedMessage);
}

// A new file under a name no other sink has, locked before it counts as this
// sink's: a lock taken only after another build removed the name (it saw the
// lock free) is found out, and another name is taken.
bool FileSectorSink::CreateTemporary() {
    std::random_device random;
    for (int tries = 0; tries < kNameTries; ++tries) {
        const std::string name = path_ + "." + std::to_string(::getpid()) + "-" +
                                 std::to_string(random()) + kTemporarySuffix;
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (::flock(fd, LOCK_EX) == 0 && Names(fd, name)) {
            fd_ = fd;
            temporary_ = name;
            return true;
        }
        ::close(fd);
    }
    return false;
}

FileSectorSink::~FileSectorSink() {
    if (!committed_) Abandon();
}

bool FileSectorSink::DoAppend(std::span<const uint8_t, kSectorSize> sector) {
    buffer_.insert(buffer_.end(), sector.begin(), sector.end());
    return buffer_.size() < kBufferBytes || FlushBuffer();
}

bool FileSectorSink::DoPatch(uint64_t offset, std::span<const uint8_t> bytes) {
    // A patch may fall partly into the buffer: write the buffer out first so
    // that every patch lands in the file itself.
    if (!FlushBuffer()) return false;
    return WriteAt(offset, bytes.data(), bytes.size());
}

bool FileSectorSink::FlushBuffer() {
    if (buffer_.empty()) return true;
    if (!WriteAt(flushedBytes_, buffer_.data(), buffer_.size())) return false;
    flushedBytes_ += buffer_.size();
    buffer_.clear();
    return true;
}

bool FileSectorSink::WriteAt(uint64_t offset, const uint8_t* data, std::size_t size) {
    if (fd_ < 0) {
        Fail(kWriteFailedMessage);
        return false;
    }
    while (size > 0) {
        const ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            FailWithErrno(n < 0 ? errno : ENOSPC);
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

// Only a full disk is the disk's fault; anything else says which file failed
// and why.
void FileSectorSink::FailWithErrno(int error) {
    const std::string reason = platform::ErrnoReason(error);
    if (DiskFull(error))
        Fail(std::string(kWriteFailedMessage) + "（" + reason + "）");
    else
        Fail(platform::FileErrorMessage(platform::FileAction::Write, path_, reason));
}

bool FileSectorSink::Commit() {
    if (committed_) return true;
    if (Failed() || !FlushBuffer()) {
        Abandon();
        return false;
    }
    if (::fsync(fd_) != 0 && errno != EINVAL) {
        FailWithErrno(errno);
        Abandon();
        return false;
    }
    // A copy of the descriptor keeps the temporary's lock until it has its
    // final name: no other build takes it for one left behind meanwhile.
    const int lock = ::dup(fd_);
    if (lock < 0) {
        FailWithErrno(errno);
        Abandon();
        return false;
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        FailWithErrno(errno);
        ::close(lock);
        Abandon();
        return false;
    }
    const bool renamed = std::rename(temporary_.c_str(), path_.c_str()) == 0;
    const int renameError = errno;
    ::close(lock);
    if (!renamed) {
        FailWithErrno(renameError);
        Abandon();
        return false;
    }
    // The data file is on disk under its name only once its folder is.
    if (!tabledoc::SyncFolderOf(path_)) {
        FailWithErrno(errno);
        return false;
    }
    committed_ = true;
    return true;
}

void FileSectorSink::Abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    buffer_.clear();
    if (!temporary_.empty()) std::remove(temporary_.c_str());
    if (!Failed()) Fail("offline data abandoned");
}

}  // namespace encode
