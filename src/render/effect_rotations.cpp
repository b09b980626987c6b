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

// A sector from `from` counter-clockwise to `to`, sweeping `sweep` radians.
// A pie with equal end points is the whole circle; a sweep that is still
// small has not uncovered anything yet, so it marks nothing instead.
void Sector(QImage& mask, const platform::Rect& box, platform::Point from, platform::Point to,
            double sweep) {
    if (from == to && sweep < M_PI) return;
    platform::MarkPie(mask, box, from, to);
}

// The mask of a step, the image's size: one 32-bit word a pixel, the format
// QPainter fills fastest. One per thread, kept between steps so a playing
// window allocates nothing; each step leaves it cleared.
QImage& ClearedMask(int w, int h) {
    thread_local QImage mask;
    if (mask.width() != w || mask.height() != h) {
        mask = QImage(w, h, QImage::Format_RGB32);
        mask.fill(0u);
    }
    return mask;
}

// Whether a mask pixel was painted (white); a cleared one is opaque black.
bool Marked(uint32_t pixel) {
    return (pixel & 0xFFFFFFu) != 0;
}

// Whether the four mask pixels at m are all marked (set) or all cleared.
bool FourAlike(const uint32_t* m, bool set) {
    constexpr uint64_t kColour = 0x00FFFFFF00FFFFFFu;
    uint64_t a, b;
    std::memcpy(&a, m, 8);
    std::memcpy(&b, m + 2, 8);
    a &= kColour;
    b &= kColour;
    return set ? (a & b) == kColour : (a | b) == 0;
}

// Where the mask is set the page shows; elsewhere the image is combined with
// the page (AND), which leaves what earlier steps uncovered as it is. Each
// mask row is cleared once read, ready for the next step.
void ShowPageThroughMask(const EffectStep& s, QImage& mask) {
    const int w = std::min(s.W(), s.page.Width());
    const int h = std::min(s.H(), s.page.Height());
    // Beyond a smaller page the sectors stay white, as painted sectors do.
    for (int y = 0; y < s.H(); ++y) {
        const auto* m = reinterpret_cast<const uint32_t*>(mask.constScanLine(y));
        for (int x = y < h ? w : 0; x < s.W(); ++x)
            if (Marked(m[x])) s.image.SetPixel(x, y, 0xFFFFFF);
    }
    for (int y = 0; y < h; ++y) {
        uint8_t* d = s.image.Row(y).data();
        const uint8_t* src = s.page.Row(y).data();
        auto* m = reinterpret_cast<uint32_t*>(mask.scanLine(y));
        int x = 0;
        while (x < w) {
            const bool set = Marked(m[x]);
            int end = x + 1;
            while (end + 8 <= w && FourAlike(m + end, set) && FourAlike(m + end + 4, set)) end += 8;
            while (end + 4 <= w && FourAlike(m + end, set)) end += 4;
            while (end < w && Marked(m[end]) == set) ++end;
            const size_t at = static_cast<size_t>(x) * 3, bytes = static_cast<size_t>(end - x) * 3;
            if (set)
                std::memcpy(d + at, src + at, bytes);
            else
                AndBytes(d + at, src + at, bytes);
            x = end;
        }
        std::memset(m, 0, static_cast<size_t>(mask.width()) * 4);
    }
    for (int y = h; y < mask.height(); ++y) std::memset(mask.scanLine(y), 0, mask.bytesPerLine());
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
        QImage& mask = ClearedMask(W, H);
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
            if (clockwise)
                Sector(mask, box, moving(b), fixed[i], kFullTurn - b);
            else
                Sector(mask, box, fixed[i], moving(a), a);
        }
        ShowPageThroughMask(s, mask);
    }
    return p >= span;
}

}  // namespace render
