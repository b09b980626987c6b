// The hand positions and mark boxes of the card's analog tables, against the
// formulas with 6.28 and truncation toward zero.
#include <gtest/gtest.h>

#include "render/analog_clock_geometry.h"

namespace {

namespace geo = render::analog;
using platform::Point;
using platform::Rect;

TEST(AnalogTables, HandTipsAtTheQuarterPositions) {
    // A 100 x 100 face with 8 x 8 marks: centre 50, rings 46, R 50, lengths
    // 27, 42 and 45. At 15, 30 and 45 the factor is just below 1, so the tip
    // lies one pixel short.
    struct Case {
        int position;
        Point hour, minute, second;
    };
    const Case cases[] = {
        {0, {50, 23}, {50, 8}, {50, 5}},
        {15, {76, 50}, {91, 50}, {94, 50}},
        {30, {50, 76}, {50, 91}, {50, 94}},
        {45, {24, 50}, {9, 50}, {6, 50}},
    };
    const geo::FaceGeometry g = geo::FaceGeometryOf(100, 100, 8, 8);
    ASSERT_EQ(g.centre, (Point{50, 50}));
    ASSERT_EQ(g.ringX, 46);
    ASSERT_EQ(g.handUnit, 50);
    for (const Case& c : cases) {
        const double a = geo::HandPositionAngle(c.position);
        auto tip = [&](geo::Hand hand) {
            return geo::HandQuadrilateral(g.centre, a, geo::HandSizeOf(hand, g.handUnit))[2];
        };
        EXPECT_EQ(tip(geo::Hand::Hour), c.hour) << c.position;
        EXPECT_EQ(tip(geo::Hand::Minute), c.minute) << c.position;
        EXPECT_EQ(
            geo::SecondHandLine(g.centre, a, geo::HandSizeOf(geo::Hand::Second, g.handUnit)).to,
            c.second)
            << c.position;
    }
}

TEST(AnalogTables, HourMarkBoxesAtThreeSixNineAndTwelve) {
    struct Case {
        int hour;
        Rect box;
    };
    const Case cases[] = {
        {3, {91, 46, 99, 54}}, {6, {46, 91, 54, 99}}, {9, {1, 46, 9, 54}}, {12, {46, 1, 54, 9}}};
    const geo::FaceGeometry g = geo::FaceGeometryOf(100, 100, 8, 8);
    for (const Case& c : cases)
        EXPECT_EQ(geo::MarkBox(geo::MarkCentre(g, c.hour, 12), 8, 8), c.box) << c.hour;
    // Odd and 1 x 1 marks.
    EXPECT_EQ(geo::MarkBox({40, 20}, 5, 3), (Rect{37, 18, 42, 21}));
    EXPECT_EQ(geo::MarkBox({10, 10}, 1, 1), (Rect{9, 9, 10, 10}));
}

TEST(AnalogTables, SmallFacesLoseTheHourHandsTailAndWidth) {
    // R below 12: no tail; below 13: no width (P1 and P3 on the centre).
    struct Case {
        int size;
        bool tail;
        bool width;
    };
    const Case cases[] = {{22, false, false}, {24, true, false}, {26, true, true}};
    for (const Case& c : cases) {
        const geo::FaceGeometry g = geo::FaceGeometryOf(c.size, c.size, 0, 0);
        const auto quad = geo::HandQuadrilateral(g.centre, geo::HandPositionAngle(0),
                                                 geo::HandSizeOf(geo::Hand::Hour, g.handUnit));
        EXPECT_EQ(quad[0] != g.centre, c.tail) << c.size;
        EXPECT_EQ(quad[1] != g.centre, c.width) << c.size;
        EXPECT_EQ(quad[3] != g.centre, c.width) << c.size;
    }
}

}  // namespace
