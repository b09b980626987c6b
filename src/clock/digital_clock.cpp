/*
 * Builds the blocks of a digital clock on the writer's screen-sized working bitmap. First comes a
 * background block from the window's picture, with each shown field's rectangle blacked out. Then
 * each shown field gets a block holding one image for every value the field can show. For each
 * block, the mask is encoded from its rectangle and the header is written before the bitmap is
 * painted, encoded to bit planes and packed. Any false from the writer stops the rest. Field
 * order, block numbers and part flags all follow the ClockField index, from year to second.
 */
#include "clock/digital_clock.h"

#include <algorithm>

#include "encode/window_frame.h"
#include "platform/canvas.h"

namespace clocks {

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kYellow = 0x00FFFF;  // 0x00BBGGRR

// Pointers to the show-flag members, in ClockField order, so FieldShown can read a field's flag by
// index.
const std::string core::Shiz::*const kShowFlags[core::kClockFieldCount] = {
    &core::Shiz::gouc_n, &core::Shiz::gouc_y, &core::Shiz::gouc_r, &core::Shiz::gouc_xq,
    &core::Shiz::gouc_s, &core::Shiz::gouc_f, &core::Shiz::gouc_m};

// First value and number of values of each field, year .. second.
struct ValueRange {
    int first;
    int count;
};
// Worked through FieldTexts: month {1, 12} gives "01".."12", hour {0, 24} gives "00".."23", year
// {9, 10} gives "09".."18".
constexpr ValueRange kRanges[core::kClockFieldCount] = {{9, 10}, {1, 12}, {1, 31}, {1, 7},
                                                        {0, 24}, {0, 60}, {0, 60}};

std::string TwoDigits(int value) {
    // Only values below 10 get the leading zero; larger values are written as they are.
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// Copies the window's picture into its rectangle of the screen, pixel for
// pixel; what the picture lacks stays black.
void CopyWindowPicture(platform::Bitmap& screen, const platform::Bitmap& picture,
                       const core::Neir& window) {
    if (picture.IsEmpty()) return;
    // The copy covers the smaller of the window and the picture in each direction, clipped to the
    // screen, so rows past the picture's end stay black.
    const BlockRect to =
        ClipToScreen(window.x, window.y, std::min(window.w, picture.Width()),
                     std::min(window.h, picture.Height()), screen.Width(), screen.Height());
    for (int y = to.y; y < to.y + to.h; ++y) {
        const auto from = picture.Row(y - window.y);
        auto into = screen.Row(y);
        // When clipping moves the left edge right of window.x, this offset skips that many picture
        // pixels, at 3 bytes each.
        const auto sx = static_cast<std::size_t>(to.x - window.x) * 3;
        std::copy_n(from.begin() + static_cast<long>(sx), static_cast<std::size_t>(to.w) * 3,
                    into.begin() + static_cast<long>(to.x) * 3);
    }
}

void FillScreenRect(platform::Bitmap& screen, const BlockRect& r, uint32_t colour) {
    platform::Canvas canvas(screen);
    // The canvas takes left, top, right, bottom, so the right and bottom edges are the origin plus
    // the size.
    canvas.FillRect({r.x, r.y, r.x + r.w, r.y + r.h}, colour);
}

platform::FontSpec GlyphFont(const core::Shiz& clock, int fontSize) {
    platform::FontSpec font;
    font.name = clock.zit;
    font.size = fontSize;
    font.bold = clock.b != 0;
    font.italic = clock.i != 0;
    font.underline = clock.u != 0;
    font.color = kYellow;  // whatever `yans` holds: the header carries the colour
    return font;
}

}  // namespace

std::vector<std::string> FieldTexts(core::ClockField field) {
    if (field == core::kFieldWeek) return {"日", "一", "二", "三", "四", "五", "六"};
    const ValueRange range = kRanges[field];
    std::vector<std::string> texts;
    for (int n = 0; n < range.count; ++n) texts.push_back(TwoDigits(range.first + n));
    return texts;
}

bool FieldShown(const core::Shiz& clock, core::ClockField field) {
    return clock.*kShowFlags[field] == "y";
}

BlockRect FieldBlockRect(const ClockFormat& format, const core::Neir& window,
                         const core::ClockRect& field) {
    return ClipToScreen(window.x + field.x, window.y + field.y, field.w, field.h, format.width,
                        format.height);
}

bool ClearsBeforeValue(const ClockFormat& format, core::ClockField field, std::size_t n) {
    // Image 0 of every field starts from a cleared bitmap.
    if (n == 0) return true;
    return !format.ScreenWide() && field != core::kFieldWeek;
}

bool WriteBackgroundBlock(ClockBlockWriter& writer, const core::Neir& window,
                          const core::Shiz& clock, const platform::Bitmap& picture) {
    const ClockFormat& format = writer.Format();
    core::ClockLayout& layout = writer.Layout();
    // The digital-part flag is set even when the header write fails below.
    layout.partFlags[core::kFlagDigital] = 1;
    const BlockRect rect =
        ClipToScreen(window.x, window.y, window.w, window.h, format.width, format.height);
    writer.EncodeMaskImage(rect);
    const HeaderSpec header{rect, BoundsForm::Chain, MaskSource::Planes, rect.x,
                            ClockColourCode(clock.yans)};
    if (!writer.WriteBlockHeader(core::kBlockDigitalBackground, header)) return false;

    platform::Bitmap& screen = writer.Screen();
    // The bitmap is cleared to black before the picture is copied, so whatever the picture does
    // not cover is black.
    screen.Fill(kBlack);
    CopyWindowPicture(screen, picture, window);
    for (int f = 0; f < core::kClockFieldCount; ++f) {
        const auto field = static_cast<core::ClockField>(f);
        if (!FieldShown(clock, field)) continue;
        // Each shown field's rectangle is blacked out in the background image, because the field's
        // own block draws that area.
        FillScreenRect(screen, FieldBlockRect(format, window, layout.fieldRects[f]), kBlack);
    }
    encode::PaintScreenWindowBorder(window, screen);
    writer.EncodeBitPlanes();
    // The per-window folded layouts of the older cards carry red only.
    const bool green = !format.folded || format.ScreenWide();
    return writer.PackBlockImage(core::kBlockDigitalBackground, rect, green);
}

bool CompileClockFields(ClockBlockWriter& writer, const core::Neir& window, const core::Shiz& clock,
                        int fontSize) {
    const ClockFormat& format = writer.Format();
    core::ClockLayout& layout = writer.Layout();
    platform::Bitmap& screen = writer.Screen();
    const platform::FontSpec font = GlyphFont(clock, fontSize);
    // Only the screen-wide folded format uses end bounds with no mask planes in the field headers.
    const bool runsOnly = format.ScreenWide() && format.folded;
    for (int f = 0; f < core::kClockFieldCount; ++f) {
        const auto field = static_cast<core::ClockField>(f);
        if (!FieldShown(clock, field)) continue;
        const int block = core::kBlockYear + f;
        // A field's block and part flag are its index offset from the year's, e.g. the minute
        // (index 5) is kBlockYear + 5.
        layout.partFlags[static_cast<std::size_t>(core::kFlagYear + f)] = 1;
        const core::ClockRect& place = layout.fieldRects[f];
        const BlockRect rect = FieldBlockRect(format, window, place);
        writer.EncodeMaskImage(rect);
        const HeaderSpec header{rect, runsOnly ? BoundsForm::Ends : BoundsForm::Chain,
                                runsOnly ? MaskSource::None : MaskSource::Planes, rect.x,
                                ClockColourCode(clock.yans)};
        if (!writer.WriteBlockHeader(block, header)) return false;

        const std::vector<std::string> texts = FieldTexts(field);
        for (std::size_t n = 0; n < texts.size(); ++n) {
            // Without a clear, a value is drawn over the one before it, as ClearsBeforeValue
            // decides.
            if (ClearsBeforeValue(format, field, n)) screen.Fill(kBlack);
            platform::Canvas canvas(screen);
            canvas.SetFont(font);
            canvas.SetBrush(kBlack);
            // Text is drawn at the field's place on the screen: the window's position plus the
            // field's rectangle from the layout.
            canvas.TextOut(window.x + place.x, window.y + place.y, texts[n]);
            writer.EncodeBitPlanes();
            // Each value is packed as its own image, in FieldTexts order, and never with the green
            // plane.
            if (!writer.PackBlockImage(block, rect, false)) return false;
        }
    }
    return true;
}

}  // namespace clocks
