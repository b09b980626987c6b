/*
 * Checks the analog clock's integer geometry and its face drawing. FaceGeometryOf turns a face
 * size and an hour-mark size into a centre, an inset, two ring radii and a hand unit. HandSizeOf,
 * MarkCentre, PointAt, HandQuadrilateral, SecondHandLine and MarkBox derive pixels from these. A
 * full turn is 6.28, so truncation shows in the expected points. ReadFaceSettings turns a
 * core::Shiz record into FaceSettings, or into a failure naming the field. DrawAnalogFace and
 * DrawClockHand are then checked pixel by pixel on 100x100 bitmaps.
 */
#include "render/analog_clock_geometry.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <vector>

#include "../support/qt_app.h"

namespace {

using platform::Point;
using platform::Rect;
using namespace render::analog;

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kYellow = 0x00FFFF;

struct FaceCase {
    int w, h, hourMarkW, hourMarkH;
    FaceGeometry geometry;
    HandSize hour, minute, second;
};

TEST(AnalogClockGeometry, FaceMeasuresAndHandLengths) {
    // Worked: 100x100 with 8x8 marks gives inset 8 / 2 = 4, rings 50 - 4 = 46 and R = 50, half the
    // smaller side. 160x64 gives rings 76 and 28 with R = 32, and 5x3 marks give inset 5 / 2 = 2.
    // Hand sizes read as tail, half width and length, as the hand figures below show.
    const std::vector<FaceCase> cases = {
        // Square face with 8 x 8 hour marks: rings of 46, R 50.
        {100, 100, 8, 8, {{50, 50}, 4, 46, 46, 50}, {4, 3, 27}, {5, 2, 42}, {6, 0, 45}},
        // Wide face: the marks lie on an ellipse, the hands use R = 32.
        {160, 64, 8, 8, {{80, 32}, 4, 76, 28, 32}, {2, 2, 17}, {3, 1, 27}, {4, 0, 28}},
        // The larger of the hour mark's sides sets the inset.
        {160, 64, 5, 3, {{80, 32}, 2, 78, 30, 32}, {2, 2, 17}, {3, 1, 27}, {4, 0, 28}},
        // No hour marks: the rings pass through the edges.
        {40, 30, 0, 0, {{20, 15}, 0, 20, 15, 15}, {1, 1, 8}, {1, 0, 12}, {1, 0, 13}},
        // Tiny faces: R 1 gives no lengths, R 0 nothing at all.
        {3, 3, 0, 0, {{1, 1}, 0, 1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {1, 9, 0, 0, {{0, 4}, 0, 0, 4, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        // An inset past the centre turns the radii negative (mirrored marks).
        {20, 20, 30, 2, {{10, 10}, 15, -5, -5, 10}, {0, 0, 5}, {1, 0, 8}, {1, 0, 9}},
    };
    for (const auto& c : cases) {
        const FaceGeometry g = FaceGeometryOf(c.w, c.h, c.hourMarkW, c.hourMarkH);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(g, c.geometry);
        EXPECT_EQ(HandSizeOf(Hand::Hour, g.handUnit), c.hour);
        EXPECT_EQ(HandSizeOf(Hand::Minute, g.handUnit), c.minute);
        EXPECT_EQ(HandSizeOf(Hand::Second, g.handUnit), c.second);
    }
}

struct MarkCase {
    int step, steps;
    Point expected;
};

TEST(AnalogClockGeometry, MarkCentresAreTruncatedTowardTheCentre) {
    const FaceGeometry g = FaceGeometryOf(100, 100, 8, 8);
    // 6.28 falls short of a full turn: the quarter marks lie one pixel
    // inside the ring, and twelve o'clock is 0.0032 rad short of the top.
    const std::vector<MarkCase> cases = {
        {60, 60, {50, 5}}, {15, 60, {95, 50}}, {30, 60, {50, 95}}, {45, 60, {5, 50}},
        {1, 60, {54, 5}},  {5, 60, {72, 11}},  {1, 12, {72, 11}},  {12, 12, {50, 5}},
        {3, 12, {95, 50}}, {7, 12, {28, 89}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkCentre(g, c.step, c.steps), c.expected) << c.step << "/" << c.steps;
}

TEST(AnalogClockGeometry, TwelveOClockLeansLeftOnlyOnLargeRings) {
    // sin 6.28 is about -0.0031853, so 313 gives -0.997, which truncates to 0, while 314 gives
    // -1.0002 and 628 gives -2.0004.
    const double twelve = StepAngle(60, 60);
    EXPECT_DOUBLE_EQ(twelve, 6.28);
    EXPECT_EQ(PointAt({0, 0}, 313, 313, twelve).x, 0);
    EXPECT_EQ(PointAt({0, 0}, 314, 314, twelve).x, -1);
    EXPECT_EQ(PointAt({0, 0}, 627, 627, twelve).x, -1);
    EXPECT_EQ(PointAt({0, 0}, 628, 628, twelve).x, -2);
}

TEST(AnalogClockGeometry, AfternoonHoursLieJustAnticlockwiseOfMorningOnes) {
    // The hour angle is not reduced to twelve hours: 15 * 6.28 / 12 = 7.85 lies 6.28 past 3:00,
    // 0.0032 short of a true turn. At 1000 pixels, cos 1.5668 = 0.00399 gives a vertical offset of
    // 3.99, which truncates to 3.
    const HandAngles three = HandAnglesAt(3, 0, 0);
    const HandAngles fifteen = HandAnglesAt(15, 0, 0);
    EXPECT_NEAR(three.hour, 1.57, 1e-12);
    EXPECT_NEAR(fifteen.hour, 7.85, 1e-12);
    EXPECT_NEAR(fifteen.hour - 2 * M_PI, 1.5668, 1e-4);
    // On a long enough radius the difference shows: 15:00 points three
    // pixels higher than 3:00 at 1000 pixels out.
    EXPECT_EQ(PointAt({0, 0}, 1000, 1000, three.hour), (Point{999, 0}));
    EXPECT_EQ(PointAt({0, 0}, 1000, 1000, fifteen.hour), (Point{999, -3}));

    const HandAngles t = HandAnglesAt(10, 30, 45);
    EXPECT_NEAR(t.hour, (10 + 30.0 / 60 + 45.0 / 3600) * 6.28 / 12, 1e-12);
    EXPECT_NEAR(t.minute, (30 + 45.0 / 60) * 6.28 / 60, 1e-12);
    EXPECT_NEAR(t.second, 45 * 6.28 / 60, 1e-12);
    EXPECT_DOUBLE_EQ(HandPositionAngle(15), 15 * 6.28 * (1.0 / 60));
}

struct HandCase {
    const char* name;
    Hand hand;
    double angle;
    std::array<Point, 4> corners;  // tail, side, tip, side; the second hand uses two
};

TEST(AnalogClockGeometry, HandFiguresOnTheSquareFace) {
    const FaceGeometry g = FaceGeometryOf(100, 100, 8, 8);
    const std::vector<HandCase> cases = {
        {"hour 0:00", Hand::Hour, 0.0, {{{50, 54}, {47, 50}, {50, 23}, {53, 50}}}},
        // 3:00 and 6:00 fall just short of the quarter: the tip one pixel
        // short of 27, the sides one short of 3.
        {"hour 3:00",
         Hand::Hour,
         HandAnglesAt(3, 0, 0).hour,
         {{{47, 50}, {50, 48}, {76, 50}, {50, 52}}}},
        {"hour 6:00",
         Hand::Hour,
         HandAnglesAt(6, 0, 0).hour,
         {{{50, 47}, {52, 50}, {50, 76}, {48, 50}}}},
        {"minute 0", Hand::Minute, 0.0, {{{50, 55}, {48, 50}, {50, 8}, {52, 50}}}},
    };
    for (const auto& c : cases) {
        // At 0.0 the hour hand runs from 4 below the centre to 27 above it, 3 pixels to each side,
        // matching its size of 4, 3 and 27.
        EXPECT_EQ(HandQuadrilateral(g.centre, c.angle, HandSizeOf(c.hand, g.handUnit)), c.corners)
            << c.name;
    }
    const HandSize second = HandSizeOf(Hand::Second, g.handUnit);
    EXPECT_EQ(SecondHandLine(g.centre, 0.0, second), (Segment{{50, 56}, {50, 5}}));
    // At 1.57 rad the tail offset -6 * 0.9999997 truncates to -5 and the tip 45 * 0.9999997 to 44,
    // giving (45, 50) and (94, 50).
    EXPECT_EQ(SecondHandLine(g.centre, HandAnglesAt(0, 0, 15).second, second),
              (Segment{{45, 50}, {94, 50}}));
    EXPECT_EQ(CentreDot(g.centre), (Rect{48, 48, 52, 52}));
}

struct BoxCase {
    Point centre;
    int w, h;
    Rect full, reduced;
};

TEST(AnalogClockGeometry, MarkBoxesPutOddPixelsLeftAndTop) {
    // The odd pixel goes before the centre: 5x3 at (40, 20) runs 37 to 42 and 18 to 21, right and
    // bottom exclusive. A 1x1 box is not reduced, and a 2x2 one reduces to nothing.
    const std::vector<BoxCase> cases = {
        {{40, 20}, 5, 3, {37, 18, 42, 21}, {38, 19, 41, 20}},
        {{50, 50}, 8, 8, {46, 46, 54, 54}, {47, 47, 53, 53}},
        {{10, 10}, 2, 2, {9, 9, 11, 11}, {10, 10, 10, 10}},
        {{10, 10}, 1, 1, {9, 9, 10, 10}, {9, 9, 10, 10}},
        {{10, 10}, 0, 0, {10, 10, 10, 10}, {10, 10, 10, 10}},
        {{30, 30}, 20, 11, {20, 24, 40, 35}, {23, 26, 37, 33}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MarkBox(c.centre, c.w, c.h), c.full) << c.w << "x" << c.h;
        EXPECT_EQ(ReducedMarkBox(c.centre, c.w, c.h), c.reduced) << c.w << "x" << c.h;
        EXPECT_EQ(MarkBox(c.centre, c.w, c.h).Width(), c.w);
        EXPECT_EQ(MarkBox(c.centre, c.w, c.h).Height(), c.h);
    }
}

core::Shiz FaceRecord() {
    // A record ReadFaceSettings accepts, with font 宋体 at 9, colours 红 and 黄, sizes 8 by 8 and 1 by
    // 1, and shape 方形; each test changes only the fields it is about.
    core::Shiz s;
    s.gud = "";
    s.gud_zit = "宋体";
    s.gud_dax = "9";
    s.gud_yans = "红";
    s.shib_yans = "黄";
    s.shib_x = "8";
    s.shib_y = "8";
    s.shib_xing = "方形";
    s.fenb_yans = "红";
    s.fenb_x = "1";
    s.fenb_y = "1";
    s.fenb_xing = "方形";
    return s;
}

struct FontFlagCase {
    uint8_t gudB, gudI, gudU, b, i, u;
    bool bold, italic, underline;
};

TEST(AnalogClockFace, FaceTextTakesItsOwnStyleFlags) {
    const std::vector<FontFlagCase> cases = {
        {1, 0, 0, 0, 1, 1, true, false, false},
        {0, 1, 1, 1, 0, 0, false, true, true},
        {0, 0, 0, 1, 1, 1, false, false, false},
    };
    for (const auto& c : cases) {
        core::Shiz s = FaceRecord();
        // Bold, italic and underline follow gud_b, gud_i and gud_u; b, i and u are set to the
        // opposite to show they are not read. The colour comes from 红, not from the 0x123456
        // passed in.
        s.gud_b = c.gudB;
        s.gud_i = c.gudI;
        s.gud_u = c.gudU;
        s.b = c.b;
        s.i = c.i;
        s.u = c.u;
        const auto read = ReadFaceSettings(s);
        ASSERT_TRUE(read.ok());
        const platform::FontSpec font = FaceTextFont(read.value(), 0x123456);
        EXPECT_EQ(font.bold, c.bold);
        EXPECT_EQ(font.italic, c.italic);
        EXPECT_EQ(font.underline, c.underline);
        EXPECT_EQ(font.color, kRed);
        EXPECT_EQ(font.size, 9);
    }
}

struct FaceColourCase {
    const char* name;
    std::optional<uint32_t> text, mark;
};

TEST(AnalogClockFace, ColourNames) {
    const std::vector<FaceColourCase> cases = {
        {"红", kRed, kRed},
        {"绿", 0x00FF00u, 0x00FF00u},
        {"黄", kYellow, kYellow},
        {"黑", 0u, std::nullopt},
        {"蓝", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    // 黑 is a text colour but no mark colour, and 蓝 and the empty name are neither.
    for (const auto& c : cases) {
        EXPECT_EQ(FaceTextColour(c.name), c.text) << c.name;
        EXPECT_EQ(MarkColour(c.name), c.mark) << c.name;
    }
    FaceSettings face;
    face.textColour = "蓝";
    EXPECT_EQ(FaceTextFont(face, 0x00FF00).color, 0x00FF00u);
}

struct BadNumberCase {
    std::string core::Shiz::*field;
    std::string text;
};

// The conversion message names the field it is about.
TEST(AnalogClockFace, SizeTextsThatAreNoWholeNumberGiveTheConversionMessage) {
    const std::vector<std::pair<BadNumberCase, std::string>> cases = {
        {{&core::Shiz::gud_dax, "9a"}, "刻度字号"}, {{&core::Shiz::shib_x, ""}, "时标宽度"},
        {{&core::Shiz::shib_y, "1.5"}, "时标高度"}, {{&core::Shiz::fenb_x, "x"}, "分标宽度"},
        {{&core::Shiz::fenb_y, "--1"}, "分标高度"},
    };
    // Empty text, a fraction, a trailing letter and a doubled sign are all rejected.
    for (const auto& [c, name] : cases) {
        core::Shiz s = FaceRecord();
        s.*c.field = c.text;
        const auto read = ReadFaceSettings(s);
        ASSERT_TRUE(!read.ok()) << c.text;
        EXPECT_EQ(read.failure().message, name + "：“" + c.text + "”不是有效的整数值");
    }
}

class AnalogFacePixels : public testing::Test {
  protected:
    void SetUp() override { testsupport::EnsureQtApp<QGuiApplication>(); }
};

TEST_F(AnalogFacePixels, MarksLandOnTheirBoxes) {
    core::Shiz s = FaceRecord();
    platform::Bitmap face(100, 100);
    // The face starts white, so each pixel read as 0 below shows that DrawAnalogFace painted the
    // black background itself.
    face.Fill(0xFFFFFF);
    platform::Canvas canvas(face);
    DrawAnalogFace(canvas, ReadFaceSettings(s).value());
    // 1 x 1 minute mark at eight past: its box (83, 19) and its point.
    EXPECT_EQ(face.Pixel(83, 19), kRed);
    EXPECT_EQ(face.Pixel(84, 20), kRed);
    EXPECT_EQ(face.Pixel(85, 21), 0u);
    EXPECT_EQ(face.Pixel(84, 19), 0u);
    // The square hour mark at three o'clock fills (91, 46) .. (98, 53).
    EXPECT_EQ(face.Pixel(91, 46), kYellow);
    EXPECT_EQ(face.Pixel(98, 53), kYellow);
    EXPECT_EQ(face.Pixel(99, 54), 0u);
    EXPECT_EQ(face.Pixel(90, 50), 0u);
    // One o'clock is reduced to the 6 x 6 box (69, 8) .. (74, 13).
    EXPECT_EQ(face.Pixel(69, 8), kYellow);
    EXPECT_EQ(face.Pixel(74, 13), kYellow);
    EXPECT_EQ(face.Pixel(68, 11), 0u);
    EXPECT_EQ(face.Pixel(75, 11), 0u);
    // Everything else is the black face.
    EXPECT_EQ(face.Pixel(50, 50), 0u);
    EXPECT_EQ(face.Pixel(0, 0), 0u);
}

TEST_F(AnalogFacePixels, ReducedHourMarksKeepAnEllipseWhateverTheShape) {
    core::Shiz s = FaceRecord();
    s.shib_xing = "三角";
    s.fenb_yans = "蓝";  // outside the list: black on black
    s.shib_yans = "绿";
    platform::Bitmap face(100, 100);
    platform::Canvas canvas(face);
    DrawAnalogFace(canvas, ReadFaceSettings(s).value());
    EXPECT_EQ(face.Pixel(72, 11), 0x00FF00u);  // one o'clock, ellipse core
    EXPECT_EQ(face.Pixel(94, 50), 0u);         // three o'clock: no figure
    EXPECT_EQ(face.Pixel(54, 5), 0u);          // minute marks in black
}

TEST_F(AnalogFacePixels, HourMarksOutsideTheListTakeTheMinuteMarkColour) {
    core::Shiz s = FaceRecord();
    s.shib_yans = "蓝";
    platform::Bitmap face(100, 100);
    platform::Canvas canvas(face);
    DrawAnalogFace(canvas, ReadFaceSettings(s).value());
    EXPECT_EQ(face.Pixel(94, 50), kRed);
}

TEST_F(AnalogFacePixels, HandsPointWhereTheirAnglesSay) {
    platform::Bitmap face(100, 100);
    face.Fill(0);
    platform::Canvas canvas(face);
    canvas.SetPen(kYellow, 1);
    canvas.SetBrush(kYellow);
    const FaceGeometry g = FaceGeometryOf(100, 100, 8, 8);
    DrawClockHand(canvas, Hand::Hour, g, HandAnglesAt(3, 0, 0).hour);
    EXPECT_EQ(face.Pixel(70, 50), kYellow);
    EXPECT_EQ(face.Pixel(30, 50), 0u);
    EXPECT_EQ(face.Pixel(50, 30), 0u);
    face.Fill(0);
    DrawClockHand(canvas, Hand::Second, g, HandAnglesAt(0, 0, 30).second);
    // Thirty seconds is 3.14 rad, pointing down: the tip lies 44 pixels below the centre and the
    // tail 6 above it.
    EXPECT_EQ(face.Pixel(50, 90), kYellow);  // down to the tip
    EXPECT_EQ(face.Pixel(50, 45), kYellow);  // the tail above the centre
    EXPECT_EQ(face.Pixel(51, 51), kYellow);  // the centre dot
    EXPECT_EQ(face.Pixel(50, 20), 0u);
}

}  // namespace
