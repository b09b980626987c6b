// Shapes growing from the centre or closing in from the edges: rectangles,
// diamonds, crosses and ellipses. The diamonds and ellipses are worked out
// row by row as runs of columns, the pixels a white (or black) polygon or
// ellipse painted on the image would cover, and each row is then copied,
// combined or blacked out run by run.
#include <cmath>
#include <cstdlib>

#include "render/effect_branches.h"

namespace render {

namespace {

constexpr uint32_t kBlack = 0x000000;

// Distance from the window centre to a corner.
double CornerRadius(int w, int h) {
    const double xm = w * 0.5, ym = h * 0.5;
    return std::sqrt(xm * xm + ym * ym);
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

// What the growing shapes leave: white painted inside, then the page
// combined in (AND), so the page shows inside and the image keeps outside
// only what the page has too.
constexpr ShapeCover kShowInside{Cover::Page, Cover::PageAnd, Cover::White, Cover::Keep};

// The runs of a diamond with its four corners at the given distances left,
// up, right and down of the centre (cx, cy): the pixels (x, y) on or inside
// its outline, as a polygon through those corners covers them.
std::span<const platform::RowRun> DiamondRuns(std::vector<platform::RowRun>& runs, int rows,
                                              platform::Point centre, int left, int up, int right,
                                              int down) {
    runs.assign(static_cast<size_t>(rows), {});
    for (int y = 0; y < rows; ++y) {
        const int dy = std::abs(y - centre.y);
        const int half = y < centre.y ? up : down;
        if (dy > half) continue;
        // |dx| * half + dy * side <= side * half on either side.
        const auto across = [&](int side) { return half == 0 ? side : side * (half - dy) / half; };
        runs[static_cast<size_t>(y)] = {centre.x - across(left), centre.x + across(right) + 1};
    }
    return runs;
}

// The runs of Canvas::Ellipse(bounds), a run for each image row.
std::span<const platform::RowRun> EllipseRuns(const EffectStep& s, const platform::Rect& bounds) {
    s.scratch.runs.resize(static_cast<size_t>(s.H()));
    platform::EllipseRuns(bounds, s.scratch.runs);
    return s.scratch.runs;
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
    const int r = std::abs(size);  // a polygon through one point covers nothing
    if (r > 0)
        CoverShape(s, DiamondRuns(s.scratch.runs, H, {W / 2, H / 2}, r, r, r, r), kShowInside);
    else
        CombinePage(s);
    return size >= 1.4 * CornerRadius(W, H);
}

bool DiamondIn(const EffectStep& s, int) {
    const int W = s.W(), H = s.H(), size = s.p + s.g;
    const double reach = 1.4 * CornerRadius(W, H) - size;
    const bool complete = size >= 1.4 * CornerRadius(W, H);
    if (complete) {
        CopyWholePage(s);
        return true;
    }
    // The black diamond's corners, at whole pixels.
    const int left = static_cast<int>(W / 2 - reach), up = static_cast<int>(H / 2 - reach);
    const int right = static_cast<int>(W / 2 + reach), down = static_cast<int>(H / 2 + reach);
    const platform::Point centre{W / 2, H / 2};
    CoverShape(s,
               DiamondRuns(s.scratch.runs, H, centre, centre.x - left, centre.y - up,
                           right - centre.x, down - centre.y),
               {Cover::Black, Cover::Page, Cover::Black, Cover::Keep});
    return false;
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
    CoverShape(s, EllipseRuns(s, bounds), kShowInside);
    return platform::EllipticRegionContains(bounds, 0, 0);
}

bool CircleIn(const EffectStep& s, int) {
    const int W = s.W(), H = s.H(), p = s.p;
    // The smallest margin k whose ellipse around the window holds its corner.
    int k = 0;
    while (k < W + H && !platform::EllipticRegionContains({-k, -k, W + k, H + k}, 0, 0)) ++k;
    const bool complete = p >= k + W / 2 || p >= k + H / 2;
    const platform::Rect bounds{p - k, p - k, W + k - p, H + k - p};
    // White everywhere, a black ellipse, then the page combined in (AND).
    constexpr ShapeCover kHideInside{Cover::Black, Cover::Page, Cover::Black, Cover::White};
    // Complete: no ellipse, the page all over.
    CoverShape(s, EllipseRuns(s, complete ? platform::Rect{} : bounds), kHideInside);
    return complete;
}

}  // namespace render
