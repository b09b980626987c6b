/*
 * Reads files whole or in part through size-checked loops, and writes them through
 * platform::AtomicFile. Picture reading runs ReadWholeFile, then the JPEG segment check, then the
 * header size checks, and only then the decoder. ReadValidPicture and ReadPictureOrNull only
 * reinterpret that result. Piecewise writes reach the temporary file through AtomicFileDevice, and
 * Commit's report decides whether a save counts. Every failure is a message built by
 * platform::FileErrorMessage.
 */
#include "core/file_io.h"

#include <unistd.h>

#include <QFile>
#include <QImageWriter>
#include <algorithm>
#include <cerrno>

#include "core/bmp_header.h"
#include "core/document_limits.h"
#include "core/jpeg_markers.h"
#include "core/picture_decoder.h"
#include "platform/file_errors.h"
#include "platform/files/atomic_file.h"
#include "platform/out_of_memory.h"
#include "platform/regular_file.h"

namespace core {

namespace {

constexpr qint64 kReadChunk = 64 * 1024;

Failure OpenError(const std::string& path, const std::string& reason) {
    return {platform::FileErrorMessage(platform::FileAction::Open, path, reason)};
}

// The save's temporary file as a device for writers that take one. Writes
// are gathered in pieces and land where the device stood when they were made
// (a writer may seek back to fill in a size); a failed write fails the save,
// with the file's own message.
class AtomicFileDevice : public QIODevice {
  public:
    explicit AtomicFileDevice(platform::AtomicFile& file) : file_(file) {
        // Opened unbuffered so that each write reaches writeData at once, with pos() still at the
        // place where its bytes start.
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override {
        return std::max(static_cast<qint64>(file_.Size()), start_ + pending_.size());
    }
    // Writes out what is gathered; false when the file refused it.
    bool Flush() {
        const bool written =
            pending_.isEmpty() ||
            file_.WriteAt(static_cast<uint64_t>(start_), pending_.constData(), pending_.size());
        pending_.clear();
        return written && file_.Report().ok();
    }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // A write that does not continue the gathered run, as after a seek, first flushes the run
        // and then starts a new one at pos(). For example, after 100 bytes from offset 0, a seek
        // to 4 and a 4-byte write send the 100 bytes to offset 0 and set start_ to 4.
        if (pos() != start_ + pending_.size() && !Flush()) return -1;
        if (pending_.isEmpty()) start_ = pos();
        pending_.append(data, size);
        // Gathered bytes go out once they reach 64 KiB. A refused flush returns -1, which
        // QIODevice reports as a failed write.
        if (pending_.size() >= kPiece && !Flush()) return -1;
        return size;
    }

