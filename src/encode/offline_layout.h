#pragma once
// Byte layouts of the offline data file's sectors: the screen header, the
// program descriptor, the window descriptor, the page header and the clock
// block table. Each is a plain value with a writer into sector bytes and a
// reader back (the checker and the tests read what the build wrote).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "encode/code_tables.h"
#include "encode/sector_sink.h"
#include "encode/serialize_layout.h"

namespace encode {

// File sector s is card sector s + 3840.
inline constexpr uint32_t kCardSectorOffset = 3840;
inline constexpr std::size_t kHeaderBytes = 1024;
inline constexpr uint32_t kHeaderSectors = 2;

using HeaderBytes = std::array<uint8_t, kHeaderBytes>;

void PutU16(std::span<uint8_t> bytes, std::size_t at, uint16_t value);
void PutU32(std::span<uint8_t> bytes, std::size_t at, uint32_t value);
uint16_t GetU16(std::span<const uint8_t> bytes, std::size_t at);
uint32_t GetU32(std::span<const uint8_t> bytes, std::size_t at);

// The screen header as the file is created: the card settings block of the
// screen with what the file does not carry cleared (program count, first free
// sector, storage size, gateway and DNS), then a zero second sector.
HeaderBytes ScreenHeaderFromSettings(std::span<const uint8_t, kSectorSize> settingsBlock);

// Header bytes the finished file rewrites from a settings block of the current
// record: 24 (offline frame rate), 82 (refresh), 87-115 (brightness and power
// schedule); 83-86 become 0. Writes into the first header sector.
void CopyHeaderRuntimeBytes(std::span<const uint8_t, kSectorSize> settingsBlock,
                            std::span<uint8_t> headerSector);

struct ProgramDescriptor {
    uint16_t playSeconds = 0;  // 0: play until the content is done
    uint32_t firstCardSector = 0;
    uint32_t sectorCount = 0;
    std::array<uint32_t, 4> windowCardSectors{};  // 0: no such window
    uint8_t borderStyle = 0;
    uint8_t borderSpeed = 0;
    uint8_t clearFirst = 0;
    uint8_t timed = 0;
    uint8_t byDate = 0;
    uint8_t year = 0, month = 0, day = 0;
    uint8_t byWeekday = 0;
    uint8_t weekday = 0;  // 7 (Sunday) is written as 0
    uint8_t byTime = 0;
    uint8_t startHour = 0, startMinute = 0, endHour = 0, endMinute = 0;
};
inline constexpr std::size_t kProgramDescriptorBytes = 41;
void WriteProgramDescriptor(const ProgramDescriptor& d, std::span<uint8_t> at);
ProgramDescriptor ReadProgramDescriptor(std::span<const uint8_t> at);

struct PageHeader {
    uint8_t background = 0;
    uint8_t effect = 0;
    uint8_t speed = 0;
    int32_t staySeconds = 0;
    uint16_t tailWidth = 0;  // single-line text pages only
};

Sector PageHeaderSector(const PageHeader& h);

struct ClockBlockTable {
    std::array<uint32_t, 12> starts{};  // card sectors
    std::array<uint8_t, 9> flags{};
};
inline constexpr std::size_t kClockBlockTableBytes = 57;
// Entry 0 is firstCardSector; each next entry adds the sector count of the
// block before (0 for a block that was not written).
ClockBlockTable MakeClockBlockTable(uint32_t firstCardSector,
                                    const std::array<int32_t, 12>& blockSectors,
                                    const std::array<uint8_t, 9>& flags);
void WriteClockBlockTable(const ClockBlockTable& t, std::span<uint8_t> at);
ClockBlockTable ReadClockBlockTable(std::span<const uint8_t> at);

enum class WindowKindByte : uint8_t { Plain = 0, Clock = 1, DynamicData = 3 };

struct WindowDescriptor {
    std::vector<uint16_t> columnBounds;  // from byte 2, at most 30 words
    std::vector<uint8_t> rowMasks;       // from byte 62, at most 16
    uint8_t kind = 0;
    uint8_t height = 0;
    uint16_t width = 0;
    uint32_t stripWidth = 0;  // dynamic data only
    uint16_t digitWidth = 0;  // dynamic data only
};
inline constexpr std::size_t kWindowDataSectorsAt = 79;
inline constexpr std::size_t kWindowPagesAt = 83;
inline constexpr std::size_t kWindowClockTableAt = 87;
Sector WindowDescriptorSector(const WindowDescriptor& d);

// Column bounds of a window (bytes 2-61): x, x + w and y on the newer cards;
// x and x + w on the older ones without a fold; the fold list with one.
std::vector<uint16_t> ColumnBounds(bool olderModel, const std::string& fold, int x, int w, int y);

// Row-mask bytes of a window from the red plane of the mask picture (white
// screen, black window): G bytes on the newer cards, by scan and fold on the
// older ones. None where the layout carries no mask.
std::vector<uint8_t> RowMaskBytes(bool olderModel, const std::string& scan, const std::string& fold,
                                  int bandHeight, int x, const PagePlanes& maskPlanes);

}  // namespace encode
