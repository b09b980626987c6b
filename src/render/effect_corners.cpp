// Effects from a corner: a diagonal band sliding along the diagonal, a growing
// corner rectangle, and the page sliding in diagonally.
#include "render/effect_branches.h"

namespace render {

bool DiagonalCover(const EffectStep& s, int corner) {
    const int W = s.W(), H = s.H(), p = s.p, g = s.g;
    // Start column of row 0 and its change per row; bands to the right of x
    // for the left corners, to the left of x for the right corners.
    int x = 0, dx = 0;
    bool bandRight = true;
    switch (corner) {
        case kTopLeft:
            x = p, dx = -1;
            break;
        case kTopRight:
            x = W - p, dx = 1, bandRight = false;
            break;
        case kBottomLeft:
            x = p - H, dx = 1;
            break;
        default:
            x = W + H - p, dx = -1, bandRight = false;
    }
    // Rows past the image bottom copy nothing; the walk stops where the band
    // leaves the image sideways, as the first row is always drawn.
    for (int y = 0; y < H; ++y, x += dx) {
        if (y > 0 && (dx < 0 ? x < 0 : x > W)) break;
        if (bandRight)
            CopyBand(s, {x, y, x + g, y + 1});
        else
            CopyBand(s, {x - g, y, x, y + 1});
    }
    return p >= W + H;
}

bool RightAngleCover(const EffectStep& s, int corner) {
    const int W = s.W(), H = s.H(), p = s.p;
    const bool wide = H <= W;
    const int d = wide ? W - H : H - W;
    const int across = wide ? p + d : p;  // width of the corner rectangle
    const int down = wide ? p : p + d;    // its height
    const bool left = corner == kTopLeft || corner == kBottomLeft;
    const bool top = corner == kTopLeft || corner == kTopRight;
    CopyBand(s, {left ? 0 : W - across, top ? 0 : H - down, left ? across : W, top ? down : H});
    return p >= W || p >= H;
}

bool CornerMove(const EffectStep& s, int corner) {
    const int W = s.W(), H = s.H(), p = s.p;
    const bool wide = H <= W;
    const int d = wide ? W - H : H - W;
    int g = s.g;
    if (wide && p + g >= H) g = H - p;
    if (!wide && p + g >= W) g = W - p;
    const int t = p + g;
    const int across = wide ? t + d : t;
    const int down = wide ? t : t + d;
    // The page's opposite corner enters at the named corner of the window.
    const bool left = corner == kTopLeft || corner == kBottomLeft;
    const bool top = corner == kTopLeft || corner == kTopRight;
    const platform::Rect from{left ? W - across : 0, top ? H - down : 0, left ? W : across,
                              top ? H : down};
    const platform::Rect to{left ? 0 : W - across, top ? 0 : H - down, left ? across : W,
                            top ? down : H};
    CopyPageRect(s, to, from);
    return t >= W || t >= H;
}

}  // namespace render
