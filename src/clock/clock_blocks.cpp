/*
 * Builds the clock blocks' sectors: one header sector per block, then the data sectors of each
 * packed image, appended to the sink while the layout counts them per block. The writer keeps a
 * screen-sized working bitmap and its encoded red and green planes. Header masks and every image
 * are read from those planes, so the caller encodes before writing. Packing walks the planes in
 * one of three orders chosen by the format and buffers the bytes into sectors, zero-padding the
 * last one. The first failed append records an error, after which every step returns false.
 */
#include "clock/clock_blocks.h"

#include <algorithm>
#include <cstring>

#include "encode/offline_layout.h"
#include "encode/plane_encoder.h"

namespace clocks {

namespace {

// Header sector layout: up to 30 u16 bounds from byte 0, up to 16 mask bytes from byte 60, the u32
// sector count at byte 76 and the colour at byte 80.
constexpr std::size_t kBoundsAt = 0;
constexpr std::size_t kMaxBounds = 30;
constexpr std::size_t kMasksAt = 60;
constexpr std::size_t kMaxMasks = 16;
constexpr std::size_t kCountAt = 76;
constexpr std::size_t kColourAt = 80;

// Rounds up to 512-byte sectors: 513 bytes gives 2, while 0 or less gives 0.
uint32_t CeilSectors(long bytes) {
    if (bytes <= 0) return 0;
    return static_cast<uint32_t>((bytes + 511) / 512);
}

}  // namespace

// Clamping the far edge to at least the near one keeps sizes non-negative. E.g. on a 64-wide
// screen, x -5, w 20 gives x 0, w 15, and x 70 gives x 64, w 0; a negative w or h counts as 0.
BlockRect ClipToScreen(int x, int y, int w, int h, int width, int height) {
    const int left = std::clamp(x, 0, width);
    const int top = std::clamp(y, 0, height);
    const int right = std::clamp(x + std::max(w, 0), left, width);
    const int bottom = std::clamp(y + std::max(h, 0), top, height);
    return {left, top, right - left, bottom - top};
}

int FirstRunByte(const ClockFormat& f, const BlockRect& rect) {
    return f.FoldedByte(rect.x);
}

int RunEnd(const ClockFormat& f, const BlockRect& rect) {
    // An empty block's run ends where it starts.
    if (rect.Empty()) return FirstRunByte(f, rect);
    // One past the last column's byte in the last row-part. E.g. C 8, P 2, x 10, w 4:
    // FoldedByte(13) = 21, plus 8 plus 1 gives 30, so with FirstRunByte 18 the run is bytes 18 to
    // 29.
    return f.FoldedByte(rect.x + rect.w - 1) + (f.rowParts - 1) * f.columnGroup + 1;
}

std::vector<uint16_t> ClockColumnBounds(const ClockFormat& f, const BlockRect& rect,
                                        BoundsForm form) {
    auto word = [](int v) { return static_cast<uint16_t>(v); };
    // Unfolded bounds are just the first column and one past the last.
    if (!f.folded) return {word(rect.x), word(rect.x + rect.w)};
    if (form == BoundsForm::Ends) return {word(FirstRunByte(f, rect)), word(RunEnd(f, rect))};
    const int c = f.columnGroup;
    const int p = f.rowParts;
    const int m0 = f.FoldedByte(rect.x);
    const int g0 = f.GroupStart(rect.x);
    std::vector<uint16_t> words;
    // For each row-part k, the first half gives the group start (only for k > 0) and the block's
    // first byte, so P row-parts give 2P - 1 words. E.g. C 8, P 2, x 10, w 4 gives 18, 24, 26.
    for (int k = 0; k < p; ++k) {
        if (k > 0) words.push_back(word(g0 + k * c));
        words.push_back(word(m0 + k * c));
    }
    // The second half marks the block's end in each row-part: its last byte
    // in the per-window compiler, one past it in the screen-wide one. An
    // empty block ends where it starts.
    const int last = rect.x + rect.w - 1;
    const bool onePast = f.ScreenWide() || rect.Empty();
    // The same example's second half is 21, 24, 29 per window or 22, 24, 30 screen-wide. An empty
    // block writes m0 - 1 plus one, which is m0 again.
    const int m1 = rect.Empty() ? m0 - 1 : f.FoldedByte(last);
    const int g1 = rect.Empty() ? g0 : f.GroupStart(last);
    for (int k = 0; k < p; ++k) {
        if (k > 0) words.push_back(word(g1 + k * c));
        words.push_back(word(m1 + k * c + (onePast ? 1 : 0)));
    }
    return words;
}

uint32_t SectorsPerImage(const ClockFormat& f, const BlockRect& rect) {
    if (!f.HasMasksAndCount()) return 0;
    // Per-window layouts count band rows times the block's width, e.g. w 40 and G 16 give 640
    // bytes, 2 sectors. Screen-wide unfolded layouts count scan rows instead; screen-wide folded
    // ones count the run's length per scan row.
    if (!f.ScreenWide()) return CeilSectors(static_cast<long>(rect.w) * f.bandRows);
    if (!f.folded) return CeilSectors(static_cast<long>(rect.w) * f.scanRows);
    return CeilSectors(static_cast<long>(RunEnd(f, rect) - FirstRunByte(f, rect)) * f.scanRows);
}

ClockBlockWriter::ClockBlockWriter(const ClockFormat& format, encode::SectorSink& sink,
                                   core::ClockLayout& layout)
    : format_(format),
      sink_(sink),
      layout_(layout),
      screen_(format.width, format.height),
      red_(static_cast<std::size_t>(format.planes.PlaneSize(format.width)), 0),
      green_(format.planes.writeGreen ? red_.size() : 0, 0) {}

void ClockBlockWriter::EncodeBitPlanes() {
    std::fill(red_.begin(), red_.end(), 0);
    std::fill(green_.begin(), green_.end(), 0);
    encode::EncodePlanes(screen_, format_.planes, red_, green_);
}

void ClockBlockWriter::EncodeMaskImage(const BlockRect& rect) {
    // Outside the rectangle is white and inside is black; headers with Planes masks read them from
    // the red plane of this image.
    screen_.Fill(0xFFFFFF);
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        auto row = screen_.Row(y);
        std::fill(row.begin() + rect.x * 3, row.begin() + (rect.x + rect.w) * 3, 0);
    }
    EncodeBitPlanes();
}

