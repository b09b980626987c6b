/*
 * Integer geometry of the analog face, shared by the preview and the card's clock tables so both
 * give the same pixels. Every point comes from the window's centre and the sine and cosine of an
 * angle clockwise from 12 o'clock, truncated toward zero.
 */
#include "clock/analog_clock_geometry.h"

#include <algorithm>
#include <cmath>

namespace render::analog {

// E.g. step 15 of 60: 15 x 6.28 x (1/60) = 1.57, a quarter turn.
double Angle(int step, int steps) {
    return step * kTurn * (1.0 / steps);
}

// This rounds toward zero, not down: -3.7 gives -3, so offsets on either side of the centre shrink
// toward it.
int Truncate(double value) {
    return static_cast<int>(std::trunc(value));
}

Box MarkBox(Pt c, int w, int h, bool reduced) {
    const int halfW = reduced ? (w / 2) * 15 / 20 : w / 2;
    const int halfH = reduced ? (h / 2) * 15 / 20 : h / 2;
    // E.g. w 7, h 6 at (50, 50): both halves are 3, w % 2 is 1, giving (46, 47, 53, 53), 7 wide
    // and 6 high. Reduced with w 10, half 5 becomes 75 / 20 = 3.
    return {c.x - halfW - w % 2, c.y - halfH - h % 2, c.x + halfW, c.y + halfH};
}

Size MarkCorner(int w, int h, bool reduced) {
    if (!reduced) return {w / 2, h / 2};
    return {(w / 2) * 15 / 20, (h / 2) * 15 / 20};
}

Pt FaceTextPosition(int faceW, int faceH, int textW, int textH) {
    // E.g. face 100 x 80, text 40 x 10 gives (30, 15).
    return {faceW / 2 - textW / 2, faceH / 4 - textH / 2};
}

platform::FontSpec FaceTextFont(const core::Shiz& clock, int size) {
    platform::FontSpec font;
    font.name = clock.gud_zit;
    font.size = size;
    font.bold = clock.gud_b != 0;
    font.italic = clock.gud_i != 0;
    font.underline = clock.gud_u != 0;
    font.color = 0;
    return font;
}

FaceGeometry::FaceGeometry(int w, int h, int hourMarkW, int hourMarkH)
    : xc_(w / 2), yc_(h / 2), inset_(std::max(hourMarkW, hourMarkH) / 2), r_(std::min(xc_, yc_)) {}

Pt FaceGeometry::MarkPoint(int step, int steps) const {
    const double a = Angle(step, steps);
    // y is subtracted because screen y grows downward, so angle 0 points up.
    return {xc_ + Truncate(std::sin(a) * (xc_ - inset_)),
            yc_ - Truncate(std::cos(a) * (yc_ - inset_))};
}

Pt FaceGeometry::Along(double a, int length) const {
    return {xc_ + Truncate(std::sin(a) * length), yc_ - Truncate(std::cos(a) * length)};
}

Quad FaceGeometry::HandQuad(double a, int tail, int halfWidth, int length) const {
    const double s = std::sin(a);
    const double c = std::cos(a);
    // The tail point lies behind the centre, opposite the tip, and the two side points sit
    // halfWidth from the centre on either side, perpendicular to the hand. E.g. HandUnit 60 gives
    // the hour hand tail 5, half width 4, length 33.
    return {Pt{xc_ - Truncate(s * tail), yc_ + Truncate(c * tail)},
            Pt{xc_ - Truncate(c * halfWidth), yc_ - Truncate(s * halfWidth)}, Along(a, length),
            Pt{xc_ + Truncate(c * halfWidth), yc_ + Truncate(s * halfWidth)}};
}

Quad FaceGeometry::HourHand(double a) const {
    return HandQuad(a, r_ / 12, r_ / 13, 11 * r_ / 20);
}

Quad FaceGeometry::MinuteHand(double a) const {
    return HandQuad(a, r_ / 10, r_ / 17, 17 * r_ / 20);
}

Line FaceGeometry::SecondHand(double a) const {
    const int tail = r_ / 8;
    const Pt from{xc_ - Truncate(std::sin(a) * tail), yc_ + Truncate(std::cos(a) * tail)};
    return {from, Along(a, 18 * r_ / 20)};
}

Box FaceGeometry::CentreDot() const {
    return {xc_ - 2, yc_ - 2, xc_ + 2, yc_ + 2};
}

}  // namespace render::analog
