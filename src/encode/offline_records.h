#pragma once
// The offline data file's sectors from the document records: the screen
// header from the card settings block, program descriptors, page headers of
// each kind of page, window descriptors and clock block tables, and the
// patches that finish a program-mode file.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock_layout.h"
#include "core/picture_store.h"
#include "core/play_store.h"
#include "core/result.h"
#include "core/screen_records.h"
#include "core/window_records.h"
#include "encode/offline_data_file.h"
#include "encode/offline_layout.h"

namespace encode {

// A decimal text as the records keep numbers (play and stay times); none when
// it is not a number.
std::optional<int32_t> DecimalValue(std::string_view text);

// The header sector's bytes; fails with the settings block's reason.
core::Result<HeaderBytes> ScreenHeaderOf(const core::Scrn& screen);

// Program-mode completion: size, frame rate, refresh, brightness and power
// schedule from the current record, and the program count. False when the
// settings block cannot be built or the sink fails.
bool FinishProgramModeHeader(OfflineDataFile& file, const core::Scrn& screen,
                             uint32_t programCount);

// The descriptor of a compiled program at the sectors the build gave it,
// naming up to four windows by the file sectors of their descriptors. A play
// time that is no number plays for 0 seconds, as 等待节目播完 does.
ProgramDescriptor ProgramDescriptorOf(const core::Prgrm& program, const core::SectorSpan& sectors,
                                      std::string_view model,
                                      const std::array<uint32_t, 4>& windowFileSectors);

// Page headers: an item page (picture-text, text, table, single-line text),
// a static-text page and an animation frame. A stay text that is no number
// stays 0 seconds.
PageHeader ItemPageHeader(std::string_view bj, std::string_view tj, std::string_view sd,
                          std::string_view tl, uint16_t tailWidth = 0);
PageHeader StaticTextPageHeader(std::string_view bj);
PageHeader AnimationFramePageHeader(std::string_view tl);

// The window's descriptor with its kind, and for the dynamic-data window the
// width of its rendered strip (in `pictures`) and of "0" in its font.
WindowDescriptor WindowDescriptorOf(const core::Scrn& screen, const core::Neir& window,
                                    const core::PictureStore& pictures);

// Arbitrary-partition completion: header bytes 20-115 with the screen's clock
// block table, whose first block starts at the card sector given.
bool FinishPartitionHeader(OfflineDataFile& file, const core::Scrn& screen,
                           const core::ClockLayout& clocks, uint32_t firstClockCardSector);

// Whether a file of this size fits the card's storage (sd_size, kilobytes as
// decimal text) behind the 3840 sectors before the offline data; none when
// the storage text is no number.
std::optional<bool> FitsCardStorage(std::string_view sdSize, uint64_t fileBytes);
// The storage, in whole kilobytes, that a file of this size needs on the card.
uint64_t NeededCardKilobytes(uint64_t fileBytes);

// A clock window's table: entry 0 is the card sector after its descriptor.
ClockBlockTable ClockBlockTableOf(const core::ClockLayout& layout, uint32_t firstCardSector);

}  // namespace encode