uint8_t ClockBlockWriter::PlaneByte(const std::vector<uint8_t>& plane, long index) const {
    // The formats keep every read inside the plane; a byte outside reads 0.
    if (index < 0 || static_cast<std::size_t>(index) >= plane.size()) return 0;
    return plane[static_cast<std::size_t>(index)];
}

bool ClockBlockWriter::WriteBlockHeader(int block, const HeaderSpec& spec) {
    if (Failed()) return false;
    encode::Sector sector{};
    const auto bounds = ClockColumnBounds(format_, spec.rect, spec.bounds);
    for (std::size_t i = 0; i < std::min(bounds.size(), kMaxBounds); ++i)
        encode::PutU16(sector, kBoundsAt + 2 * i, bounds[i]);
    // At most 16 mask bytes fit between byte 60 and the count at byte 76.
    const auto masks = static_cast<std::size_t>(std::min<int>(format_.MaskBytes(), kMaxMasks));
    if (spec.masks == MaskSource::AllOnes) {
        std::fill_n(sector.begin() + kMasksAt, masks, 0xFF);
    } else if (spec.masks == MaskSource::Planes) {
        const long w = format_.width;
        // Clamped to a real column, so a window that starts off the screen still reads its masks.
        const int column = std::clamp(spec.maskColumn, 0, std::max(format_.width - 1, 0));
        if (!format_.folded) {
            for (std::size_t r = 0; r < masks; ++r)
                sector[kMasksAt + r] = PlaneByte(red_, static_cast<long>(r) * w + column);
        } else {
            const int p = format_.rowParts;
            const int m0 = format_.FoldedByte(column);
            for (std::size_t i = 0; i < masks; ++i) {
                // Folded, mask i reads band row i / P, row-part i % P, and each band row spans P x
                // W bytes. E.g. P 2, C 8, column 10: m0 is 18, and mask 3 reads byte 2W + 18 + 8.
                const long r = static_cast<long>(i) / p;
                const long j = static_cast<long>(i) % p;
                sector[kMasksAt + i] = PlaneByte(red_, r * p * w + m0 + j * format_.columnGroup);
            }
        }
    }
    // The count is written for every format; SectorsPerImage gives 0 where the layout has none.
    encode::PutU32(sector, kCountAt, SectorsPerImage(format_, spec.rect));
    sector[kColourAt] = spec.colour;
    return CountClockSector(block, sector);
}

