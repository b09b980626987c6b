#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace platform {

namespace {

// A name with a file in place of one of its folders is as missing as any.
std::string Reason(int error) {
    return ErrnoReason(error == ENOTDIR ? ENOENT : error);
}

}  // namespace

bool IsRegularFile(const std::string& path) {
    struct stat facts {};
    return !path.empty() && ::stat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode);
}

std::string OpenRegularFile(const std::string& path, QFile& file) {
    struct stat facts {};
    if (path.empty() || ::stat(path.c_str(), &facts) != 0)
        return Reason(path.empty() ? ENOENT : errno);
    if (!S_ISREG(facts.st_mode)) return kNotARegularFile;
    // Non-blocking, so that a FIFO put in its place since the check cannot
    // hold the open; the descriptor's own type decides.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Reason(errno);
    if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        ::close(fd);
        return kNotARegularFile;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    errno = 0;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const int error = errno;
        ::close(fd);
        return DeviceReason(file, error);
    }
    return {};
}

}  // namespace platform
