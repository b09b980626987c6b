/*
 * Opens a file once and then reads it only through that descriptor. A failed open leaves the
 * descriptor at -1 and the reason in error_. In that case Size returns 0 and ReadAt returns false.
 */
#include "platform/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

ReadOnlyFile::ReadOnlyFile(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    struct stat facts {};
    if (::fstat(fd_, &facts) != 0)
        error_ = errno;
    else if (!S_ISREG(facts.st_mode))
        error_ = EINVAL;
    // A descriptor that fails fstat or is not a regular file is closed here, so IsOpen reports
    // false.
    if (error_ != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

ReadOnlyFile::~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
}

uint64_t ReadOnlyFile::Size() const {
    struct stat facts {};
    if (fd_ < 0 || ::fstat(fd_, &facts) != 0) return 0;
    return static_cast<uint64_t>(facts.st_size);
}

bool ReadOnlyFile::ReadAt(uint64_t offset, void* data, std::size_t size) const {
    auto* bytes = static_cast<char*>(data);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd_, bytes + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended first. For example, a 10-byte file read at offset 8 for 4
        // bytes gets 2 bytes, then 0, and returns false.
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace platform
