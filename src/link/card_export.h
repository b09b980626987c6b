#pragma once
// The offline data file taken to a card without a network link: copied to a
// U-disk as "ledqmt.bin", written raw onto an SD card from card sector 3840
// on, and the small clock file "time.txt" the newer cards read.

#include <QDateTime>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/read_only_file.h"
#include "platform/removable_media.h"

namespace cardlink {

inline constexpr char kExportWritten[] = "写入成功!";
inline constexpr char kExportFailed[] = "写入失败!";
inline constexpr char kCardImageWritten[] = "写入成功！";
inline constexpr char kCardImageFailed[] = "写入失败！";
inline constexpr char kTimeFileNotCreated[] = "创建文件失败,请选择盘符!";
inline constexpr char kTimeFileWritten[] = "时间写入成功!";
inline constexpr char kNoOfflineData[] = "没有产生过脱机数据，请点播放按钮！";
inline constexpr char kChooseSdDisk[] = "选择sd卡所使用的磁盘号";
inline constexpr char kNotRawWriteTarget[] = "只能写入没有挂载任何分区的可移动整个磁盘";
inline constexpr char kUdiskFileName[] = "ledqmt.bin";
inline constexpr char kTimeFileName[] = "time.txt";

// File byte 0 lands on disk byte 3840 x 512, where the card's sector numbers
// of the offline data start.
inline constexpr uint64_t kCardImageOffset = 1966080;
inline constexpr uint32_t kCardImageChunk = 102400;  // 200 sectors

struct ExportResult {
    bool ok = false;
    // Shown at the end; empty for none. A failure says which file or folder
    // failed and why on the lines after the short verdict.
    std::string message;
    uint32_t sectors = 0;
    std::string warning;  // what a written file's save that counted still has to say
};

// The offline data an export takes: the file its own build made, held open,
// so the export copies exactly those bytes whatever takes the file's name
// meanwhile (another copy of the program sharing the data folder builds one
// of the same name), and the name its messages give it. No file: no data.
struct BuiltData {
    std::shared_ptr<const platform::ReadOnlyFile> file;
    std::string name;
};

// One write of the raw SD export.
struct RawWriteStep {
    uint64_t fileOffset = 0;
    uint64_t diskOffset = 0;
    uint32_t bytes = 0;
    uint32_t sectorsAfter = 0;  // SectorsSent once this write is done
    friend bool operator==(const RawWriteStep&, const RawWriteStep&) = default;
};

// Whole 102400-byte chunks, then the remainder.
std::vector<RawWriteStep> PlanCardImageWrite(uint64_t fileLength);

// Writes the file raw to target at kCardImageOffset. The source is opened
// read-only; target is an existing block device, or (imageFile) a regular file
// standing for the card, made when missing and never truncated. progress gets
// the sector total once, then the sectors written after each step. The data
// is flushed to the medium before success is reported.
using ImageProgress = std::function<void(uint32_t total, uint32_t written)>;
ExportResult WriteCardImage(const std::string& source, const std::string& target, bool imageFile,
                            const ImageProgress& progress = {});
// The same from the build's own held file.
ExportResult WriteCardImage(const BuiltData& source, const std::string& target, bool imageFile,
                            const ImageProgress& progress = {});

// Whether device (a path or a link to one) is one of the offered disks: a
// removable whole disk with nothing mounted.
bool IsRawWriteTarget(const std::string& device, const std::vector<platform::RemovableDisk>& disks);

// Whether the chosen disk's size needs the user's confirmation: 0 (not
// readable) or above 8000 MB.
bool DiskSizeNeedsConfirmation(uint64_t megabytes);
std::string DiskSizeQuestion(const std::string& diskText);  // "磁盘容量大于8G或者为0,..."
std::string DiskSizeMessage(uint64_t megabytes);            // "磁盘容量：7800MB"
// The confirmation before a raw write, naming the device and its size.
std::string RawWriteConfirmation(const std::string& device, uint64_t megabytes);

// Copies the offline data file to folder/ledqmt.bin under a temporary name,
// flushed to the medium, then renamed; an existing file is replaced.
ExportResult CopyToUdisk(const std::string& source, const std::string& folder);
// The same from the build's own held file.
ExportResult CopyToUdisk(const BuiltData& source, const std::string& folder);

// The seven clock edits: year, month, day, hour, minute, second, weekday.
using ClockTexts = std::array<std::string, 7>;
inline const ClockTexts kInitialClockTexts{"2011", "10", "19", "12", "28", "00", "日"};

// 日 1, 一 2 .. 六 7; 0 for any other text.
int WeekdayDigit(const std::string& weekday);
// The edit texts as typed, "-" between, the weekday digit (none for another text).
std::string TimeFileText(const ClockTexts& texts);
// The edits as 当前时间 fills them; the weekday from the day's number.
ClockTexts ClockTextsOf(const QDateTime& time);
// folder/time.txt replaced by the text; kTimeFileNotCreated when it cannot be made.
ExportResult WriteTimeFile(const std::string& folder, const std::string& text);

}  // namespace cardlink
