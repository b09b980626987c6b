// The rotations: white pie sectors of the circle through the window corners
// are drawn on the image, then the page is combined in (AND), so the page
// shows inside the sectors. One, two or four sectors sweep from 12, 6, 9 and
// 3 o'clock, counter-clockwise for the "左" effects, clockwise for the "右".
#include <cmath>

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
// The canvas draws the whole circle for equal end points; a sweep that is
// still small has not uncovered anything yet, so it draws nothing instead.
void Sector(platform::Canvas& canvas, const platform::Rect& box, platform::Point from,
            platform::Point to, double sweep) {
    if (from == to && sweep < M_PI) return;
    canvas.Pie(box, from, to);
}

}  // namespace

bool Rotation(const EffectStep& s, int degrees) {
    const int W = s.W(), H = s.H(), p = s.p;
    const bool clockwise = degrees < 0;
    const int span = clockwise ? -degrees : degrees;
    platform::Canvas canvas(s.image);
    if (p == 0) {
        canvas.FillRect({0, 0, W, H}, 0x000000);
    } else {
        Circle c{W * 0.5, H * 0.5, 0};
        c.r = std::sqrt(c.xm * c.xm + c.ym * c.ym);
        const platform::Rect box{static_cast<int>(c.xm - c.r), static_cast<int>(c.ym - c.r),
                                 static_cast<int>(c.xm + c.r), static_cast<int>(c.ym + c.r)};
        canvas.SetPen(0xFFFFFF, 1);
        canvas.SetBrush(0xFFFFFF);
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
                Sector(canvas, box, moving(b), fixed[i], kFullTurn - b);
            else
                Sector(canvas, box, fixed[i], moving(a), a);
        }
    }
    CombinePage(s);
    return p >= span;
}

}  // namespace render
