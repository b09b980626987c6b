/*
 * Builds a program's border run for one screen. ScreenFormat first supplies a plane layout. The
 * pattern's size then goes in bytes 110 and 111 and its row masks from byte 112, followed by
 * corner, side and mitre pictures. Each picture is drawn at screen width, encoded into red and
 * green planes by one reused BorderPictures, and read back by band row and column through
 * RunWriter. Each Encode replaces the planes, so every Put step reads only its own picture.
 * WriteBorderData then hands the finished run to a sink, one sector at a time.
 */
#include "encode/border_data.h"

#include <QPainter>
#include <QPolygon>
#include <vector>

#include "core/border_styles.h"
#include "encode/plane_encoder.h"
#include "encode/plane_layout.h"
#include "encode/screen_format.h"
#include "encode/serialize_layout.h"
#include "platform/bitmap.h"

namespace encode {
namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// Pattern cell colours: black, red, green (half intensity, still lit), yellow.
constexpr std::array<uint32_t, 4> kCellColours = {0x000000, 0x0000FF, 0x008000, 0x00FFFF};

class BorderPictures {
  public:
    // dual_ comes from SerializesDualColour(screen.MS) and decides whether Green reads the green
    // plane at all.
    BorderPictures(const core::Scrn& screen, const PlaneLayout& layout)
        : width_(screen.w),
          height_(screen.h),
          layout_(layout),
          dual_(SerializesDualColour(screen.MS)) {}

    // Encodes a picture; the planes are then read by PlaneByte.
    void Encode(const platform::Bitmap& picture) {
        // PlaneSize depends only on the width, so the side picture, taller or shorter than the
        // screen, gets planes the same size as the others.
        const auto size = static_cast<std::size_t>(layout_.PlaneSize(picture.Width()));
        red_.assign(size, 0);
        green_.assign(size, 0);
        EncodePlanes(picture, layout_, red_, green_);
    }

    // Byte (band row j, column k) of a plane; band rows past G read as 0.
    uint8_t Red(int j, int k) const { return PlaneByte(red_, j, k); }
    // In a single-colour mode every green byte reads 0, so the run keeps zeros where green bytes
    // stand.
    uint8_t Green(int j, int k) const { return dual_ ? PlaneByte(green_, j, k) : uint8_t{0}; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BandHeight() const { return layout_.bandHeight; }

  private:
    uint8_t PlaneByte(const std::vector<uint8_t>& plane, int j, int k) const {
        if (j >= layout_.bandHeight || k < 0 || k >= width_) return 0;
        // The plane is row-major by band row: with width 64, j = 2 and k = 5 give index 133.
        const auto at = static_cast<std::size_t>(j) * static_cast<std::size_t>(width_) +
                        static_cast<std::size_t>(k);
        return at < plane.size() ? plane[at] : uint8_t{0};
    }

    int width_;
    int height_;
    PlaneLayout layout_;
    bool dual_;
    std::vector<uint8_t> red_;
    std::vector<uint8_t> green_;
};

void FillRect(platform::Bitmap& picture, int left, int top, int right, int bottom, uint32_t c) {
    // Clamped to the picture, and empty when right ≤ left or bottom ≤ top, as with a pattern of 0
    // rows.
    for (int y = std::max(top, 0); y < std::min(bottom, picture.Height()); ++y)
        for (int x = std::max(left, 0); x < std::min(right, picture.Width()); ++x)
            picture.SetPixel(x, y, c);
}

void SetCell(platform::Bitmap& picture, int x, int y, uint8_t cell) {
    // Only cells 0 to 3 have a colour; any other value, like a cell off the picture, leaves the
    // pixel as it was.
    if (cell >= kCellColours.size()) return;  // other values draw nothing
    if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height()) return;
    picture.SetPixel(x, y, kCellColours[cell]);
}

uint8_t Cell(const core::Prgrm& p, int column, int row) {
    return p.rim_data[static_cast<std::size_t>(core::RimIndex(column, row))];
}

class RunWriter {
  public:
    // Zeroes the whole run once; Put then writes in order from kBorderDataStart, one byte per
    // call.
    explicit RunWriter(BorderRun& run) : run_(run) { run_.fill(0); }
    void Put(uint8_t b) { run_[at_++] = b; }

