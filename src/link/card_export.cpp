#include "link/card_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/file_io.h"
#include "platform/regular_file.h"

namespace cardlink {

namespace {

constexpr uint32_t kSector = 512;

// The largest offline data file: the build counts its sectors in 32 bits
// (SectorsWritten), so no data it writes is larger.
constexpr qint64 kMaxOfflineDataBytes = qint64{INT32_MAX} * kSector;
constexpr qint64 kCopyPiece = qint64{1} << 20;

// A file descriptor closed with its owner.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now; false when the close reported an error (data not written).
    bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

  private:
    int fd_;
};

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

bool WriteFileSynced(const QString& path, const QByteArray& bytes) {
    return core::WriteFileAtomically(path.toStdString(), bytes).ok();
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
    QFile in(QString::fromStdString(source));
    if (!in.open(QIODevice::ReadOnly)) return {false, kCardImageFailed, 0};
    const auto length = static_cast<uint64_t>(in.size());
    if (length == 0) return {false, kNoOfflineData, 0};
    // Only what the write is for is opened: a disk, or a regular image file
    // (or a new one). Anything else at the name is never opened, and a FIFO
    // or terminal put there since is refused without waiting on it.
    struct stat facts {};
    if (::stat(target.c_str(), &facts) == 0 && !IsImageTarget(facts, imageFile))
        return {false, kCardImageFailed, 0};
    const int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (imageFile ? O_CREAT : 0);
    Descriptor disk(::open(target.c_str(), flags, 0644));
    if (!disk.valid()) return {false, kCardImageFailed, 0};
    if (::fstat(disk.get(), &facts) != 0 || !IsImageTarget(facts, imageFile))
        return {false, kCardImageFailed, 0};
    if (const int open = ::fcntl(disk.get(), F_GETFL); open >= 0)
        ::fcntl(disk.get(), F_SETFL, open & ~O_NONBLOCK);
    const std::vector<RawWriteStep> steps = PlanCardImageWrite(length);
    if (progress) progress(static_cast<uint32_t>(length / kSector), 0);
    uint32_t written = 0;
    for (const RawWriteStep& step : steps) {
        const QByteArray chunk = in.read(step.bytes);
        if (chunk.size() != static_cast<qsizetype>(step.bytes) ||
            !WriteAll(disk.get(), chunk.constData(), step.bytes, step.diskOffset))
            return {false, kCardImageFailed, written};
        written = step.sectorsAfter;
        if (progress) progress(static_cast<uint32_t>(length / kSector), written);
    }
    // Reported done only once the medium holds the data.
    if (::fsync(disk.get()) != 0 || !disk.Close()) return {false, kCardImageFailed, written};
    return {true, kCardImageWritten, written};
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
    QFile in;
    if (folder.empty() || !QFileInfo(QString::fromStdString(folder)).isDir() ||
        !platform::OpenRegularFile(source, in).empty())
        return {false, kExportFailed, 0};
    if (in.size() > kMaxOfflineDataBytes) return {false, core::TooLargeError(source).message, 0};
    const QString target = QDir(QString::fromStdString(folder)).filePath(kUdiskFileName);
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
    if (!core::WriteFileAtomically(target.toStdString(), copy).ok())
        return {false, kExportFailed, 0};
    return {true, kExportWritten, static_cast<uint32_t>(copied / kSector)};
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
    if (folder.empty() || !QFileInfo(QString::fromStdString(folder)).isDir())
        return {false, kTimeFileNotCreated, 0};
    const QString path = QDir(QString::fromStdString(folder)).filePath(kTimeFileName);
    if (!WriteFileSynced(path, QByteArray::fromStdString(text)))
        return {false, kTimeFileNotCreated, 0};
    return {true, kTimeFileWritten, 0};
}

}  // namespace cardlink
