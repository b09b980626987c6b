#include "encode/offline_file_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_errors.h"

#include "tabledoc/folder_sync.h"

namespace encode {
namespace {

constexpr std::size_t kBufferBytes = 128 * kSectorSize;

}  // namespace

FileSectorSink::FileSectorSink(std::string path) : path_(std::move(path)) {
    buffer_.reserve(kBufferBytes);
    const std::string temporary = TemporaryPath();
    fd_ = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) Fail(kCreateFailedMessage);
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

void FileSectorSink::FailWithErrno(int error) {
    Fail(std::string(kWriteFailedMessage) + "（" + platform::ErrnoReason(error) + "）");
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
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        FailWithErrno(errno);
        Abandon();
        return false;
    }
    if (std::rename(TemporaryPath().c_str(), path_.c_str()) != 0) {
        FailWithErrno(errno);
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
    std::remove(TemporaryPath().c_str());
    if (!Failed()) Fail("offline data abandoned");
}

}  // namespace encode
