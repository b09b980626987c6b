// The rotations: pie sectors of the circle through the window corners let
// the page show inside them; outside them the image is combined with the page
// (AND). One, two or four sectors sweep from 12, 6, 9 and 3 o'clock,
// counter-clockwise for the "左" effects, clockwise for the "右".
// The sectors are marked in a 32-bit mask rather than painted on the 24-bit
// colour image, which QPainter paints many times slower than a copy of it;
// the mask covers exactly the pixels the painted sectors would.
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "render/effect_branches.h"

namespace render {

namespace {

constexpr double kFullTurn = 6.28;  // radians in a turn, as the sweep counts them

struct Circle {
    double xm, ym, r;
    platform::Point At(double dx, double dy) const {
        return {static_cast<int>(xm + dx), static_cast<int>(ym + dy)};
    }
};

// The mask of a step, the image's size: one 32-bit word a pixel, the format
// QPainter fills fastest. It lives in the step's scratch, kept between steps
// so a playing window allocates nothing; each step leaves it cleared.
QImage& ClearedMask(EffectScratch& scratch, int w, int h) {
    QImage& mask = scratch.mask;
    if (mask.width() != w || mask.height() != h || mask.format() != QImage::Format_RGB32) {
        mask = QImage(w, h, QImage::Format_RGB32);
        mask.fill(0u);
    }
    return mask;
}

// Mask words: a painted (white) pixel has its colour bits set, a cleared one
// none.
constexpr uint32_t kColour = 0x00FFFFFFu;
constexpr uint64_t kColours = 0x00FFFFFF00FFFFFFu;

bool Marked(uint32_t pixel) {
    return (pixel & kColour) != 0;
}

// Two mask pixels at m + 2 * i as one word.
uint64_t Pair(const uint32_t* m, int i) {
    uint64_t v;
    std::memcpy(&v, m + 2 * i, sizeof v);
    return v;
}

// Whether the sixteen mask pixels at m are all marked (set) or all cleared.
bool SixteenAlike(const uint32_t* m, bool set) {
    const uint64_t a = Pair(m, 0), b = Pair(m, 1), c = Pair(m, 2), d = Pair(m, 3);
    const uint64_t e = Pair(m, 4), f = Pair(m, 5), g = Pair(m, 6), h = Pair(m, 7);
    if (set) return (((a & b) & (c & d)) & ((e & f) & (g & h)) & kColours) == kColours;
    return ((((a | b) | (c | d)) | ((e | f) | (g | h))) & kColours) == 0;
}

// The end of the run of pixels alike m[x] (marked or not) from x, before w.
int RunEnd(const uint32_t* m, int x, int w, bool set) {
    int end = x + 1;
    while (end + 16 <= w && SixteenAlike(m + end, set)) end += 16;
    while (end < w && Marked(m[end]) == set) ++end;
    return end;
}

// Where the mask is set the page shows; elsewhere the image is combined with
// the page (AND), which leaves what earlier steps uncovered as it is. Beyond
// a smaller page the sectors stay white, as painted sectors do. Only marked
// pixels are non-zero, so clearing the marked runs once read leaves the mask
// cleared for the next step.
void ShowPageThroughMask(const EffectStep& s, QImage& mask) {
    const int W = s.W();
    const int w = std::min(W, s.page.Width());
    const int h = std::min(s.H(), s.page.Height());
    uchar* const bits = mask.bits();
    const qsizetype stride = mask.bytesPerLine();
    for (int y = 0; y < s.H(); ++y) {
        auto* m = reinterpret_cast<uint32_t*>(bits + y * stride);
        uint8_t* d = s.image.Row(y).data();
        const uint8_t* src = y < h ? s.page.Row(y).data() : nullptr;
        const int reach = src != nullptr ? w : 0;  // columns the page covers in this row
        int x = 0;
        while (x < W) {
            const bool set = Marked(m[x]);
            const int end = RunEnd(m, x, W, set);
            const int paged = std::clamp(reach, x, end);
            const size_t at = static_cast<size_t>(x) * 3;
            const size_t bytes = static_cast<size_t>(paged - x) * 3;
            if (set) {
                if (bytes > 0) std::memcpy(d + at, src + at, bytes);
                std::memset(d + paged * 3, 0xFF, static_cast<size_t>(end - paged) * 3);
                std::memset(m + x, 0, static_cast<size_t>(end - x) * 4);
            } else if (bytes > 0) {
                platform::AndBytes(d + at, src + at, bytes);
            }
            x = end;
        }
    }
}

}  // namespace

bool Rotation(const EffectStep& s, int degrees) {
    const int W = s.W(), H = s.H(), p = s.p;
    const bool clockwise = degrees < 0;
    const int span = clockwise ? -degrees : degrees;
    if (p == 0) {
        platform::Canvas(s.image).FillRect({0, 0, W, H}, 0x000000);
        CombinePage(s);
    } else {
        QImage& mask = ClearedMask(s.scratch, W, H);
        Circle c{W * 0.5, H * 0.5, 0};
        c.r = std::sqrt(c.xm * c.xm + c.ym * c.ym);
        const platform::Rect box{static_cast<int>(c.xm - c.r), static_cast<int>(c.ym - c.r),
                                 static_cast<int>(c.xm + c.r), static_cast<int>(c.ym + c.r)};
        const double a = p * kFullTurn / 360;
        const double b = (360 - p) * kFullTurn / 360;
        const double r = c.r;
        // The fixed radials: 12, 6, 9 and 3 o'clock.
        const platform::Point fixed[4] = {c.At(0, -r), c.At(0, r), c.At(-r, 0), c.At(r, 0)};
        const int sectors = span == 360 ? 1 : span == 180 ? 2 : 4;
        platform::PieEnds pies[4];
        int marked = 0;
        for (int i = 0; i < sectors; ++i) {
            // The moving radial of sector i, turned by angle t from its fixed one.
            const auto moving = [&](double t) {
                switch (i) {
                    case 0:
                        return c.At(-r * std::sin(t), -r * std::cos(t));
                    case 1:
                        return c.At(r * std::sin(t), r * std::cos(t));
                    case 2:
                        return c.At(-r * std::cos(t), r * std::sin(t));
                    default:
                        return c.At(r * std::cos(t), -r * std::sin(t));
                }
            };
            const platform::PieEnds pie = clockwise ? platform::PieEnds{moving(b), fixed[i]}
                                                    : platform::PieEnds{fixed[i], moving(a)};
            const double sweep = clockwise ? kFullTurn - b : a;
            // A pie with equal ends is the whole circle; a sweep that is still
            // small has not uncovered anything yet, so it marks nothing instead.
            if (pie.start == pie.end && sweep < M_PI) continue;
            pies[marked++] = pie;
        }
        platform::MarkPies(mask, box, std::span(pies, static_cast<size_t>(marked)));
        ShowPageThroughMask(s, mask);
    }
    return p >= span;
}

}  // namespace render
