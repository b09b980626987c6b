#pragma once
// The offline data file of one screen, written through a sector sink: the
// screen header first, then whole sectors appended by the compilers and
// serialisers, and at the end the patches that only the finished build
// knows (program count and size in the header, program descriptors, window
// counts, clock block tables).
//
// Program modes (脱机+单色, 脱机+双色), sector by sector:
//   0-1   screen header (the card settings block, then a zero sector)
//   then per program: its run (1 sector, or 4 with a flowing border) with the
//   program descriptor at its start, then per window its descriptor and then
//   by kind: page header + data sectors per page; the dynamic-data strip's
//   data alone; a clock window's blocks; nothing for a countdown.
// Arbitrary-partition modes: header, the composed frames (each plane rounded
// up to 1 KB), then the clock blocks. File sector s is card sector s + 3840.

#include <cstdint>
#include <span>
#include <string>

#include "encode/offline_layout.h"
#include "encode/sector_sink.h"

namespace encode {

class OfflineDataFile {
  public:
    explicit OfflineDataFile(SectorSink& sink) : sink_(sink) {}

    SectorSink& Sink() { return sink_; }
    // File sector of the next sector appended.
    uint32_t SectorsWritten() const { return sink_.SectorsWritten(); }
    static uint32_t CardSector(uint32_t fileSector) { return fileSector + kCardSectorOffset; }
    bool Failed() const { return sink_.Failed(); }
    const std::string& Error() const { return sink_.Error(); }

    // Sectors 0 and 1; the file must still be empty.
    bool WriteHeader(const HeaderBytes& header);
    bool AppendSector(std::span<const uint8_t, kSectorSize> sector) { return sink_.Append(sector); }

    // Program-mode completion: bytes 20-23 the first card sector after the
    // file, 24 and 82-115 from a settings block of the current record, 12-15
    // the program count.
    bool PatchProgramModeHeader(std::span<const uint8_t, kSectorSize> settingsBlock,
                                uint32_t programCount);
    // Arbitrary-partition completion: bytes 20-115 with the clock block table.
    bool PatchPartitionHeader(std::span<const uint8_t, kSectorSize> settingsBlock,
                              uint32_t firstClockCardSector, const ClockBlockTable& clocks);
    bool PatchProgramDescriptor(uint32_t programFileSector, const ProgramDescriptor& d);
    bool PatchWindowCounts(uint32_t windowFileSector, uint32_t dataSectors, uint32_t pages);
    bool PatchWindowClockTable(uint32_t windowFileSector, const ClockBlockTable& clocks);

  private:
    bool PatchAt(uint64_t offset, std::span<const uint8_t> bytes) {
        return sink_.Patch(offset, bytes);
    }

    SectorSink& sink_;
};

}  // namespace encode
