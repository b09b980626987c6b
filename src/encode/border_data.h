#pragma once
// The flowing border of a program as card data: four sectors at the head of
// the program's run. The card gets the pattern already in its plane format,
// as three pictures (the corners, the sides and a mitre mask), plus the row
// masks of the border's top and bottom strips.
//
// Run layout (bytes from the start of the first sector; the rest is 0):
//   0-40    the program descriptor, patched in when the build is done
//   110,111 pattern width and thickness
//   112..   G row-mask bytes, band row i at column 0 of the mask picture
//   128-895 corner picture: band rows 0-15 x columns 0-23, red then green
//   896-1151, 1152-1407  side picture, columns 0-7, then W-8..W-1, red, green
//   1408-1535, 1536-1663 mitre picture, the same columns, red only
// 1536 data bytes from byte 128: the last of the four sectors is zero from
// its byte 128 on.

#include <array>
#include <cstdint>
#include <string>

#include "core/screen_records.h"
#include "encode/sector_sink.h"

namespace encode {

inline constexpr uint32_t kBorderRunSectors = 4;
inline constexpr std::size_t kBorderDataStart = 128;
inline constexpr std::size_t kBorderDataBytes = 1536;

using BorderRun = std::array<uint8_t, kBorderRunSectors * kSectorSize>;

// The four sectors of a program's border; false when the screen cannot be
// encoded (no layout for its scan and fold, a width the layout cannot take).
bool BuildBorderRun(const core::Prgrm& program, const core::Scrn& screen, BorderRun& run);

// Appends the four sectors. False (nothing appended) when the screen has no
// layout; a failing sink is reported through the sink.
bool WriteBorderData(const core::Prgrm& program, const core::Scrn& screen, SectorSink& sink);

}  // namespace encode
