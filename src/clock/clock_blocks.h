#pragma once
// The steps every clock block shares: the working screen bitmap and its
// planes, the header sector, the packing of an encoded image into data
// sectors and the counting after every sector. The sink counts the sectors
// of the whole file (SectorsWritten) and tells its progress hook after each
// one, which is how the progress dialog's total follows. A failed write stops the
// compilation: every step returns false from then on and Error() holds the
// sink's message.

#include <cstdint>
#include <string>
#include <vector>

#include "clock/clock_format.h"
#include "core/clock_layout.h"
#include "encode/sector_sink.h"
#include "platform/bitmap.h"

namespace clocks {

// A block's rectangle on the screen, clipped to it.
struct BlockRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool Empty() const { return w <= 0; }
    bool operator==(const BlockRect&) const = default;
};

// Clips (x, y, w, h) to a screen of width x height; the width and height
// of a rectangle that lies outside become 0.
BlockRect ClipToScreen(int x, int y, int w, int h, int width, int height);

// The column bounds of a header: the whole chain, or (folded screen-wide
// field and hand blocks) e_0 and e_last alone.
enum class BoundsForm { Chain, Ends };

// Where the band-row masks come from.
enum class MaskSource { Planes, None, AllOnes };

struct HeaderSpec {
    BlockRect rect;  // column bounds and the sector count
    BoundsForm bounds = BoundsForm::Chain;
    MaskSource masks = MaskSource::Planes;
    int maskColumn = 0;  // the screen column whose plane bytes are the masks
    uint8_t colour = 0;  // byte 80
};

// Column-bound entries of a block in a format (u16 each, at most 30).
std::vector<uint16_t> ClockColumnBounds(const ClockFormat& format, const BlockRect& rect,
                                        BoundsForm form);
// e_0 and e_last of a folded block: its first byte in row-part 0 and one
// past its last byte in the last row-part.
int FirstRunByte(const ClockFormat& format, const BlockRect& rect);
int RunEnd(const ClockFormat& format, const BlockRect& rect);
// Data sectors per image written into a header (0 where the layout has none).
uint32_t SectorsPerImage(const ClockFormat& format, const BlockRect& rect);

class ClockBlockWriter {
  public:
    ClockBlockWriter(const ClockFormat& format, encode::SectorSink& sink,
                     core::ClockLayout& layout);

    const ClockFormat& Format() const { return format_; }
    core::ClockLayout& Layout() { return layout_; }
    platform::Bitmap& Screen() { return screen_; }
    const std::vector<uint8_t>& RedPlane() const { return red_; }
    const std::vector<uint8_t>& GreenPlane() const { return green_; }

    // Encodes the whole working bitmap into the planes (cleared first).
    void EncodeBitPlanes();
    // The header image: the screen white, the rectangle black, encoded.
    void EncodeMaskImage(const BlockRect& rect);

    bool WriteBlockHeader(int block, const HeaderSpec& spec);
    bool PackBlockImage(int block, const BlockRect& rect, bool packsGreen);
    bool CountClockSector(int block, const encode::Sector& sector);

    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

  private:
    uint8_t PlaneByte(const std::vector<uint8_t>& plane, long index) const;
    void PackUnfolded(const BlockRect& rect, bool green, int bandRows);
    void PackFoldedColumns(const BlockRect& rect, bool green);
    void PackFoldedRuns(const BlockRect& rect, bool green);
    void Put(uint8_t byte);

    ClockFormat format_;
    encode::SectorSink& sink_;
    core::ClockLayout& layout_;
    platform::Bitmap screen_;
    std::vector<uint8_t> red_;
    std::vector<uint8_t> green_;
    std::string error_;
    // Packing state of the image being written.
    encode::Sector buffer_{};
    std::size_t fill_ = 0;
    int packBlock_ = 0;
};

}  // namespace clocks
