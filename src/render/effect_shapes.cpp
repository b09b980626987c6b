// Shapes growing from the centre or closing in from the edges: rectangles,
// diamonds, crosses and ellipses. The diamonds and ellipses are drawn white
// (or black) on the image through the canvas and the page is combined in.
#include <cmath>

#include "render/effect_branches.h"

namespace render {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// Distance from the window centre to a corner.
double CornerRadius(int w, int h) {
    const double xm = w * 0.5, ym = h * 0.5;
    return std::sqrt(xm * xm + ym * ym);
}

void Fill(platform::Canvas& canvas, uint32_t colour) {
    canvas.SetPen(colour, 1);
    canvas.SetBrush(colour);
}

// The rectangle around the centre that grows by `size` on each side,
// keeping the window's aspect; complete once it spans the width.
platform::Rect CentredRect(int W, int H, int size, bool* complete) {
    const bool wide = H <= W;
    const int d = wide ? (W - H) / 2 : (H - W) / 2;
    const int across = wide ? size + d : size;
    const int down = wide ? size : size + d;
    *complete = W / 2 + across >= W;
    return {W / 2 - across, H / 2 - down, W / 2 + across, H / 2 + down};
}

}  // namespace

bool RectangleOut(const EffectStep& s, int) {
    bool complete = false;
    CopyBand(s, CentredRect(s.W(), s.H(), s.p + s.g, &complete));
    return complete;
}

bool RectangleIn(const EffectStep& s, int) {
    const int W = s.W(), H = s.H(), size = s.p + s.g;
    CopyWholePage(s);
    const bool complete = 2 * s.p >= W || 2 * s.p >= H;
    if (!complete) platform::Canvas(s.image).FillRect({size, size, W - size, H - size}, kBlack);
    return complete;
}

bool DiamondOut(const EffectStep& s, int) {
    const int W = s.W(), H = s.H(), size = s.p + s.g;
    platform::Canvas canvas(s.image);
    Fill(canvas, kWhite);
    const platform::Point corners[4] = {
        {W / 2 - size, H / 2}, {W / 2, H / 2 - size}, {W / 2 + size, H / 2}, {W / 2, H / 2 + size}};
    canvas.Polygon(corners);
    CombinePage(s);
    return size >= 1.4 * CornerRadius(W, H);
}

bool DiamondIn(const EffectStep& s, int) {
    const int W = s.W(), H = s.H(), size = s.p + s.g;
    const double reach = 1.4 * CornerRadius(W, H) - size;
    CopyWholePage(s);
    const bool complete = size >= 1.4 * CornerRadius(W, H);
    if (!complete) {
        platform::Canvas canvas(s.image);
        Fill(canvas, kBlack);
        const platform::Point corners[4] = {{static_cast<int>(W / 2 - reach), H / 2},
                                            {W / 2, static_cast<int>(H / 2 - reach)},
                                            {static_cast<int>(W / 2 + reach), H / 2},
                                            {W / 2, static_cast<int>(H / 2 + reach)}};
        canvas.Polygon(corners);
    }
    return complete;
}

bool CrossOut(const EffectStep& s, int) {
    const int W = s.W(), H = s.H(), size = s.p + s.g;
    CopyBand(s, {0, H / 2 - size, W, H / 2 + size});
    CopyBand(s, {W / 2 - size, 0, W / 2 + size, H});
    return size >= W / 2 || size >= H / 2;
}

bool CrossIn(const EffectStep& s, int) {
    const int W = s.W(), H = s.H(), size = s.p + s.g;
    const bool wide = H <= W;
    const int d = wide ? (W - H) / 2 : (H - W) / 2;
    const int across = wide ? size + d : size;
    const int down = wide ? size : size + d;
    CopyBand(s, {0, 0, across, down});
    CopyBand(s, {0, H - down, across, H});
    CopyBand(s, {W - across, 0, W, down});
    CopyBand(s, {W - across, H - down, W, H});
    return size >= W / 2 + 1 || size >= H / 2 + 1;
}

bool CircleOut(const EffectStep& s, int) {
    const int W = s.W(), H = s.H(), size = s.p + s.g;
    const double xm = W / 2, ym = H / 2;
    const bool wide = H <= W;
    const double e = wide ? (W - H) * 0.5 : (H - W) * 0.5;
    const double ex = wide ? e + size : size;
    const double ey = wide ? size : e + size;
    const platform::Rect bounds{static_cast<int>(xm - ex), static_cast<int>(ym - ey),
                                static_cast<int>(xm + ex), static_cast<int>(ym + ey)};
    platform::Canvas canvas(s.image);
    Fill(canvas, kWhite);
    canvas.Ellipse(bounds);
    CombinePage(s);
    return platform::EllipticRegionContains(bounds, 0, 0);
}

bool CircleIn(const EffectStep& s, int) {
    const int W = s.W(), H = s.H(), p = s.p;
    // The smallest margin k whose ellipse around the window holds its corner.
    int k = 0;
    while (k < W + H && !platform::EllipticRegionContains({-k, -k, W + k, H + k}, 0, 0)) ++k;
    platform::Canvas canvas(s.image);
    canvas.FillRect({0, 0, W, H}, kWhite);
    const bool complete = p >= k + W / 2 || p >= k + H / 2;
    if (!complete) {
        Fill(canvas, kBlack);
        canvas.Ellipse({p - k, p - k, W + k - p, H + k - p});
    }
    CombinePage(s);
    return complete;
}

}  // namespace render
