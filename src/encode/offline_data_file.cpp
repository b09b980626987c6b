/*
 * Writes the screen header into an empty sink, then rewrites in place the fields that only a
 * finished build knows. Each patch builds its bytes in a zeroed scratch array laid out at file
 * offsets and hands one or more byte ranges to the sink. The target sectors must therefore already
 * be appended.
 */
#include "encode/offline_data_file.h"

#include <array>

namespace encode {

bool OfflineDataFile::WriteHeader(const HeaderBytes& header) {
    // The header must be file sectors 0 and 1, so any earlier append makes this fail.
    if (sink_.SectorsWritten() != 0) return false;
    const std::span<const uint8_t> bytes(header);
    return sink_.Append(bytes.first<kSectorSize>()) && sink_.Append(bytes.last<kSectorSize>());
}

bool OfflineDataFile::PatchProgramModeHeader(std::span<const uint8_t, kSectorSize> settingsBlock,
                                             uint32_t programCount) {
    std::array<uint8_t, 116> head{};
    PutU32(head, 12, programCount);
    // SectorsWritten is the file's end, so call this after the last append: 50 sectors written
    // gives card sector 3890.
    PutU32(head, 20, CardSector(SectorsWritten()));
    CopyHeaderRuntimeBytes(settingsBlock, head);
    // 12-15 and 20-24, then 82-115; 25-81 stay as written (zero).
    return PatchAt(12, std::span<const uint8_t>(head).subspan(12, 4)) &&
           PatchAt(20, std::span<const uint8_t>(head).subspan(20, 5)) &&
           PatchAt(82, std::span<const uint8_t>(head).subspan(82, 34));
}

bool OfflineDataFile::PatchPartitionHeader(std::span<const uint8_t, kSectorSize> settingsBlock,
                                           uint32_t firstClockCardSector,
                                           const ClockBlockTable& clocks) {
    std::array<uint8_t, 116> head{};
    PutU32(head, 20, firstClockCardSector);
    CopyHeaderRuntimeBytes(settingsBlock, head);
    WriteClockBlockTable(clocks, std::span<uint8_t>(head).subspan(25, kClockBlockTableBytes));
    // One 96-byte patch covers 20-115, with the 57-byte clock table filling 25-81; bytes 12-15
    // stay as written.
    return PatchAt(20, std::span<const uint8_t>(head).subspan(20, 96));
}

bool OfflineDataFile::PatchProgramDescriptor(uint32_t programFileSector,
                                             const ProgramDescriptor& d) {
    std::array<uint8_t, kProgramDescriptorBytes> bytes{};
    WriteProgramDescriptor(d, bytes);
    // Widened first so that sector times sector size cannot overflow 32 bits.
    return PatchAt(uint64_t{programFileSector} * kSectorSize, bytes);
}

bool OfflineDataFile::PatchWindowCounts(uint32_t windowFileSector, uint32_t dataSectors,
                                        uint32_t pages) {
    std::array<uint8_t, 8> bytes{};
    PutU32(bytes, 0, dataSectors);
    PutU32(bytes, 4, pages);
    return PatchAt(uint64_t{windowFileSector} * kSectorSize + kWindowDataSectorsAt, bytes);
}

bool OfflineDataFile::PatchWindowClockTable(uint32_t windowFileSector,
                                            const ClockBlockTable& clocks) {
    std::array<uint8_t, kClockBlockTableBytes> bytes{};
    WriteClockBlockTable(clocks, bytes);
    return PatchAt(uint64_t{windowFileSector} * kSectorSize + kWindowClockTableAt, bytes);
}

}  // namespace encode
