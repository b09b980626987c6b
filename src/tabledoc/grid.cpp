#include "tabledoc/grid.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/files/atomic_file.h"
#include "tabledoc/grid_document.h"

namespace tabledoc {

namespace {

enum class ReadOutcome { kRead, kRefused, kTooLarge };

// Reads a regular file only: a FIFO, device, socket or folder is refused as a
// missing file is, and nothing waits on the open (a FIFO without a writer
// would otherwise hold it for good). The size is checked before anything is
// read, and the file is read in pieces up to that size, so that a huge file
// is refused at once and one that grows while it is read is refused too.
ReadOutcome ReadFile(const std::string& path, std::string& bytes) {
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode)) return ReadOutcome::kRefused;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return ReadOutcome::kRefused;
    ReadOutcome outcome = ReadOutcome::kRead;
    if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) outcome = ReadOutcome::kRefused;
    if (outcome == ReadOutcome::kRead && static_cast<uint64_t>(facts.st_size) > kMaxDocumentBytes)
        outcome = ReadOutcome::kTooLarge;
    bytes.clear();
    if (outcome == ReadOutcome::kRead) bytes.reserve(static_cast<size_t>(facts.st_size));
    constexpr size_t kPiece = 64 * 1024;
    while (outcome == ReadOutcome::kRead) {
        const size_t at = bytes.size();
        bytes.resize(at + kPiece);
        const ssize_t n = ::read(fd, bytes.data() + at, kPiece);
        bytes.resize(at + static_cast<size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) break;
        if (n < 0) outcome = ReadOutcome::kRefused;
        if (bytes.size() > kMaxDocumentBytes) outcome = ReadOutcome::kTooLarge;
    }
    ::close(fd);
    if (outcome != ReadOutcome::kRead) std::string().swap(bytes);
    return outcome;
}

}  // namespace

int32_t Grid::GridSaveFile(const std::string& strFileName, const std::string& strPwd) {
    password_ = strPwd;
    try {
        const std::string bytes = SaveGridDocument(model_, password_);
        // Saved once the file took its name, even when its folder could not
        // be synced after the rename.
        return platform::WriteFileAtomically(strFileName, bytes).ok() ? 1 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t Grid::GridOpenFile(const std::string& strFileName, const std::string& strPwd) {
    documentPath_.clear();
    password_ = strPwd;
    std::string bytes;
    switch (ReadFile(strFileName, bytes)) {
        case ReadOutcome::kRead:
            break;
        case ReadOutcome::kRefused:
            ShowFormatMessage();
            return -1;
        case ReadOutcome::kTooLarge:
            if (messageHandler_)
                messageHandler_(TooLargeMessage(strFileName), kFormatMessageCaption);
            return -1;
    }
    bool failed = false;
    const int32_t result = Apply(bytes, failed, strFileName);
    // A raised failure leaves the path empty; every other end sets it.
    if (!failed) documentPath_ = strFileName;
    return result;
}

int32_t Grid::OpenBytes(std::string_view bytes, const std::string& strPwd) {
    password_ = strPwd;
    bool failed = false;
    return Apply(bytes, failed);
}

int32_t Grid::Apply(std::string_view bytes, bool& failed, const std::string& path) {
    OpenOutcome outcome = OpenGridDocument(bytes, password_, model_);
    failed = outcome.failed;
    if (failed && outcome.tooLarge && !path.empty() && messageHandler_)
        messageHandler_(TooLargeMessage(path), kFormatMessageCaption);
    else if (failed)
        ShowFormatMessage();
    // Only a document read to its end replaces the table.
    if (outcome.model) model_ = std::move(*outcome.model);
    return outcome.result;
}

std::string TooLargeMessage(const std::string& path) {
    return "无法打开文件“" + path + "”：文件太大";
}

void Grid::ShowFormatMessage() const {
    if (messageHandler_) messageHandler_(kFormatMessage, kFormatMessageCaption);
}

}  // namespace tabledoc
