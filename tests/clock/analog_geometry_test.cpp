// The analog clock's geometry at chosen positions, against the formulas
// with 6.28 and truncation toward zero.
#include <gtest/gtest.h>

#include "clock/analog_clock_geometry.h"
#include "core/content_records.h"

namespace {

namespace geo = render::analog;
using geo::Box;
using geo::FaceGeometry;
using geo::Pt;

TEST(AnalogGeometry, SquareFaceWithEightPixelMarks) {
    const FaceGeometry g(100, 100, 8, 8);
    EXPECT_EQ(g.CentreX(), 50);
    EXPECT_EQ(g.CentreY(), 50);
    EXPECT_EQ(g.MarkInset(), 4);  // rings of radius 46
    EXPECT_EQ(g.HandUnit(), 50);
}

TEST(AnalogGeometry, HandTipsAtTheQuarters) {
    // Lengths 27, 42 and 45; at 15, 30 and 45 the factor is just below 1,
    // so the tip lies one pixel short.
    struct Case {
        int position;
        Pt hour, minute, second;
    };
    const Case cases[] = {
        {0, {50, 23}, {50, 8}, {50, 5}},
        {15, {76, 50}, {91, 50}, {94, 50}},
        {30, {50, 76}, {50, 91}, {50, 94}},
        {45, {24, 50}, {9, 50}, {6, 50}},
    };
    const FaceGeometry g(100, 100, 8, 8);
    for (const Case& c : cases) {
        const double a = geo::Angle(c.position, 60);
        EXPECT_EQ(g.HourHand(a)[2], c.hour) << c.position;
        EXPECT_EQ(g.MinuteHand(a)[2], c.minute) << c.position;
        EXPECT_EQ(g.SecondHand(a).to, c.second) << c.position;
    }
    // Tails 4, 5 and 6 straight down at position 0.
    EXPECT_EQ(g.HourHand(0)[0], (Pt{50, 54}));
    EXPECT_EQ(g.MinuteHand(0)[0], (Pt{50, 55}));
    EXPECT_EQ(g.SecondHand(0).from, (Pt{50, 56}));
    // Half widths 3 and 2 across at position 0.
    EXPECT_EQ(g.HourHand(0)[1], (Pt{47, 50}));
    EXPECT_EQ(g.HourHand(0)[3], (Pt{53, 50}));
    EXPECT_EQ(g.MinuteHand(0)[1], (Pt{48, 50}));
    EXPECT_EQ(g.CentreDot(), (Box{48, 48, 52, 52}));
}

TEST(AnalogGeometry, HourMarkBoxesAtThreeSixNineAndTwelve) {
    struct Case {
        int hour;
        Box box;
    };
    const Case cases[] = {
        {3, {91, 46, 99, 54}}, {6, {46, 91, 54, 99}}, {9, {1, 46, 9, 54}}, {12, {46, 1, 54, 9}}};
    const FaceGeometry g(100, 100, 8, 8);
    for (const Case& c : cases)
        EXPECT_EQ(geo::MarkBox(g.MarkPoint(c.hour, 12), 8, 8, false), c.box) << c.hour;
}

TEST(AnalogGeometry, MarkBoxes) {
    struct Case {
        Pt centre;
        int w, h;
        bool reduced;
        Box box;
    };
    const Case cases[] = {
        {{40, 20}, 5, 3, false, {37, 18, 42, 21}},  // odd: the extra pixel left and top
        {{10, 10}, 1, 1, false, {9, 9, 10, 10}},   {{10, 10}, 2, 2, false, {9, 9, 11, 11}},
        {{50, 50}, 8, 8, true, {47, 47, 53, 53}},  // (4 x 15) div 20 = 3
        {{40, 20}, 5, 3, true, {38, 19, 41, 20}},  // halves 1 and 0, parity kept
        {{10, 10}, 0, 0, false, {10, 10, 10, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(geo::MarkBox(c.centre, c.w, c.h, c.reduced), c.box) << c.w << "x" << c.h;
    EXPECT_EQ(geo::MarkCorner(8, 6, false), (geo::Size{4, 3}));
    EXPECT_EQ(geo::MarkCorner(8, 6, true), (geo::Size{3, 2}));
}

TEST(AnalogGeometry, SmallFacesLoseTheHourHandsTailAndWidth) {
    struct Case {
        int size;
        bool tail;   // P0 off the centre
        bool width;  // P1 and P3 off the centre
    };
    const Case cases[] = {{22, false, false}, {24, true, false}, {26, true, true}};
    for (const Case& c : cases) {
        const FaceGeometry g(c.size, c.size, 0, 0);
        const Pt centre{g.CentreX(), g.CentreY()};
        const auto quad = g.HourHand(0.0);  // straight up: the factors are 1
        EXPECT_EQ(quad[0] != centre, c.tail) << c.size;
        EXPECT_EQ(quad[1] != centre, c.width) << c.size;
        EXPECT_EQ(quad[3] != centre, c.width) << c.size;
    }
}

TEST(AnalogGeometry, TwelveOClockSitsAtSixPointTwoEight) {
    // sin 6.28 x r truncates to 0 up to r = 313 and to -1 from 314.
    EXPECT_EQ(FaceGeometry(626, 100, 0, 0).MarkPoint(12, 12).x, 313);
    EXPECT_EQ(FaceGeometry(628, 100, 0, 0).MarkPoint(12, 12).x, 313);
    EXPECT_EQ(FaceGeometry(628, 100, 0, 0).MarkPoint(60, 60).x, 313);
}

TEST(AnalogGeometry, WideFaceUsesTwoRadiiAndTheShorterHandUnit) {
    const FaceGeometry g(160, 64, 6, 4);
    EXPECT_EQ(g.HandUnit(), 32);
    EXPECT_EQ(g.MarkPoint(3, 12), (Pt{80 + 76, 32}));  // trunc(0.99999968 x 77)
    EXPECT_EQ(g.MarkPoint(6, 12), (Pt{80, 32 + 28}));  // trunc(0.9999987 x 29)
    // An inset beyond the centre mirrors the marks.
    const FaceGeometry mirrored(20, 20, 30, 30);
    EXPECT_EQ(mirrored.MarkPoint(3, 12).x, 10 - 4);
}

TEST(AnalogGeometry, FaceTextTakesItsOwnStyleFlags) {
    core::Shiz clock = core::NewShiz();
    clock.gud_zit = "黑体";
    clock.b = 1;
    clock.gud_i = 1;
    const auto font = geo::FaceTextFont(clock, 14);
    EXPECT_EQ(font.name, "黑体");
    EXPECT_EQ(font.size, 14);
    EXPECT_FALSE(font.bold);
    EXPECT_TRUE(font.italic);
    EXPECT_FALSE(font.underline);
    EXPECT_EQ(geo::FaceTextPosition(100, 80, 30, 12), (Pt{35, 14}));
}

}  // namespace
