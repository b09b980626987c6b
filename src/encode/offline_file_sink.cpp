#include "encode/offline_file_sink.h"

#include <cerrno>

#include "platform/files/file_messages.h"

namespace encode {
namespace {

constexpr std::size_t kBufferBytes = 128 * kSectorSize;

}  // namespace

FileSectorSink::FileSectorSink(std::string path) : path_(std::move(path)), file_(path_) {
    buffer_.reserve(kBufferBytes);
    // The writer's report names the file (or the folder that refused it)
    // and the system's reason; a refusal is its own message.
    if (!file_.IsOpen())
        Fail(file_.Report().refused
                 ? file_.Report().error
                 : std::string(kCreateFailedMessage) + "\n" + file_.Report().error);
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
    if (!file_.IsOpen()) {
        Fail(kWriteFailedMessage);
        return false;
    }
    if (file_.WriteAt(offset, data, size)) return true;
    FailWithErrno(errno);
    return false;
}

// Disk space (or the size a file may reach) ran out: the disk is to blame.
bool DiskFull(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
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
    // Opened by the temporary's name, which is this build's alone, so what
    // is read later is this build's file even once another took the name.
    auto built = std::make_shared<const platform::ReadOnlyFile>(file_.TemporaryPath());
    platform::SaveReport report = file_.Commit();
    if (!report.ok()) {
        if (report.refused)
            Fail(report.error);
        else
            FailWithErrno(report.errorNumber);
        Abandon();
        return false;
    }
    warning_ = std::move(report.warning);
    committed_ = true;
    if (built->IsOpen()) built_ = std::move(built);
    return true;
}

void FileSectorSink::Abandon() {
    if (committed_) return;
    file_.Abandon();
    buffer_.clear();
    if (!Failed()) Fail("offline data abandoned");
}

}  // namespace encode
