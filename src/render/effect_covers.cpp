// Effects with straight edges: the whole page at once, covers from an edge,
// blinds, opening from the centre, closing from the sides, and the moves that
// scroll the old picture out while the page follows.
#include <algorithm>
#include <cstring>
#include <vector>

#include "render/effect_branches.h"

namespace render {

namespace {

constexpr int kSlat = 20;  // width of a blind's slat

// Scrolls the image by d pixels towards `side`, in place; what scrolls in
// keeps the pixels that were there.
void Scroll(platform::Bitmap& image, int side, int d) {
    const int w = image.Width();
    const int h = image.Height();
    // A distance of zero or less leaves the image as it is.
    if (d <= 0) return;
    switch (side) {
        case kTop:
            // Scrolling up copies rows top-down and scrolling down copies them bottom-up, so each
            // source row is read before it is overwritten. The d rows at the edge being scrolled
            // away from keep their old pixels.
            for (int y = 0; y + d < h; ++y)
                std::memcpy(image.Row(y).data(), image.Row(y + d).data(), w * 3);
            break;
        case kBottom:
            for (int y = h - 1; y - d >= 0; --y)
                std::memcpy(image.Row(y).data(), image.Row(y - d).data(), w * 3);
            break;
        case kLeft:
            // Columns overlap within a row, hence memmove. A distance of the full width or more
            // leaves every row unchanged.
            if (d >= w) return;
            for (int y = 0; y < h; ++y) {
                uint8_t* row = image.Row(y).data();
                std::memmove(row, row + d * 3, static_cast<size_t>(w - d) * 3);
            }
            break;
        default:
            if (d >= w) return;
            for (int y = 0; y < h; ++y) {
                uint8_t* row = image.Row(y).data();
                std::memmove(row + d * 3, row, static_cast<size_t>(w - d) * 3);
            }
    }
}

}  // namespace

bool WholePage(const EffectStep& step, int) {
    CopyWholePage(step);
    return true;
}

bool EdgeCover(const EffectStep& s, int side) {
    const int W = s.W(), H = s.H(), p = s.p, g = s.g;
    switch (side) {
        case kLeft:
            // For left, the band walks leftward from the right edge. For example, W 100, p 30, g
            // 10 copies columns 70 to 79.
            CopyBand(s, {W - p, 0, W - p + g, H});
            return p >= W;
        case kRight:
            // For right, the band walks rightward from the left edge. For example, p 30, g 10
            // copies columns 20 to 29.
            CopyBand(s, {p - g, 0, p, H});
            return p >= W;
        case kTop:
            CopyBand(s, {0, H - p, W, H - p + g});
            return p >= H;
        default:
            CopyBand(s, {0, p - g, W, p});
            return p >= H;
    }
}

bool Blinds(const EffectStep& s, int vertical) {
    const int W = s.W(), H = s.H(), p = s.p, g = s.g;
    if (vertical != 0) {
        // Each slat starts every kSlat rows and is filled from its top edge down to p+g rows in. A
        // longer band only copies page rows that the next slat copies too.
        for (int y0 = 0; y0 < H; y0 += kSlat) CopyBand(s, {0, y0, W, y0 + p + g});
    } else {
        // For example, the slat at column 40 with p 5 and g 3 copies columns 45 to 47.
        for (int x0 = 0; x0 < W; x0 += kSlat) CopyBand(s, {x0 + p, 0, x0 + p + g, H});
    }
    // Completion depends only on the slat width, not on the window size.
    return p >= kSlat;
}

bool SplitOpen(const EffectStep& s, int vertical) {
    const int W = s.W(), H = s.H(), p = s.p, g = s.g;
    if (vertical != 0) {
        // The second band's bottom lies above its top, so CopyBand flips it to grow upward from
        // the middle. For example, H 60, p 10, g 5 copies rows 30 to 44 and 15 to 29.
        CopyBand(s, {0, H / 2, W, H / 2 + p + g});
        CopyBand(s, {0, H / 2, W, H / 2 - p - g});
        return H / 2 + p + g >= H;
    }
    CopyBand(s, {W / 2, 0, W / 2 + p + g, H});
    CopyBand(s, {W / 2, 0, W / 2 - p - g, H});
    return W / 2 + p + g >= W;
}

bool CloseIn(const EffectStep& s, int vertical) {
    const int W = s.W(), H = s.H(), p = s.p, g = s.g;
    if (vertical != 0) {
        // Two bands, each one row wider than g, close in from opposite edges. The effect ends once
        // p passes half the extent; for example, H 41 ends at p 21.
        CopyBand(s, {0, p, W, p + g + 1});
        CopyBand(s, {0, H - p - g - 1, W, H - p});
        return p >= H / 2 + 1;
    }
    CopyBand(s, {p, 0, p + g + 1, H});
    CopyBand(s, {W - p - g - 1, 0, W - p, H});
    return p >= W / 2 + 1;
}

bool Move(const EffectStep& s, int side) {
    const int W = s.W(), H = s.H(), p = s.p;
    const bool upDown = side == kTop || side == kBottom;
    const int extent = upDown ? H : W;
    // The step is cut to what remains of the extent, so the last step lands exactly. For example,
    // extent 100, p 95, g 10 scrolls by 5; the result is never negative.
    const int g = std::max(p + s.g >= extent ? extent - p : s.g, 0);
    Scroll(s.image, side, g);
    // Adding the inset leaves the page shifted by moveInset once it is complete.
    const int n = p + g + s.moveInset;  // page rows or columns that have entered
    platform::Rect from, to;
    switch (side) {
        case kTop:
            // The page's first n rows fill the window's last n rows, following the old picture as
            // it scrolls up; the other sides mirror this.
            from = {0, 0, W, n}, to = {0, H - n, W, H};
            break;
        case kBottom:
            from = {0, H - n, W, H}, to = {0, 0, W, n};
            break;
        case kLeft:
            from = {0, 0, n, H}, to = {W - n, 0, W, H};
            break;
        default:
            from = {W - n, 0, W, H}, to = {0, 0, n, H};
    }
    CopyPageRect(s, to, from);
    return p + g >= extent;
}

}  // namespace render
