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
#include "tabledoc/grid_members.h"

namespace tabledoc {

namespace {

// Reads a regular file only: a FIFO, device, socket or folder is refused
// before anything waits on it (a FIFO without a writer would otherwise hold
// the open for good). The size is checked before anything is read, and the
// file is read in pieces up to that size, so that a huge file is refused at
// once and one that grows while it is read is refused too.
FileRefusal ReadFile(const std::string& path, std::string& bytes) {
    using Kind = FileRefusal::Kind;
    bytes.clear();
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0) return {Kind::kSystem, errno};
    if (!S_ISREG(facts.st_mode)) return {Kind::kNotRegularFile, 0};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return {Kind::kSystem, errno};
    FileRefusal refusal;
    if (::fstat(fd, &facts) != 0)
        refusal = {Kind::kSystem, errno};
    else if (!S_ISREG(facts.st_mode))
        refusal = {Kind::kNotRegularFile, 0};
    else if (static_cast<uint64_t>(facts.st_size) > kMaxDocumentBytes)
        refusal = {Kind::kTooLarge, 0};
    if (refusal.kind == Kind::kNone) bytes.reserve(static_cast<size_t>(facts.st_size));
    constexpr size_t kPiece = 64 * 1024;
    while (refusal.kind == Kind::kNone) {
        const size_t at = bytes.size();
        bytes.resize(at + kPiece);
        const ssize_t n = ::read(fd, bytes.data() + at, kPiece);
        const int error = errno;
        bytes.resize(at + static_cast<size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0 && error == EINTR) continue;
        if (n == 0) break;
        if (n < 0) refusal = {Kind::kSystem, error};
        if (bytes.size() > kMaxDocumentBytes) refusal = {Kind::kTooLarge, 0};
    }
    ::close(fd);
    if (refusal.kind != Kind::kNone) std::string().swap(bytes);
    return refusal;
}

// A refusal of a file with more than one name, which the message ends with.
bool IsManyLinksRefusal(const std::string& error) {
    const std::string reason = platform::kManyHardLinks;
    return error.size() >= reason.size() &&
           error.compare(error.size() - reason.size(), reason.size(), reason) == 0;
}

}  // namespace

int32_t Grid::GridSaveFile(const std::string& strFileName, const std::string& strPwd) {
    password_ = strPwd;
    saveRefusal_ = {};
    try {
        const std::string bytes = SaveGridDocument(model_, password_);
        // Saved once the file took its name, even when its folder could not
        // be synced after the rename.
        platform::SaveReport report = platform::WriteFileAtomically(strFileName, bytes);
        if (report.ok()) {
            saveWarning_ = std::move(report.warning);
            return 1;
        }
        saveRefusal_ = !report.refused ? FileRefusal{FileRefusal::Kind::kSystem, report.errorNumber}
                       : IsManyLinksRefusal(report.error)
                           ? FileRefusal{FileRefusal::Kind::kManyHardLinks, 0}
                           : FileRefusal{FileRefusal::Kind::kNotRegularFile, 0};
        return -1;
    } catch (const DocumentTooLarge&) {
        saveRefusal_ = {FileRefusal::Kind::kTooLarge, 0};
        return -1;
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t Grid::GridOpenFile(const std::string& strFileName, const std::string& strPwd) {
    documentPath_.clear();
    password_ = strPwd;
    std::string bytes;
    openRefusal_ = ReadFile(strFileName, bytes);
    switch (openRefusal_.kind) {
        case FileRefusal::Kind::kTooLarge:
            if (messageHandler_)
                messageHandler_(TooLargeMessage(strFileName), kFormatMessageCaption);
            return -1;
        case FileRefusal::Kind::kNone:
            break;
        default:
            ShowFormatMessage();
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
    openRefusal_ = {};
    if (outcome.result != 1)
        openRefusal_.kind = outcome.tooLarge ? FileRefusal::Kind::kCountAboveLimit
                                             : FileRefusal::Kind::kNotADocument;
    if (failed && outcome.tooLarge && !path.empty() && messageHandler_)
        messageHandler_(CountAboveLimitMessage(path), kFormatMessageCaption);
    else if (failed)
        ShowFormatMessage();
    // Only a document read to its end replaces the table.
    if (outcome.model) model_ = std::move(*outcome.model);
    return outcome.result;
}

std::string TooLargeMessage(const std::string& path) {
    return "无法打开文件“" + path + "”：文件太大";
}

std::string CountAboveLimitReason() {
    return "表格的行数或列数超过上限（" + std::to_string(kMaxGridRows) + " 行、" +
           std::to_string(kMaxGridColumns) + " 列）";
}

std::string CountAboveLimitMessage(const std::string& path) {
    return "无法打开文件“" + path + "”：" + CountAboveLimitReason();
}

void Grid::ShowFormatMessage() const {
    if (messageHandler_) messageHandler_(kFormatMessage, kFormatMessageCaption);
}

}  // namespace tabledoc
