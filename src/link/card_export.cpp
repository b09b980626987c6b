#include "link/card_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/file_io.h"
#include "platform/files/descriptor.h"
#include "platform/regular_file.h"

namespace cardlink {

using platform::Descriptor;

namespace {

constexpr uint32_t kSector = 512;

// The largest offline data file: the build counts its sectors in 32 bits
// (SectorsWritten), so no data it writes is larger.
constexpr qint64 kMaxOfflineDataBytes = qint64{INT32_MAX} * kSector;
constexpr qint64 kCopyPiece = qint64{1} << 20;
// A held file that ends before the length it had when the export began.
constexpr char kDataCutShort[] = "文件比产生时短";

bool WriteAll(int fd, const char* data, size_t size, uint64_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

// A raw write goes to a block device only; a card image to a regular file.
bool IsImageTarget(const struct stat& facts, bool imageFile) {
    return imageFile ? S_ISREG(facts.st_mode) : S_ISBLK(facts.st_mode);
}

// The short verdict the user knows, then what failed and why.
ExportResult Failed(const char* verdict, const std::string& detail, uint32_t sectors = 0) {
    return {false, std::string(verdict) + "\n" + detail, sectors, {}};
}

// Why `folder` cannot take the exported file; empty when it can.
std::string FolderRefusal(const std::string& folder) {
    struct stat facts {};
    std::string reason;
    if (::stat(folder.c_str(), &facts) != 0)
        reason = platform::ErrnoReason(errno);
    else if (!S_ISDIR(facts.st_mode))
        reason = platform::ErrnoReason(ENOTDIR);
    return reason.empty() ? reason : "文件夹“" + folder + "”：" + reason;
}

// Why the U-disk copy cannot go to `folder`; none when it can.
std::optional<ExportResult> UdiskRefusal(const std::string& folder) {
    if (folder.empty()) return ExportResult{false, kExportFailed, 0, {}};
    if (const std::string refused = FolderRefusal(folder); !refused.empty())
        return Failed(kExportFailed, refused);
    return std::nullopt;
}

std::string UdiskFile(const std::string& folder) {
    return QDir(QString::fromStdString(folder)).filePath(kUdiskFileName).toStdString();
}

// What the raw write to `target` failed on: the system's reason when it has one.
ExportResult ImageFailed(const std::string& target, int error, uint32_t written) {
    const std::string reason =
        error != 0 ? platform::ErrnoReason(error) : std::string(platform::kWriteFailed);
    return Failed(kCardImageFailed,
                  platform::FileErrorMessage(platform::FileAction::Write, target, reason), written);
}

// Why a held file gave fewer bytes than it had: the system's reason, or the
// file ended before them.
std::string HeldReadFailure(const std::string& name, int error) {
    return platform::FileErrorMessage(platform::FileAction::Open, name,
                                      error != 0 ? platform::ErrnoReason(error) : kDataCutShort);
}

// One step's bytes of the data written raw; an empty text once read, else
// the message naming the data's file and the reason.
using StepReader = std::function<std::string(const RawWriteStep& step, QByteArray& chunk)>;

// Writes `length` bytes that `read` gives step by step raw to target at
// kCardImageOffset (WriteCardImage).
ExportResult WriteImage(uint64_t length, const StepReader& read, const std::string& target,
                        bool imageFile, const ImageProgress& progress) {
    if (length == 0) return {false, kNoOfflineData, 0};
    // Only what the write is for is opened: a disk, or a regular image file
    // (or a new one). Anything else at the name is never opened, and a FIFO
    // or terminal put there since is refused without waiting on it.
    const auto notTarget = [&] {
        return Failed(
            kCardImageFailed,
            platform::FileErrorMessage(platform::FileAction::Write, target,
                                       imageFile ? platform::kNotARegularFile : "不是磁盘设备"));
    };
    struct stat facts {};
    if (::stat(target.c_str(), &facts) == 0 && !IsImageTarget(facts, imageFile)) return notTarget();
    const int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (imageFile ? O_CREAT : 0);
    Descriptor disk(::open(target.c_str(), flags, 0644));
    if (!disk.valid()) return ImageFailed(target, errno, 0);
    if (::fstat(disk.get(), &facts) != 0 || !IsImageTarget(facts, imageFile)) return notTarget();
    if (const int open = ::fcntl(disk.get(), F_GETFL); open >= 0)
        ::fcntl(disk.get(), F_SETFL, open & ~O_NONBLOCK);
    const std::vector<RawWriteStep> steps = PlanCardImageWrite(length);
    if (progress) progress(static_cast<uint32_t>(length / kSector), 0);
    uint32_t written = 0;
    QByteArray chunk;
    for (const RawWriteStep& step : steps) {
        if (const std::string failed = read(step, chunk); !failed.empty())
            return Failed(kCardImageFailed, failed, written);
        errno = 0;
        if (!WriteAll(disk.get(), chunk.constData(), step.bytes, step.diskOffset))
            return ImageFailed(target, errno != 0 ? errno : ENOSPC, written);
        written = step.sectorsAfter;
        if (progress) progress(static_cast<uint32_t>(length / kSector), written);
    }
    // Reported done only once the medium holds the data.
    if (::fsync(disk.get()) != 0 && errno != EINVAL) return ImageFailed(target, errno, written);
    if (!disk.Close()) return ImageFailed(target, errno, written);
    return {true, kCardImageWritten, written, {}};
}

}  // namespace

std::vector<RawWriteStep> PlanCardImageWrite(uint64_t fileLength) {
    std::vector<RawWriteStep> steps;
    uint32_t sectors = 0;
    for (uint64_t offset = 0; offset < fileLength; offset += kCardImageChunk) {
        const auto bytes =
            static_cast<uint32_t>(std::min<uint64_t>(kCardImageChunk, fileLength - offset));
        sectors += bytes / kSector;
        steps.push_back({offset, kCardImageOffset + offset, bytes, sectors});
    }
    return steps;
}

ExportResult WriteCardImage(const std::string& source, const std::string& target, bool imageFile,
                            const ImageProgress& progress) {
    QFile in;
    if (const std::string refused = platform::OpenRegularFile(source, in); !refused.empty())
        return Failed(kCardImageFailed,
                      platform::FileErrorMessage(platform::FileAction::Open, source, refused));
    const auto read = [&](const RawWriteStep& step, QByteArray& chunk) {
        chunk = in.read(step.bytes);
        if (chunk.size() == static_cast<qsizetype>(step.bytes)) return std::string();
        return platform::FileErrorMessage(platform::FileAction::Open, source,
                                          platform::DeviceReason(in, errno));
    };
    return WriteImage(static_cast<uint64_t>(in.size()), read, target, imageFile, progress);
}

ExportResult WriteCardImage(const BuiltData& source, const std::string& target, bool imageFile,
                            const ImageProgress& progress) {
    if (!source.file) return {false, kNoOfflineData, 0, {}};
    const auto read = [&](const RawWriteStep& step, QByteArray& chunk) {
        chunk.resize(static_cast<qsizetype>(step.bytes));
        errno = 0;
        if (source.file->ReadAt(step.fileOffset, chunk.data(), step.bytes)) return std::string();
        return HeldReadFailure(source.name, errno);
    };
    return WriteImage(source.file->Size(), read, target, imageFile, progress);
}

bool IsRawWriteTarget(const std::string& device,
                      const std::vector<platform::RemovableDisk>& disks) {
    const QString real = QFileInfo(QString::fromStdString(device)).canonicalFilePath();
    if (real.isEmpty()) return false;
    return std::any_of(disks.begin(), disks.end(), [&](const platform::RemovableDisk& disk) {
        return QString::fromStdString(disk.device) == real;
    });
}

bool DiskSizeNeedsConfirmation(uint64_t megabytes) {
    return megabytes == 0 || megabytes > 8000;
}

std::string DiskSizeQuestion(const std::string& diskText) {
    return "磁盘容量大于8G或者为0,确定sd卡使用的是" + diskText + "号磁盘吗?";
}

std::string DiskSizeMessage(uint64_t megabytes) {
    return "磁盘容量：" + std::to_string(megabytes) + "MB";
}

std::string RawWriteConfirmation(const std::string& device, uint64_t megabytes) {
    return "确定把脱机数据写入 " + device + " (" + std::to_string(megabytes) +
           "MB) 吗? 该磁盘上的数据将被覆盖。";
}

ExportResult CopyToUdisk(const std::string& source, const std::string& folder) {
    if (const std::optional<ExportResult> refused = UdiskRefusal(folder)) return *refused;
    QFile in;
    if (const std::string refused = platform::OpenRegularFile(source, in); !refused.empty())
        return Failed(kExportFailed,
                      platform::FileErrorMessage(platform::FileAction::Open, source, refused));
    if (in.size() > kMaxOfflineDataBytes) return {false, core::TooLargeError(source).message, 0};
    qint64 copied = 0;
    // Copied in pieces: memory stays one piece whatever the data's size.
    const auto copy = [&](QIODevice& out) {
        for (;;) {
            const QByteArray piece = in.read(kCopyPiece);
            if (piece.isEmpty()) return in.error() == QFileDevice::NoError;
            copied += piece.size();
            if (copied > kMaxOfflineDataBytes || out.write(piece) != piece.size()) return false;
        }
    };
    auto written = core::WriteFileAtomically(UdiskFile(folder), copy);
    if (!written.ok()) return Failed(kExportFailed, written.failure().message);
    return {true, kExportWritten, static_cast<uint32_t>(copied / kSector), written.value().Take()};
}

ExportResult CopyToUdisk(const BuiltData& source, const std::string& folder) {
    if (const std::optional<ExportResult> refused = UdiskRefusal(folder)) return *refused;
    const uint64_t length = source.file ? source.file->Size() : 0;
    if (length == 0) return {false, kNoOfflineData, 0, {}};
    if (length > static_cast<uint64_t>(kMaxOfflineDataBytes))
        return {false, core::TooLargeError(source.name).message, 0};
    std::string readFailure;
    // Copied in pieces: memory stays one piece whatever the data's size.
    const auto copy = [&](QIODevice& out) {
        QByteArray piece;
        for (uint64_t offset = 0; offset < length; offset += static_cast<uint64_t>(piece.size())) {
            piece.resize(static_cast<qsizetype>(
                std::min<uint64_t>(static_cast<uint64_t>(kCopyPiece), length - offset)));
            errno = 0;
            if (!source.file->ReadAt(offset, piece.data(), static_cast<size_t>(piece.size()))) {
                readFailure = HeldReadFailure(source.name, errno);
                return false;
            }
            if (out.write(piece) != piece.size()) return false;
        }
        return true;
    };
    auto written = core::WriteFileAtomically(UdiskFile(folder), copy);
    if (!written.ok())
        return Failed(kExportFailed, readFailure.empty() ? written.failure().message : readFailure);
    return {true, kExportWritten, static_cast<uint32_t>(length / kSector), written.value().Take()};
}

int WeekdayDigit(const std::string& weekday) {
    static const char* const kDays[] = {"日", "一", "二", "三", "四", "五", "六"};
    for (int i = 0; i < 7; ++i)
        if (weekday == kDays[i]) return i + 1;
    return 0;
}

std::string TimeFileText(const ClockTexts& texts) {
    std::string text;
    for (size_t i = 0; i < 6; ++i) text += texts[i] + "-";
    if (const int digit = WeekdayDigit(texts[6])) text += std::to_string(digit);
    return text;
}

ClockTexts ClockTextsOf(const QDateTime& time) {
    // Qt counts Monday 1 .. Sunday 7, whatever the locale.
    static const char* const kDays[] = {"一", "二", "三", "四", "五", "六", "日"};
    const auto part = [&](const char* format) { return time.toString(format).toStdString(); };
    return {part("yyyy"),
            part("MM"),
            part("dd"),
            part("HH"),
            part("mm"),
            part("ss"),
            kDays[time.date().dayOfWeek() - 1]};
}

ExportResult WriteTimeFile(const std::string& folder, const std::string& text) {
    // No folder chosen: the verdict itself asks for one.
    if (folder.empty()) return {false, kTimeFileNotCreated, 0, {}};
    if (const std::string refused = FolderRefusal(folder); !refused.empty())
        return Failed(kTimeFileNotCreated, refused);
    const QString path = QDir(QString::fromStdString(folder)).filePath(kTimeFileName);
    auto written = core::WriteFileAtomically(path.toStdString(), QByteArray::fromStdString(text));
    if (!written.ok()) return Failed(kTimeFileNotCreated, written.failure().message);
    return {true, kTimeFileWritten, 0, written.value().Take()};
}

}  // namespace cardlink