  private:
    BorderRun& run_;
    std::size_t at_ = kBorderDataStart;
};

// The pattern as the card takes it: at most 24 columns, and as many rows as
// the border is thick on the screen's model (none on a fixed-style model,
// whose card draws its own border).
struct CardPattern {
    int columns = 0;
    int rows = 0;
};

CardPattern CardPatternOf(const core::Prgrm& p, const core::Scrn& screen) {
    return {core::PatternColumns(p), core::BorderThickness(p, screen)};
}

void PutRowMasks(const CardPattern& pattern, BorderPictures& pics, BorderRun& run) {
    platform::Bitmap mask(pics.Width(), pics.Height());
    mask.Fill(kWhite);
    // The pattern's rectangle is blacked out at the top-left and the bottom-left of a white
    // picture.
    FillRect(mask, 0, 0, pattern.columns, pattern.rows, kBlack);
    FillRect(mask, 0, pics.Height() - pattern.rows, pattern.columns, pics.Height(), kBlack);
    pics.Encode(mask);
    // Only column 0's red byte of at most 16 band rows is kept, landing in bytes 112 to 127.
    for (int i = 0; i < std::min(pics.BandHeight(), 16); ++i)
        run[112 + static_cast<std::size_t>(i)] = pics.Red(i, 0);
}

void PutCorners(const core::Prgrm& p, const CardPattern& pattern, BorderPictures& pics,
                RunWriter& out) {
    platform::Bitmap corner(pics.Width(), pics.Height());
    corner.Fill(kBlack);
    const int w = pattern.columns;
    const int h = pattern.rows;
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j) {
            SetCell(corner, i, j, Cell(p, i, j));
            // The bottom copy is the top one turned half a turn: cell (i, j) also goes to (w−1−i,
            // height−1−j).
            SetCell(corner, w - 1 - i, pics.Height() - 1 - j, Cell(p, i, j));
        }
    pics.Encode(corner);
    // Sixteen band rows by 24 columns, red then green for each column: 768 bytes.
    for (int j = 0; j < 16; ++j)
        for (int k = 0; k < 24; ++k) {
            out.Put(pics.Red(j, k));
            out.Put(pics.Green(j, k));
        }
}

void PutSides(const core::Prgrm& p, const CardPattern& pattern, BorderPictures& pics,
              RunWriter& out) {
    // Eight bands long: with a band height of 16 the side picture is 128 rows.
    const int length = 8 * pics.BandHeight();
    platform::Bitmap side(pics.Width(), length);
    side.Fill(kBlack);
    const int w = pattern.columns;
    const int h = pattern.rows;
    // A pattern without columns has nothing to repeat along the sides.
    if (w > 0)
        for (int l = 0; l < h; ++l)
            for (int i = 0; i < length; ++i) {
                // The pattern's columns repeat along the side: with w = 3, i = 4 uses column 1.
                const uint8_t cell = Cell(p, i % w, l);
                // The left side is drawn from its bottom up, the right side from its top down.
                SetCell(side, l, length - 1 - i, cell);
                SetCell(side, pics.Width() - 1 - l, i, cell);
            }
    pics.Encode(side);
    // Only the eight columns at each edge are kept: 2 × 16 × 8 red-green pairs, 512 bytes.
    for (int from : {0, pics.Width() - 8})
        for (int j = 0; j < 16; ++j)
            for (int k = from; k < from + 8; ++k) {
                out.Put(pics.Red(j, k));
                out.Put(pics.Green(j, k));
            }
}

void PutMitre(BorderPictures& pics, RunWriter& out) {
    platform::Bitmap mitre(pics.Width(), pics.Height());
    mitre.Fill(kWhite);
    const int w = pics.Width();
    const int h = pics.Height();
    {
        // The painter has its own block so that it finishes painting, on destruction, before
        // Encode reads the bitmap.
        QPainter painter(&mitre.Image());
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::black);
        // A black polygon from each corner in to points 8 pixels from both edges, leaving the rest
        // white.
        const QPolygon polygon({{0, 0},
                                {8, 8},
                                {8, h - 9},
                                {0, h - 1},
                                {w - 1, h - 1},
                                {w - 9, h - 9},
                                {w - 9, 8},
                                {w - 1, 0}});
        painter.drawPolygon(polygon);
    }
    pics.Encode(mitre);
    // Red bytes only, eight columns at each edge: 256 bytes.
    for (int from : {0, w - 8})
        for (int j = 0; j < 16; ++j)
            for (int k = from; k < from + 8; ++k) out.Put(pics.Red(j, k));
}

}  // namespace

bool BuildBorderRun(const core::Prgrm& program, const core::Scrn& screen, BorderRun& run) {
    const ScreenFormatCheck format =
        ScreenFormat({screen.Type, screen.MS, screen.SM, screen.ZL, screen.w, screen.h});
    if (!format.ok || !format.layout) return false;
    BorderPictures pics(screen, *format.layout);
    // The writer zeroes the run, so it must exist before bytes 110 to 127 are set, or they would
    // be erased.
    RunWriter out(run);
    const CardPattern pattern = CardPatternOf(program, screen);
    run[110] = static_cast<uint8_t>(pattern.columns);
    run[111] = static_cast<uint8_t>(pattern.rows);
    PutRowMasks(pattern, pics, run);
    PutCorners(program, pattern, pics, out);
    PutSides(program, pattern, pics, out);
    PutMitre(pics, out);
    return true;
}

bool WriteBorderData(const core::Prgrm& program, const core::Scrn& screen, SectorSink& sink) {
    BorderRun run{};
    if (!BuildBorderRun(program, screen, run)) return false;
    // The run goes out in kBorderRunSectors pieces of kSectorSize bytes; the first append the sink
    // refuses ends the write with false.
    for (uint32_t s = 0; s < kBorderRunSectors; ++s)
        if (!sink.Append(
                std::span<const uint8_t, kSectorSize>(run.data() + s * kSectorSize, kSectorSize)))
            return false;
    return true;
}

}  // namespace encode
