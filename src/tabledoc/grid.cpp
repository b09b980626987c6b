#include "tabledoc/grid.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "tabledoc/grid_document.h"

namespace tabledoc {

namespace {

// Writes the whole document to a new file beside the target and renames it
// over the target only once it is complete on disk, so a failed save leaves
// the previous file as it was.
bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".saving." + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// Reads a regular file only: a FIFO, device, socket or folder is refused as a
// missing file is, and nothing waits on the open (a FIFO without a writer
// would otherwise hold it for good).
bool ReadFile(const std::string& path, std::string& bytes) {
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode)) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode);
    bytes.clear();
    char chunk[64 * 1024];
    while (ok) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok;
}

}  // namespace

int32_t Grid::GridSaveFile(const std::string& strFileName, const std::string& strPwd) {
    password_ = strPwd;
    try {
        const std::string bytes = SaveGridDocument(model_, password_);
        return WriteFileAtomically(strFileName, bytes) ? 1 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t Grid::GridOpenFile(const std::string& strFileName, const std::string& strPwd) {
    documentPath_.clear();
    password_ = strPwd;
    std::string bytes;
    if (!ReadFile(strFileName, bytes)) {
        ShowFormatMessage();
        return -1;
    }
    bool failed = false;
    const int32_t result = Apply(bytes, failed);
    // A raised failure leaves the path empty; every other end sets it.
    if (!failed) documentPath_ = strFileName;
    return result;
}

int32_t Grid::OpenBytes(std::string_view bytes, const std::string& strPwd) {
    password_ = strPwd;
    bool failed = false;
    return Apply(bytes, failed);
}

int32_t Grid::Apply(std::string_view bytes, bool& failed) {
    OpenOutcome outcome = OpenGridDocument(bytes, password_, model_);
    failed = outcome.failed;
    if (failed) ShowFormatMessage();
    // Only a document read to its end replaces the table.
    if (outcome.model) model_ = std::move(*outcome.model);
    return outcome.result;
}

void Grid::ShowFormatMessage() const {
    if (messageHandler_) messageHandler_(kFormatMessage, kFormatMessageCaption);
}

}  // namespace tabledoc