  private:
    static constexpr qsizetype kPiece = 64 * 1024;
    platform::AtomicFile& file_;
    QByteArray pending_;
    qint64 start_ = 0;
};

}  // namespace

Failure TooLargeError(const std::string& path) {
    return {platform::FileErrorMessage(platform::FileAction::Open, path, platform::kFileTooLarge)};
}

bool IsTooLarge(const Failure& failure, const std::string& path) {
    // Compares message texts, so it holds only for the same `path` that was given to
    // TooLargeError.
    return failure.message == TooLargeError(path).message;
}

Failure TooManyPixelsError(const std::string& path, int width, int height) {
    return {platform::FileErrorMessage(platform::FileAction::Open, path,
                                       "图片有 " + std::to_string(width) + " x " +
                                           std::to_string(height) + " 像素，超过 " +
                                           std::to_string(kMaxPicturePixels) + " 像素")};
}

Failure JpegTooWideError(const std::string& path, int width, int height) {
    return {platform::FileErrorMessage(platform::FileAction::Open, path,
                                       "JPEG 图片有 " + std::to_string(width) + " x " +
                                           std::to_string(height) + " 像素，超过解码器能读的每边 " +
                                           std::to_string(kMaxJpegSide) + " 像素")};
}

Failure PictureOutOfMemoryError(const std::string& path) {
    return {platform::FileErrorMessage(platform::FileAction::Open, path,
                                       std::string(platform::kOutOfMemory))};
}

Failure NotAPictureError(const std::string& path) {
    return {platform::FileErrorMessage(platform::FileAction::Open, path, platform::kNotAPicture)};
}

Failure WriteError(const std::string& path, const std::string& reason) {
    return {platform::FileErrorMessage(platform::FileAction::Write, path, reason)};
}

void AddWarning(std::string& warnings, SaveWarning& warning) {
    // The warning is taken before the empty check, so an empty one is still consumed.
    const std::string text = warning.Take();
    if (text.empty()) return;
    if (!warnings.empty()) warnings += "\n";
    warnings += text;
}

Result<QByteArray> ReadWholeFile(const std::string& path, qint64 maxBytes) {
    QFile file;
    if (const std::string refused = platform::OpenRegularFile(path, file); !refused.empty())
        return OpenError(path, refused);
    // Memory follows the file's size, never the limit; a file that grows while
    // it is read is read on until its end or until it passes the limit.
    const qint64 expected = file.size();
    // Checked against the size at open, before any buffer is made.
    if (expected > maxBytes) return TooLargeError(path);
    QByteArray bytes;
    qint64 total = 0;
    for (;;) {
        // Each read asks for the bytes still expected, at least 64 KiB, but never more than one
        // past maxBytes in total, so growth beyond the limit shows. With 10 bytes expected and
        // maxBytes 100, the first read asks for 101 and gets 10; the second asks for 91, gets 0
        // and ends the loop.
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

Result<QByteArray> ReadFileHead(const std::string& path, qint64 count) {
    QFile file;
    if (const std::string refused = platform::OpenRegularFile(path, file); !refused.empty())
        return OpenError(path, refused);
    QByteArray bytes(count, '\0');
    qint64 total = 0;
    while (total < count) {
        errno = 0;
        // Short reads are retried until `count` bytes arrive or the file ends. The buffer is then
        // cut to what arrived.
        const qint64 got = file.read(bytes.data() + total, count - total);
        if (got < 0) return OpenError(path, platform::DeviceReason(file, errno));
        if (got == 0) break;
        total += got;
    }
    bytes.resize(total);
    return bytes;
}

Result<QImage> ReadPictureFile(const std::string& path, const char* format) {
    auto bytes = ReadWholeFile(path, kMaxPictureFileBytes);
    if (!bytes.ok()) return bytes.failure();
    const JpegSegments jpeg = CountJpegSegments(bytes.value(), kMaxKeptJpegSegments + 1);
    if (auto segments = CheckJpegSegments(jpeg, path); !segments.ok()) return segments.failure();
    PictureDecoder decoder(bytes.value(), format);
    // The header's size, before anything of the picture's size is allocated.
    // The JPEG decoder gives none for a side longer than it reads: the frame
    // header tells it all the same.
    QSize size = decoder.Size();
    // An invalid decoder size is overridden only by a JPEG whose frame header gives a side above
    // kMaxJpegSide. Otherwise the BMP header is tried next.
    const bool jpegPastSides =
        !size.isValid() && (jpeg.width > kMaxJpegSide || jpeg.height > kMaxJpegSide);
    if (jpegPastSides) size = QSize(jpeg.width, jpeg.height);
    // Nor does the BMP decoder past 16384 x 16384 pixels; its header does.
    if (!size.isValid()) size = BmpHeaderSize(bytes.value());
    // Multiplied in 64 bits, since 50000 x 50000 is 2.5 billion, past int. This check comes before
    // the JPEG side check, so a JPEG past both limits names the pixel limit.
    if (size.isValid() && int64_t{size.width()} * size.height() > kMaxPicturePixels)
        return TooManyPixelsError(path, size.width(), size.height());
    if (jpegPastSides) return JpegTooWideError(path, size.width(), size.height());
    QImage picture = decoder.Read();
    // A null image without the decoder's memory flag still counts as a success; ReadValidPicture
    // turns it into NotAPictureError.
    if (picture.isNull() && decoder.OutOfMemory()) return PictureOutOfMemoryError(path);
    return picture;
}

Result<QImage> ReadValidPicture(const std::string& path, const char* format) {
    auto picture = ReadPictureFile(path, format);
    if (picture.ok() && picture.value().isNull()) return NotAPictureError(path);
    return picture;
}

QImage ReadPictureOrNull(const std::string& path, const char* format) {
    auto picture = ReadPictureFile(path, format);
    return picture.ok() ? std::move(picture).value() : QImage();
}

Result<SaveWarning> WriteFileAtomically(const std::string& path, const FileFiller& fill,
                                        Sync sync) {
    platform::AtomicFile file(
        path, sync == Sync::ToDisk ? platform::Durability::Synced : platform::Durability::Written);
    if (file.IsOpen()) {
        AtomicFileDevice device(file);
        // Given up by the filler without a failed write: nothing is changed.
        if (!fill(device) && file.Report().ok()) file.Abandon();
        // Sends the last gathered piece, which writeData holds back until 64 KiB or a seek;
        // Commit's report then decides the result.
        device.Flush();
    }
    // Commit runs whether or not the file opened, and its report alone gives the failure or the
    // warning.
    platform::SaveReport report = file.Commit();
    if (!report.ok()) return Failure{report.error};
    return std::move(report.warning);
}

Result<SaveWarning> WriteFileAtomically(const std::string& path, const QByteArray& bytes) {
    return WriteFileAtomically(
        path, [&bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); },
        Sync::ToDisk);
}

Result<SaveWarning> WriteNewFile(const std::string& path, const QByteArray& bytes,
                                 bool* nameTaken) {
    platform::SaveReport report = platform::WriteFileAtomically(
        path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
        platform::Durability::Synced, {}, platform::Existing::Refuse);
    // Set on every call that gives a pointer: true only for EEXIST, so false on success and on any
    // other error.
    if (nameTaken != nullptr) *nameTaken = report.errorNumber == EEXIST;
    if (!report.ok()) return Failure{report.error};
    return std::move(report.warning);
}

Result<SaveWarning> WriteImageFile(const std::string& path, const QImage& image, const char* format,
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
