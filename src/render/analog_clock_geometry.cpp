/*
 * Computes the shared clock geometry and draws with it. Pure functions turn a face size and mark
 * sizes into a FaceGeometry, step numbers and times into angles, and angles into truncated points,
 * boxes and hand outlines. The Draw functions pass these to a Canvas. DrawAnalogFace fills the
 * face black, places the face text, then draws the minute and hour marks. The caller then draws
 * each hand with the same geometry, after UseElementColour has set the pen and brush, because the
 * drawing calls use the pen and brush in force.
 */
#include "render/analog_clock_geometry.h"

#include <algorithm>
#include <cmath>

#include "render/text_settings.h"

namespace render::analog {

namespace {

// In the 0x00BBGGRR order red sits in the low byte, so yellow is the green and red bytes together.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kYellow = 0x00FFFF;

// A 1 x 1 mark also lights its own point, in the brush colour.
void LightPointOfTinyMark(platform::Canvas& canvas, platform::Point p, int width, int height) {
    platform::Bitmap& bitmap = canvas.Target();
    // MarkBox(p, 1, 1) is {x-1, y-1, x, y} with exclusive right and bottom, so the shape covers
    // the pixel up and left of p; this adds p itself.
    if (width != 1 || height != 1) return;
    if (p.x < 0 || p.y < 0 || p.x >= bitmap.Width() || p.y >= bitmap.Height()) return;
    bitmap.SetPixel(p.x, p.y, canvas.BrushColor());
}

void DrawFaceText(platform::Canvas& canvas, const FaceSettings& face) {
    // The current font colour is passed in, so an unlisted text colour keeps it.
    canvas.SetFont(FaceTextFont(face, canvas.Font().color));
    const QSize extent = canvas.TextExtent(face.text);
    const platform::Bitmap& bitmap = canvas.Target();
    const platform::Point at =
        FaceTextOrigin(bitmap.Width(), bitmap.Height(), extent.width(), extent.height());
    canvas.TextOut(at.x, at.y, face.text);
}

void DrawMinuteMarks(platform::Canvas& canvas, const FaceSettings& face,
                     const FaceGeometry& geometry) {
    UseElementColour(canvas, face.minuteMarkColour);
    // Steps run 1..60, so the 60th mark uses angle 6.28, not 0. Because sin(6.28) is about
    // -0.0032, on rings narrower than about 314 pixels it truncates to the same point as twelve.
    for (int i = 1; i <= 60; ++i) {
        const platform::Point p = MarkCentre(geometry, i, 60);
        DrawClockMark(canvas, p, face.minuteMarkShape, face.minuteMarkWidth, face.minuteMarkHeight,
                      false);
        LightPointOfTinyMark(canvas, p, face.minuteMarkWidth, face.minuteMarkHeight);
    }
}

void DrawHourMarks(platform::Canvas& canvas, const FaceSettings& face,
                   const FaceGeometry& geometry) {
    UseElementColour(canvas, face.hourMarkColour);
    for (int i = 1; i <= 12; ++i) {
        const platform::Point p = MarkCentre(geometry, i, 12);
        // Steps 3, 6, 9 and 12 are full size. For the other eight, an ellipse in the reduced box
        // is drawn first whatever the shape, so an unlisted shape leaves just that ellipse.
        const bool quarter = i % 3 == 0;
        if (!quarter) canvas.Ellipse(ReducedMarkBox(p, face.hourMarkWidth, face.hourMarkHeight));
        DrawClockMark(canvas, p, face.hourMarkShape, face.hourMarkWidth, face.hourMarkHeight,
                      !quarter);
        LightPointOfTinyMark(canvas, p, face.hourMarkWidth, face.hourMarkHeight);
    }
}

}  // namespace

int Truncate(double value) {
    // Rounds toward zero, so -2.7 gives -2 and points left of or above the centre lean toward it.
    return static_cast<int>(std::trunc(value));
}

double StepAngle(int step, int steps) {
    // StepAngle(15, 60) = 15 x 6.28 x (1/60) = 1.57.
    return step * kCircle * (1.0 / steps);
}

platform::Point PointAt(platform::Point centre, int rx, int ry, double angle) {
    // y is subtracted because bitmap rows grow downward; angle 0 gives (cx, cy - ry), the top of
    // the ring.
    return {centre.x + Truncate(std::sin(angle) * rx), centre.y - Truncate(std::cos(angle) * ry)};
}

FaceGeometry FaceGeometryOf(int width, int height, int hourMarkWidth, int hourMarkHeight) {
    FaceGeometry g;
    g.centre = {width / 2, height / 2};
    // Example: a 64 x 48 face with 5 x 7 hour marks gives centre (32, 24), inset 3, rings 29 and
    // 21, and hand unit 24.
    g.markInset = std::max(hourMarkWidth, hourMarkHeight) / 2;
    g.ringX = g.centre.x - g.markInset;
    g.ringY = g.centre.y - g.markInset;
    g.handUnit = std::min(g.centre.x, g.centre.y);
    return g;
}

platform::Point MarkCentre(const FaceGeometry& face, int step, int steps) {
    return PointAt(face.centre, face.ringX, face.ringY, StepAngle(step, steps));
}

platform::Rect MarkBox(platform::Point c, int width, int height) {
    // Example: centre (10, 10), 5 x 4 gives {7, 8, 12, 12}, which is five columns and four rows.
    return {c.x - width / 2 - width % 2, c.y - height / 2 - height % 2, c.x + width / 2,
            c.y + height / 2};
}

platform::Rect ReducedMarkBox(platform::Point c, int width, int height) {
    // A width of 8 or 9 has half 4, reduced to 60 / 20 = 3; for 9 the parity term still adds one
    // pixel on the left.
    const int p = (width / 2) * 15 / 20;
    const int q = (height / 2) * 15 / 20;
    return {c.x - p - width % 2, c.y - q - height % 2, c.x + p, c.y + q};
}

HandSize HandSizeOf(Hand hand, int r) {
    switch (hand) {
        case Hand::Hour:
            // With R = 24: hour {2, 1, 13}, minute {2, 1, 20}, second {3, 0, 21}.
            return {r / 12, r / 13, r * 11 / 20};
        case Hand::Minute:
            return {r / 10, r / 17, r * 17 / 20};
        case Hand::Second:
            return {r / 8, 0, r * 18 / 20};
    }
    // Reached only for a value outside the three enumerators, and gives zero sizes.
    return {};
}

std::array<platform::Point, 4> HandQuadrilateral(platform::Point c, double a,
                                                 const HandSize& size) {
    const double s = std::sin(a);
    const double k = std::cos(a);
    // At angle 0 the corners are (cx, cy+tail), (cx-half, cy), (cx, cy-length) and (cx+half, cy);
    // the sides lie perpendicular to the hand.
    return {{
        {c.x - Truncate(s * size.tail), c.y + Truncate(k * size.tail)},
        {c.x - Truncate(k * size.halfWidth), c.y - Truncate(s * size.halfWidth)},
        {c.x + Truncate(s * size.length), c.y - Truncate(k * size.length)},
        {c.x + Truncate(k * size.halfWidth), c.y + Truncate(s * size.halfWidth)},
    }};
}

Segment SecondHandLine(platform::Point c, double a, const HandSize& size) {
    const double s = std::sin(a);
    const double k = std::cos(a);
    return {{c.x - Truncate(s * size.tail), c.y + Truncate(k * size.tail)},
            {c.x + Truncate(s * size.length), c.y - Truncate(k * size.length)}};
}

platform::Rect CentreDot(platform::Point c) {
    return {c.x - 2, c.y - 2, c.x + 2, c.y + 2};
}

HandAngles HandAnglesAt(int hour, int minute, int second) {
    // 6.28 / 12 and 6.28 / 60, as the card's hand tables were computed.
    constexpr double kPerHour = 0.5233333333333333;
    constexpr double kPerMinute = 0.10466666666666667;
    // Example: 3:30:00 gives hour 3.5 x 0.52333 = 1.8317 and minute 30 x 0.104667 = 3.14.
    return {(hour + minute * (1.0 / 60) + second * (1.0 / 3600)) * kPerHour,
            (minute + second * (1.0 / 60)) * kPerMinute, second * kPerMinute};
}

double HandPositionAngle(int position) {
    return StepAngle(position, 60);
}

std::optional<uint32_t> MarkColour(const std::string& name) {
    // Only exact whole-string matches count, with no trimming or case folding.
    if (name == "红") return kRed;
    if (name == "绿") return kGreen;
    if (name == "黄") return kYellow;
    return std::nullopt;
}

void UseElementColour(platform::Canvas& canvas, const std::string& name) {
    const auto colour = MarkColour(name);
    // Even for an unlisted name the pen width is reset to 1; only the brush is left untouched.
    canvas.SetPen(colour.value_or(canvas.PenColor()), 1);
    if (colour) canvas.SetBrush(*colour);
}

std::optional<uint32_t> FaceTextColour(const std::string& name) {
    if (name == "黑") return kBlack;
    // This text is accepted for the face text only; MarkColour gives nothing for it.
    return MarkColour(name);
}

core::Result<FaceSettings> ReadFaceSettings(const core::Shiz& clock) {
    FaceSettings face;
    NumberReader numbers;
    numbers.Read("刻度字号", clock.gud_dax, face.fontSize);
    numbers.Read("时标宽度", clock.shib_x, face.hourMarkWidth);
    numbers.Read("时标高度", clock.shib_y, face.hourMarkHeight);
    numbers.Read("分标宽度", clock.fenb_x, face.minuteMarkWidth);
    numbers.Read("分标高度", clock.fenb_y, face.minuteMarkHeight);
    // All five sizes are read before Error is asked. On error the message is returned and none of
    // the texts are copied.
    if (numbers.Error()) return *numbers.Error();
    face.text = clock.gud;
    face.fontName = clock.gud_zit;
    face.textColour = clock.gud_yans;
    // Any nonzero value turns the style on.
    face.bold = clock.gud_b != 0;
    face.italic = clock.gud_i != 0;
    face.underline = clock.gud_u != 0;
    face.hourMarkColour = clock.shib_yans;
    face.hourMarkShape = clock.shib_xing;
    face.minuteMarkColour = clock.fenb_yans;
    face.minuteMarkShape = clock.fenb_xing;
    return face;
}

platform::FontSpec FaceTextFont(const FaceSettings& face, uint32_t colourInForce) {
    platform::FontSpec font;
    font.name = face.fontName;
    font.size = face.fontSize;
    font.bold = face.bold;
    font.italic = face.italic;
    font.underline = face.underline;
    font.color = FaceTextColour(face.textColour).value_or(colourInForce);
    return font;
}

platform::Point FaceTextOrigin(int width, int height, int textWidth, int textHeight) {
    // Example: a 64 x 48 face with 20 x 10 text gives (22, 7).
    return {width / 2 - textWidth / 2, height / 4 - textHeight / 2};
}

void DrawClockMark(platform::Canvas& canvas, platform::Point centre, const std::string& shape,
                   int width, int height, bool reduced) {
    const platform::Rect box =
        reduced ? ReducedMarkBox(centre, width, height) : MarkBox(centre, width, height);
    if (shape == "圆形") {
        canvas.Ellipse(box);
    } else if (shape == "方形") {
        canvas.Rectangle(box);
    } else if (shape == "圆角形") {
        // The corner sizes shrink by the same 15/20 as the reduced box, so the rounding stays in
        // proportion to it.
        const int cw = reduced ? (width / 2) * 15 / 20 : width / 2;
        const int ch = reduced ? (height / 2) * 15 / 20 : height / 2;
        canvas.RoundRect(box, cw, ch);
    }
}

void DrawAnalogFace(platform::Canvas& canvas, const FaceSettings& face) {
    platform::Bitmap& bitmap = canvas.Target();
    // The brush stays black after the fill unless a listed mark colour replaces it, so marks in an
    // unlisted colour fill in black.
    canvas.SetBrush(kBlack);
    canvas.FillRect({0, 0, bitmap.Width(), bitmap.Height()});
    DrawFaceText(canvas, face);
    const FaceGeometry geometry =
        FaceGeometryOf(bitmap.Width(), bitmap.Height(), face.hourMarkWidth, face.hourMarkHeight);
    DrawMinuteMarks(canvas, face, geometry);
    DrawHourMarks(canvas, face, geometry);
}

void DrawClockHand(platform::Canvas& canvas, Hand hand, const FaceGeometry& geometry,
                   double angle) {
    const HandSize size = HandSizeOf(hand, geometry.handUnit);
    // The hour and minute hands are filled with the brush; the second hand is a pen line, and the
    // dot drawn after it covers the hub.
    if (hand != Hand::Second) {
        const auto corners = HandQuadrilateral(geometry.centre, angle, size);
        canvas.Polygon(corners);
        return;
    }
    const Segment line = SecondHandLine(geometry.centre, angle, size);
    canvas.MoveTo(line.from.x, line.from.y);
    canvas.LineTo(line.to.x, line.to.y);
    canvas.Ellipse(CentreDot(geometry.centre));
}

}  // namespace render::analog
