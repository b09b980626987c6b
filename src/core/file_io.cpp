#include "core/file_io.h"

#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/file_errors.h"
#include "core/document_limits.h"
#include "platform/regular_file.h"
#include "tabledoc/folder_sync.h"

namespace core {

namespace {

constexpr qint64 kReadChunk = 64 * 1024;

Failure OpenError(const std::string& path, const std::string& reason) {
    return {platform::FileErrorMessage(platform::FileAction::Open, path, reason)};
}

Failure CreateError(const std::string& path, const std::string& reason) {
    return {platform::FileErrorMessage(platform::FileAction::Create, path, reason)};
}

// Why a save file did not open. A folder at the name is refused by the save
// file's own check, which leaves no system error behind.
std::string CreateReason(const QSaveFile& file, const std::string& path, int error) {
    std::error_code ignored;
    if (error == 0 && std::filesystem::is_directory(path, ignored)) error = EISDIR;
    return platform::DeviceReason(file, error);
}

// Everything a buffered save file needs before its commit means the bytes are
// on disk: the data written out, the buffer flushed and checked, the file
// synced. The commit (the rename) comes only after all of them.
Result<void> Commit(QSaveFile& file, const std::string& path, Sync sync) {
    errno = 0;
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const std::string reason = platform::DeviceReason(file, errno);
        file.cancelWriting();
        return WriteError(path, reason);
    }
    if (sync == Sync::ToDisk && ::fsync(file.handle()) != 0) {
        const int error = errno;
        file.cancelWriting();
        return WriteError(path, platform::ErrnoReason(error));
    }
    errno = 0;
    if (!file.commit()) return WriteError(path, platform::DeviceReason(file, errno));
    // The new name is on disk only once the folder is.
    if (sync == Sync::ToDisk && !tabledoc::SyncFolderOf(path))
        return WriteError(path, platform::ErrnoReason(errno));
    return Done();
}

}  // namespace

Failure TooLargeError(const std::string& path) {
    return {platform::FileErrorMessage(platform::FileAction::Open, path, platform::kFileTooLarge)};
}

bool IsTooLarge(const Failure& failure, const std::string& path) {
    return failure.message == TooLargeError(path).message;
}

Failure WriteError(const std::string& path, const std::string& reason) {
    return {platform::FileErrorMessage(platform::FileAction::Write, path, reason)};
}

Result<QByteArray> ReadWholeFile(const std::string& path, qint64 maxBytes) {
    QFile file;
    if (const std::string refused = platform::OpenRegularFile(path, file); !refused.empty())
        return OpenError(path, refused);
    // Memory follows the file's size, never the limit; a file that grows while
    // it is read is read on until its end or until it passes the limit.
    const qint64 expected = file.size();
    if (expected > maxBytes) return TooLargeError(path);
    QByteArray bytes;
    qint64 total = 0;
    for (;;) {
        const qint64 want = std::min(std::max(expected - total, kReadChunk), maxBytes + 1 - total);
        bytes.resize(total + want);
        errno = 0;
        const qint64 got = file.read(bytes.data() + total, want);
        if (got < 0) return OpenError(path, platform::DeviceReason(file, errno));
        total += got;
        bytes.resize(total);
        if (total > maxBytes) return TooLargeError(path);
        if (got == 0) return bytes;
    }
}

Result<QImage> ReadPictureFile(const std::string& path, const char* format) {
    auto bytes = ReadWholeFile(path, kMaxPictureFileBytes);
    if (!bytes.ok()) return bytes.failure();
    QBuffer buffer(&bytes.value());
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false);
    // The header's size, before anything of the picture's size is allocated.
    if (const QSize size = reader.size();
        size.isValid() && int64_t{size.width()} * size.height() > kMaxPicturePixels)
        return TooLargeError(path);
    return reader.read();
}

QImage ReadPictureOrNull(const std::string& path, const char* format) {
    auto picture = ReadPictureFile(path, format);
    return picture.ok() ? std::move(picture).value() : QImage();
}

Result<void> WriteFileAtomically(const std::string& path, const FileFiller& fill, Sync sync) {
    QSaveFile file(QString::fromStdString(path));
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) return CreateError(path, CreateReason(file, path, errno));
    errno = 0;
    if (!fill(file) || file.error() != QFileDevice::NoError) {
        const std::string reason = platform::DeviceReason(file, errno);
        file.cancelWriting();
        return WriteError(path, reason);
    }
    return Commit(file, path, sync);
}

Result<void> WriteFileAtomically(const std::string& path, const QByteArray& bytes) {
    return WriteFileAtomically(
        path, [&bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); });
}

Result<void> WriteImageFile(const std::string& path, const QImage& image, const char* format,
                            Sync sync) {
    return WriteFileAtomically(
        path,
        [&](QIODevice& file) {
            QImageWriter writer(&file, format);
            return writer.write(image);
        },
        sync);
}

}  // namespace core