bool ClockBlockWriter::CountClockSector(int block, const encode::Sector& sector) {
    if (Failed()) return false;
    if (!sink_.Append(sector)) {
        // Keeps the sink's message, or a fixed one if the sink gave none; a non-empty error_ is
        // what Failed() tests.
        error_ = sink_.Error().empty() ? std::string(encode::kWriteFailedMessage) : sink_.Error();
        return false;
    }
    ++layout_.sectorsTotal;
    // at() throws for a block number outside the layout's per-block table.
    ++layout_.blockSectors.at(static_cast<std::size_t>(block));
    return true;
}

void ClockBlockWriter::Put(uint8_t byte) {
    // A full buffer becomes a sector of the block being packed; a failed append is left in error_
    // for the packing loops to notice.
    buffer_[fill_++] = byte;
    if (fill_ == encode::kSectorSize) {
        CountClockSector(packBlock_, buffer_);
        fill_ = 0;
    }
}

bool ClockBlockWriter::PackBlockImage(int block, const BlockRect& rect, bool packsGreen) {
    if (Failed()) return false;
    buffer_.fill(0);
    fill_ = 0;
    packBlock_ = block;
    // Green is packed only when asked for, when the format is dual-colour and when the green plane
    // exists.
    const bool green = packsGreen && format_.dualColour && !green_.empty();
    // An empty rectangle packs nothing, so its image adds no data sectors.
    if (!rect.Empty()) {
        if (!format_.folded)
            PackUnfolded(rect, green, format_.PackedBandRows());
        else if (format_.ScreenWide())
            PackFoldedRuns(rect, green);
        else
            PackFoldedColumns(rect, green);
    }
    // The last partial sector is zero-padded, so the next image starts on a fresh sector.
    if (fill_ > 0 && !Failed()) {
        std::fill(buffer_.begin() + static_cast<long>(fill_), buffer_.end(), 0);
        CountClockSector(block, buffer_);
        fill_ = 0;
    }
    return !Failed();
}

void ClockBlockWriter::PackUnfolded(const BlockRect& rect, bool green, int bandRows) {
    const long w = format_.width;
    // Band row by band row, each column's red byte is followed by its green byte when packing
    // green.
    for (long r = 0; r < bandRows && !Failed(); ++r) {
        for (long c = rect.x; c < rect.x + rect.w; ++c) {
            Put(PlaneByte(red_, r * w + c));
            if (green) Put(PlaneByte(green_, r * w + c));
        }
    }
}

void ClockBlockWriter::PackFoldedColumns(const BlockRect& rect, bool green) {
    const long w = format_.width;
    const int p = format_.rowParts;
    const int cg = format_.columnGroup;
    for (long r = 0; r < format_.scanRows && !Failed(); ++r) {
        // Each scan row of a folded plane spans P x W bytes; each column gives its P row-part
        // bytes, C apart.
        const long row = r * p * w;
        for (int c = rect.x; c < rect.x + rect.w; ++c) {
            const long m = format_.FoldedByte(c);
            for (int j = 0; j < p; ++j) Put(PlaneByte(red_, row + m + j * cg));
            // Green follows the column's red bytes, row-part by row-part.
            if (green)
                for (int j = 0; j < p; ++j) Put(PlaneByte(green_, row + m + j * cg));
        }
    }
}

void ClockBlockWriter::PackFoldedRuns(const BlockRect& rect, bool green) {
    const long w = format_.width;
    const int p = format_.rowParts;
    const long first = FirstRunByte(format_, rect);
    const long end = RunEnd(format_, rect);
    for (long r = 0; r < format_.scanRows && !Failed(); ++r) {
        const long row = r * p * w;
        // Each scan row packs one contiguous run from e_0 to e_last that covers every row-part,
        // with red and green interleaved byte by byte.
        for (long i = first; i < end; ++i) {
            Put(PlaneByte(red_, row + i));
            if (green) Put(PlaneByte(green_, row + i));
        }
    }
}

}  // namespace clocks
