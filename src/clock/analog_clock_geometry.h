#pragma once
// The analog clock's geometry, one module for the preview and the card's
// clock tables: angles built from 6.28 (not 2 pi), every product of a sine or
// cosine with an integer truncated toward zero, the mark boxes, the reduced
// hour marks, the hand quadrilaterals, the second hand's line and centre dot,
// and the face text's font.

#include <array>

#include "core/content_records.h"
#include "platform/fonts.h"

namespace render::analog {

// The circle constant the clock uses.
inline constexpr double kTurn = 6.28;

// Step i of n, clockwise from 12 o'clock, in radians: i x 6.28 x (1/n).
double Angle(int step, int steps);
// Toward zero, as every clock coordinate is.
int Truncate(double value);

struct Pt {
    int x = 0;
    int y = 0;
    bool operator==(const Pt&) const = default;
};
// Left, top, right, bottom; right and bottom exclusive.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Box&) const = default;
};
struct Size {
    int w = 0;
    int h = 0;
    bool operator==(const Size&) const = default;
};
struct Line {
    Pt from;
    Pt to;
    bool operator==(const Line&) const = default;
};
// Tail, left side, tip, right side.
using Quad = std::array<Pt, 4>;

// The box of a mark w x h centred on `centre`: an odd width puts the extra
// pixel on the left, an odd height on the top. Reduced (eight hour marks):
// the half sizes become (half x 15) div 20, the parity terms stay.
Box MarkBox(Pt centre, int w, int h, bool reduced);
// The corner ellipse of a rounded mark: the half sizes, or the reduced ones.
Size MarkCorner(int w, int h, bool reduced);

// The face text's top-left corner: centred across, its middle a quarter of
// the face's height from the top.
Pt FaceTextPosition(int faceW, int faceH, int textW, int textH);
// The face text's font: `gud_zit` at `size` points, styled by `gud_b`,
// `gud_i`, `gud_u` (its own flags, not the digital text's); colour left 0.
platform::FontSpec FaceTextFont(const core::Shiz& clock, int size);

// The face of a window w x h with hour marks hw x hh.
class FaceGeometry {
  public:
    FaceGeometry(int w, int h, int hourMarkW, int hourMarkH);

    int CentreX() const { return xc_; }
    int CentreY() const { return yc_; }
    // max(hw, hh) div 2: how far the marks' ellipse lies inside the face's.
    int MarkInset() const { return inset_; }
    // min(xc, yc): the hands' base length.
    int HandUnit() const { return r_; }

    // The centre of mark i of n on the ellipse with radii xc - inset and
    // yc - inset.
    Pt MarkPoint(int step, int steps) const;
    // The hands at angle a (radians clockwise from 12 o'clock).
    Quad HourHand(double a) const;
    Quad MinuteHand(double a) const;
    Line SecondHand(double a) const;
    // The second hand's dot: (xc - 2, yc - 2, xc + 2, yc + 2).
    Box CentreDot() const;

  private:
    Quad HandQuad(double a, int tail, int halfWidth, int length) const;
    Pt Along(double a, int length) const;

    int xc_;
    int yc_;
    int inset_;
    int r_;
};

}  // namespace render::analog
