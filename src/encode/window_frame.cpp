/*
 * Paints a window's outline as a solid ring of pixels in a 3-byte-per-pixel bitmap, either onto
 * the screen picture at the window's place or around the edge of a window's own picture.
 * FrameStyleOf turns the outline and colour texts into a width and a packed colour. PaintFrameRing
 * draws the ring as four clipped rectangles. The Paint functions only pick the rectangle and
 * whether blue shows: blue outlines are drawn on the screen but left out of window pictures.
 */
#include "encode/window_frame.h"

#include <algorithm>

#include "core/record_texts.h"

namespace encode {

using namespace core::texts;

namespace {

// Colours are packed as 0xBBGGRR, so kBlue lies in the high byte and kYellow is red plus green.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kBlue = 0xFF0000;

void FillRect(platform::Bitmap& picture, int left, int top, int right, int bottom,
              uint32_t colour) {
    // Clipping to the bitmap keeps a rectangle that lies partly off the picture in bounds; one
    // that lies wholly outside gives an empty loop.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, picture.Width());
    bottom = std::min(bottom, picture.Height());
    // Each pixel takes three bytes in blue, green, red order, unpacked here from the 0xBBGGRR
    // colour.
    const auto b = static_cast<uint8_t>(colour >> 16);
    const auto g = static_cast<uint8_t>(colour >> 8);
    const auto r = static_cast<uint8_t>(colour);
    for (int y = top; y < bottom; ++y) {
        auto row = picture.Row(y);
        for (int x = left; x < right; ++x) {
            const auto at = static_cast<std::size_t>(x) * 3;
            row[at] = b;
            row[at + 1] = g;
            row[at + 2] = r;
        }
    }
}

}  // namespace

FrameStyle FrameStyleOf(const std::string& biank, const std::string& biankColor, bool blueShows) {
    if (biank == kOutlineNone) return {};
    if (biankColor == kColourBlue && !blueShows) return {};
    // Any outline text other than none, single or double gets width 3, and any colour text other
    // than blue, red or green gets yellow.
    const int width = biank == kOutlineSingle ? 1 : biank == kOutlineDouble ? 2 : 3;
    const uint32_t colour = biankColor == kColourBlue    ? kBlue
                            : biankColor == kColourRed   ? kRed
                            : biankColor == kColourGreen ? kGreen
                                                         : kYellow;
    return {width, colour};
}

void PaintFrameRing(platform::Bitmap& picture, int x, int y, int w, int h,
                    const FrameStyle& style) {
    // Each side is clipped to the window, so a ring wider than half the window fills it: n = 3
    // with w = 4 fills columns x to x + 3 on the left and x + 1 to x + 4 on the right.
    if (style.width <= 0 || w <= 0 || h <= 0) return;
    const int n = style.width;
    const int right = x + w;
    const int bottom = y + h;
    FillRect(picture, x, y, right, std::min(y + n, bottom), style.colour);       // top
    FillRect(picture, x, std::max(bottom - n, y), right, bottom, style.colour);  // bottom
    FillRect(picture, x, y, std::min(x + n, right), bottom, style.colour);       // left
    FillRect(picture, std::max(right - n, x), y, right, bottom, style.colour);   // right
}

void PaintScreenWindowFrame(const std::string& biank, const std::string& biankColor, int x, int y,
                            int w, int h, platform::Bitmap& screen) {
    PaintFrameRing(screen, x, y, w, h, FrameStyleOf(biank, biankColor, true));
}

void PaintWindowPictureFrame(const std::string& biank, const std::string& biankColor,
                             platform::Bitmap& picture) {
    // The ring lies just inside the picture's own edges, covering its outermost pixels.
    PaintWindowPictureFrameAt(biank, biankColor, 0, 0, picture.Width(), picture.Height(), picture);
}

void PaintWindowPictureFrameAt(const std::string& biank, const std::string& biankColor, int x,
                               int y, int w, int h, platform::Bitmap& picture) {
    PaintFrameRing(picture, x, y, w, h, FrameStyleOf(biank, biankColor, false));
}

void PaintScreenWindowBorder(const core::Neir& window, platform::Bitmap& screen) {
    PaintScreenWindowFrame(window.Biank, window.BiankColor, window.x, window.y, window.w, window.h,
                           screen);
}

void PaintWindowBitmapBorder(const core::Neir& window, platform::Bitmap& picture) {
    PaintWindowPictureFrame(window.Biank, window.BiankColor, picture);
}

}  // namespace encode
