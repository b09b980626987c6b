#pragma once
// The analog clock as the preview draws it and as the clock compiler sends it
// to the card: one geometry, so the face and hands on the screen match the
// images the card keeps. Every angle is built from the circle constant 6.28
// (not 2 pi) and every product of a sine or cosine with a length is truncated
// toward zero, as the card's images have always been drawn.
//
// Angles are in radians, 0 at twelve o'clock and growing clockwise.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "core/content_records.h"
#include "core/project_xml_values.h"
#include "platform/canvas.h"

namespace render::analog {

// The circle constant of every clock angle.
inline constexpr double kCircle = 6.28;

// A real number truncated toward zero.
int Truncate(double value);

// Step `step` of `steps` round the face: step x 6.28 x (1 / steps).
double StepAngle(int step, int steps);

// The point at `angle` on the ellipse of radii (rx, ry) around `centre`:
// (x + T(sin a x rx), y - T(cos a x ry)).
platform::Point PointAt(platform::Point centre, int rx, int ry, double angle);

// The fixed measures of a face of width x height whose hour marks are
// hourMarkWidth x hourMarkHeight.
struct FaceGeometry {
    platform::Point centre;  // (width div 2, height div 2)
    int markInset = 0;       // max(hour-mark width, height) div 2
    int ringX = 0;           // radius across of both rings of marks: centre x - markInset
    int ringY = 0;           // radius down: centre y - markInset
    int handUnit = 0;        // R: min(centre x, centre y), the base length of the hands

    bool operator==(const FaceGeometry&) const = default;
};

FaceGeometry FaceGeometryOf(int width, int height, int hourMarkWidth, int hourMarkHeight);

// Where mark `step` of `steps` sits on the rings.
platform::Point MarkCentre(const FaceGeometry& face, int step, int steps);

// The box of a width x height mark centred on `centre` (right and bottom
// exclusive): an odd width puts its extra pixel on the left, an odd height on
// the top, so the box is exactly width x height.
platform::Rect MarkBox(platform::Point centre, int width, int height);

// The box of the eight reduced hour marks: the half sizes become
// (half x 15) div 20, the parity terms stay.
platform::Rect ReducedMarkBox(platform::Point centre, int width, int height);

enum class Hand { Hour, Minute, Second };

// A hand's lengths from R: tail behind the centre, half width (none for the
// second hand) and length to the tip.
struct HandSize {
    int tail = 0;
    int halfWidth = 0;
    int length = 0;

    bool operator==(const HandSize&) const = default;
};

HandSize HandSizeOf(Hand hand, int handUnit);

// The four corners of an hour or minute hand at `angle`: tail, left side,
// tip, right side.
std::array<platform::Point, 4> HandQuadrilateral(platform::Point centre, double angle,
                                                 const HandSize& size);

struct Segment {
    platform::Point from;
    platform::Point to;

    bool operator==(const Segment&) const = default;
};

// The second hand's line, from its tail to its tip.
Segment SecondHandLine(platform::Point centre, double angle, const HandSize& size);

// The dot over the centre drawn with the second hand.
platform::Rect CentreDot(platform::Point centre);

// The angles of the three hands at a time of day (hour 0..23): the hour hand
// turns once in 12 hours counted with 6.28, so an afternoon hour lies a
// little anticlockwise of its morning twin.
struct HandAngles {
    double hour = 0;
    double minute = 0;
    double second = 0;
};

HandAngles HandAnglesAt(int hour, int minute, int second);

// The angle of hand image `position` (0..59) of the card's hand tables.
double HandPositionAngle(int position);

// Colours as 0x00BBGGRR: "红", "绿" and "黄" for marks and hands; the face
// text also takes "黑". Any other text gives nothing: the colour in force
// stays.
std::optional<uint32_t> MarkColour(const std::string& name);
std::optional<uint32_t> FaceTextColour(const std::string& name);

// Pen (width 1) and brush in the mark or hand colour of `name`; a name outside
// the list keeps the pen and brush in force.
void UseElementColour(platform::Canvas& canvas, const std::string& name);

// The face settings of a date/time record with its size texts converted.
struct FaceSettings {
    std::string text;  // `gud`
    std::string fontName;
    int fontSize = 0;
    std::string textColour;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::string hourMarkColour;
    int hourMarkWidth = 0;
    int hourMarkHeight = 0;
    std::string hourMarkShape;
    std::string minuteMarkColour;
    int minuteMarkWidth = 0;
    int minuteMarkHeight = 0;
    std::string minuteMarkShape;
};

// The face settings of `clock`; a size text that is not a whole number gives
// the conversion message. The face text is styled by `gud_b`, `gud_i` and
// `gud_u`: `b`, `i` and `u` belong to the digital clock's text.
core::Result<FaceSettings> ReadFaceSettings(const core::Shiz& clock);

// The face text's font: the settings' name, size and style, in the face text
// colour or, for a name outside the list, in `colourInForce`.
platform::FontSpec FaceTextFont(const FaceSettings& face, uint32_t colourInForce);

// Where the face text of tw x th goes on a face of width x height: centred
// across, its middle a quarter of the height from the top.
platform::Point FaceTextOrigin(int width, int height, int textWidth, int textHeight);

// Draws one mark with the canvas's pen and brush: "圆形" an ellipse in its box,
// "方形" the box, "圆角形" a rounded box; any other shape draws nothing.
void DrawClockMark(platform::Canvas& canvas, platform::Point centre, const std::string& shape,
                   int width, int height, bool reduced);

// Draws the face on the canvas's whole bitmap: black, the face text, the 60
// minute marks, then the 12 hour marks (the eight between the quarters
// reduced, each over an ellipse). Pen, brush and font keep what the face set,
// so colour names outside the lists keep the colour in force.
void DrawAnalogFace(platform::Canvas& canvas, const FaceSettings& face);

// Draws a hand with the canvas's pen and brush on the face of `geometry`: the
// hour and minute hands as filled quadrilaterals, the second hand as a line
// and the centre dot.
void DrawClockHand(platform::Canvas& canvas, Hand hand, const FaceGeometry& geometry, double angle);

}  // namespace render::analog
