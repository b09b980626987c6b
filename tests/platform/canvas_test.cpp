/*
 * Exercises the raster canvas against exact pixel expectations: lines that leave out their end
 * point, wide pens as squares, filled shapes, pies, polygons, unsmoothed text, and rectangle
 * copies that scale, clip and combine by AND. Lit turns a bitmap into the set of its non-black
 * points, so expectations can be written as point sets. LiteralCopy restates the copy rule pixel
 * by pixel and serves as the reference that CopyPixels is compared against. The ellipse test holds
 * the painted pixels against EllipseRuns across many sizes and offsets. Each fixture test first
 * calls testsupport::EnsureGuiApp in SetUp.
 */
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <set>
#include <vector>

#include "gui_app.h"
#include "platform/fonts.h"

namespace {

using platform::Bitmap;
using platform::Canvas;
using platform::Point;
using platform::RasterOp;
using platform::Rect;

// Colours are written as 0x00BBGGRR values, so red sits in the low byte and blue in the third.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;

class CanvasTest : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::EnsureGuiApp(); }
};

// Every lit (non-black) pixel as a set of points.
std::set<std::pair<int, int>> Lit(const Bitmap& b) {
    std::set<std::pair<int, int>> lit;
    // Rows are scanned in full, and the set makes later comparisons independent of order.
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) != 0) lit.insert({x, y});
    return lit;
}

TEST_F(CanvasTest, LineLeavesItsEndPointOut) {
    Bitmap b(8, 8);
    Canvas c(b);
    c.SetPen(kWhite, 1);
    c.MoveTo(1, 1);
    c.LineTo(5, 1);
    // From (1,1) to (5,1) with pen 1, x runs from 1 to 4 and the end x=5 stays black, yet the pen
    // position still moves to 5.
    EXPECT_EQ(Lit(b), (std::set<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    EXPECT_EQ(c.PenPosition(), (Point{5, 1}));

    // The next segment starts on the left-out point, so a path has no gaps.
    c.LineTo(5, 4);
    // The vertical segment from (5,1) to (5,4) paints (5,1) through (5,3), filling the point the
    // first segment left out, while its own end (5,4) stays black.
    EXPECT_EQ(b.Pixel(5, 1), kWhite);
    EXPECT_EQ(b.Pixel(5, 3), kWhite);
    EXPECT_EQ(b.Pixel(5, 4), 0u);

    Bitmap d(8, 8);
    Canvas diagonal(d);
    diagonal.SetPen(kRed, 1);
    diagonal.MoveTo(6, 6);
    diagonal.LineTo(2, 2);
    // Running backwards, the start (6,6) is painted and the end (2,2) is left out, so which end is
    // omitted follows the direction of travel, not the coordinates.
    EXPECT_EQ(Lit(d), (std::set<std::pair<int, int>>{{6, 6}, {5, 5}, {4, 4}, {3, 3}}));

    Bitmap e(4, 4);
    Canvas empty(e);
    empty.MoveTo(2, 2);
    empty.LineTo(2, 2);
    EXPECT_TRUE(Lit(e).empty()) << "a line to its own start draws nothing";
}

// A straight line is the pen's square at every point from its start up to its
// end point, whichever way it runs and however wide the pen, clipped to the
// bitmap.
TEST_F(CanvasTest, StraightLinesAreThePenSquareAtEveryPoint) {
    struct Case {
        Point from, to;
    };
    // Each case runs both ways along an axis, and the last two start or end outside the 9x8 bitmap
    // to exercise clipping.
    const std::vector<Case> cases = {{{1, 2}, {6, 2}}, {{6, 2}, {1, 2}}, {{3, 0}, {3, 7}},
                                     {{3, 7}, {3, 0}}, {{0, 0}, {9, 0}}, {{8, 3}, {-2, 3}}};
    for (const int pen : {1, 2, 3}) {
        for (const Case& k : cases) {
            Bitmap b(9, 8);
            Canvas c(b);
            c.SetPen(kWhite, pen);
            c.MoveTo(k.from.x, k.from.y);
            c.LineTo(k.to.x, k.to.y);
            std::set<std::pair<int, int>> expected;
            // dx and dy are the sign of each coordinate's change: -1, 0 or 1.
            const int dx = (k.to.x > k.from.x) - (k.to.x < k.from.x);
            const int dy = (k.to.y > k.from.y) - (k.to.y < k.from.y);
            // The loop walks from the start up to, but excluding, the end. For pen p the square
            // spans q - p/2 to q - p/2 + p - 1. For example, at x=4 pen 2 covers 3 and 4, and pen
            // 3 covers 3, 4 and 5.
            for (Point q = k.from; q != k.to; q = {q.x + dx, q.y + dy})
                for (int y = q.y - pen / 2; y < q.y - pen / 2 + pen; ++y)
                    for (int x = q.x - pen / 2; x < q.x - pen / 2 + pen; ++x)
                        if (x >= 0 && y >= 0 && x < 9 && y < 8) expected.insert({x, y});
            EXPECT_EQ(Lit(b), expected) << "pen " << pen << " from " << k.from.x << "," << k.from.y
                                        << " to " << k.to.x << "," << k.to.y;
            // The pen position ends at the target even when the target lies outside the bitmap.
            EXPECT_EQ(c.PenPosition(), k.to);
        }
    }
}

// The window outlines: a path one pixel inside the edges with pen 2 or 3 must
// give a frame of exactly that thickness inside the bitmap.
TEST_F(CanvasTest, WidePensPlaceOutlinesInsideTheWindow) {
    struct Case {
        int pen;
        int inset;     // path distance from the top-left edges
        int farInset;  // path distance from the bottom-right edges (W - farInset)
    };
    const int w = 12, h = 9;
    // For pen 2 at inset 1, the square at x=1 covers 0 and 1, and the one at r=11 covers 10 and
    // 11. For pen 3, l=1 covers 0 to 2 and r=10 covers 9 to 11. Either way the frame is exactly
    // pen pixels thick on every side.
    for (const Case k : {Case{1, 0, 1}, Case{2, 1, 1}, Case{3, 1, 2}}) {
        Bitmap b(w, h);
        Canvas c(b);
        c.SetPen(kGreen, k.pen);
        const int l = k.inset, t = k.inset, r = w - k.farInset, bt = h - k.farInset;
        c.MoveTo(l, t);
        c.LineTo(l, bt);
        c.LineTo(r, bt);
        c.LineTo(r, t);
        // The closing segment is needed because each segment leaves out its end; every corner is
        // painted as the start of the following segment.
        c.LineTo(l, t);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool frame = x < k.pen || y < k.pen || x >= w - k.pen || y >= h - k.pen;
                EXPECT_EQ(b.Pixel(x, y), frame ? kGreen : 0u)
                    << "pen " << k.pen << " at " << x << "," << y;
            }
    }
}

TEST_F(CanvasTest, EllipticRegionHitTest) {
    const Rect box{0, 0, 10, 10};
    struct Case {
        int x, y;
        bool inside;
    };
    // The box is exclusive at 10, so the edge midpoints (0,4) and (9,5) are inside. The corners
    // (0,0) and (9,9), and (0,1) just below a corner, are outside. (1,1) is inside, and x=10 and
    // x=-1 lie beyond the box.
    for (const Case k : {Case{4, 4, true}, Case{5, 5, true}, Case{0, 4, true}, Case{9, 5, true},
                         Case{0, 0, false}, Case{9, 9, false}, Case{10, 5, false},
                         Case{-1, 5, false}, Case{0, 1, false}, Case{1, 1, true}})
        EXPECT_EQ(platform::EllipticRegionContains(box, k.x, k.y), k.inside) << k.x << "," << k.y;
    // Left equals right here, so the region has zero width.
    EXPECT_FALSE(platform::EllipticRegionContains({3, 3, 3, 8}, 3, 4)) << "empty region";

    // The corner search of the circle effect: the smallest k whose region
    // (-k, -k, W + k, H + k) holds (0, 0).
    auto search = [](int w, int h) {
        // The loop grows the box by k on every side until its ellipse reaches the corner (0,0). A
        // 10x10 box needs k=2, while a 1x1 box already holds its only pixel at k=0.
        int k = 0;
        while (!platform::EllipticRegionContains({-k, -k, w + k, h + k}, 0, 0)) ++k;
        return k;
    };
    EXPECT_EQ(search(10, 10), 2);
    EXPECT_EQ(search(1, 1), 0);
}

TEST_F(CanvasTest, CopyCombinesWithAndAndScales) {
    Bitmap page(4, 2);
    Bitmap image(4, 2);
    const uint32_t pagePixels[] = {0x123456, 0xFFFFFF, 0x00FF00, 0xABCDEF,
                                   0x0F0F0F, 0x000000, 0xFFFFFF, 0x808080};
    const uint32_t imagePixels[] = {0xFFFFFF, 0x0000FF, 0xFFFFFF, 0x000000,
                                    0xF0F0F0, 0xFFFFFF, 0x123456, 0x7F7F7F};
    for (int i = 0; i < 8; ++i) {
        page.SetPixel(i % 4, i / 4, pagePixels[i]);
        image.SetPixel(i % 4, i / 4, imagePixels[i]);
    }
    Canvas c(image);
    // With RasterOp::And, each destination pixel becomes the source value bitwise-ANDed with the
    // old destination value.
    c.CopyRect({0, 0, 4, 2}, page, {0, 0, 4, 2}, RasterOp::And);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(image.Pixel(i % 4, i / 4), pagePixels[i] & imagePixels[i]) << i;

    // Doubling: each source pixel covers a 2 x 2 block.
    Bitmap big(8, 4);
    // A 4x2 source into an 8x4 target makes destination (x,y) read source (x/2, y/2); for example,
    // (5,3) reads (2,1). With no op given, pixels are copied unchanged.
    Canvas(big).CopyRect({0, 0, 8, 4}, page, {0, 0, 4, 2});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(big.Pixel(x, y), page.Pixel(x / 2, y / 2));

    // Clipped at the destination's edge: only the part inside is written.
    Bitmap small(3, 3);
    // The target {2,2,6,4} keeps a 1:1 scale, and only its pixel (2,2) falls inside the 3x3
    // bitmap, where it takes source (0,0).
    Canvas(small).CopyRect({2, 2, 6, 4}, page, {0, 0, 4, 2});
    EXPECT_EQ(small.Pixel(2, 2), page.Pixel(0, 0));
    EXPECT_EQ(small.Pixel(1, 1), 0u);
}

// Every pixel its own value, so a pixel taken from the wrong place shows.
Bitmap Numbered(int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, static_cast<uint32_t>(0x400000 | (y * 131 + x * 7) % 0xFFFF));
    return b;
}

// The copy as its rule reads, pixel by pixel: destination pixel (x, y) inside
// `to` takes source pixel (from.left + (x - to.left) * from.Width() /
// to.Width(), likewise down) when both lie inside their bitmaps.
void LiteralCopy(Bitmap& dest, const Rect& to, const Bitmap& source, const Rect& from,
                 RasterOp op) {
    // The loop is clipped both to `to` and to the destination bitmap, so negative or oversized
    // rectangles write nothing outside.
    for (int y = std::max(to.top, 0); y < std::min(to.bottom, dest.Height()); ++y)
        for (int x = std::max(to.left, 0); x < std::min(to.right, dest.Width()); ++x) {
            // Scaling uses 64-bit arithmetic so the product cannot overflow before the division.
            // For example, a source width of 29 into a target width of 23 maps x=22 to 22*29/23 =
            // 27.
            const int64_t sx = from.left + int64_t{x - to.left} * from.Width() / to.Width();
            const int64_t sy = from.top + int64_t{y - to.top} * from.Height() / to.Height();
            // A destination pixel whose source position falls outside the source bitmap is left
            // untouched.
            if (sx < 0 || sy < 0 || sx >= source.Width() || sy >= source.Height()) continue;
            const uint32_t s = source.Pixel(static_cast<int>(sx), static_cast<int>(sy));
            dest.SetPixel(x, y, op == RasterOp::And ? s & dest.Pixel(x, y) : s);
        }
}

// Same-size and scaled copies, clipped on every side of either bitmap, agree
// with the literal copy pixel for pixel.
TEST_F(CanvasTest, CopiesAgreeWithTheLiteralCopy) {
    const Bitmap source = Numbered(23, 17);
    const std::vector<std::pair<Rect, Rect>> cases = {
        {{0, 0, 23, 17}, {0, 0, 23, 17}},    // whole, same size
        {{3, 2, 13, 9}, {5, 4, 15, 11}},     // a part, moved
        {{-4, -3, 10, 8}, {0, 0, 14, 11}},   // off the destination's top left
        {{20, 12, 34, 23}, {2, 1, 16, 12}},  // off its bottom right
        {{0, 0, 10, 10}, {-3, -2, 7, 8}},    // source partly before its bitmap
        {{0, 0, 10, 10}, {18, 12, 28, 22}},  // source partly past its bitmap
        {{1, 1, 9, 6}, {0, 0, 23, 17}},      // shrunk
        {{0, 0, 29, 21}, {0, 0, 23, 17}},    // enlarged
        {{-5, 2, 40, 9}, {2, 3, 11, 15}},    // wider, flatter, clipped
        {{4, 4, 7, 30}, {-6, -6, 23, 17}},   // narrow, tall, source off its bitmap
        {{0, 0, 1, 1}, {0, 0, 23, 17}},      // one pixel
    };
    for (const RasterOp op : {RasterOp::Copy, RasterOp::And}) {
        for (const auto& [to, from] : cases) {
            SCOPED_TRACE(testing::Message() << "to " << to.left << "," << to.top << "," << to.right
                                            << "," << to.bottom << " from " << from.left << ","
                                            << from.top << "," << from.right << "," << from.bottom);
            // Both destinations are overwritten with one colour, so pixels the copy must leave
            // alone hold the same known value in each.
            Bitmap fast = Numbered(26, 19), literal = Numbered(26, 19);
            fast.Fill(0xC0F0A0);
            literal.Fill(0xC0F0A0);
            // CopyPixels is the code under test, and LiteralCopy is the reference it must match.
            platform::CopyPixels(fast, to, source, from, op);
            LiteralCopy(literal, to, source, from, op);
            // The whole images are compared at once, and ASSERT stops at the first case that
            // differs.
            ASSERT_TRUE(fast.Image() == literal.Image());
        }
    }
}

// The runs of an ellipse are the pixels the canvas paints for it, on and off
// the bitmap, odd and even, flat and tall, one and two pixels across.
TEST_F(CanvasTest, EllipseRunsAreThePaintedEllipse) {
    std::vector<Rect> bounds;
    // Every size from 1x1 to 24x24 at a fixed corner covers odd, even, one-pixel and two-pixel
    // widths and heights.
    for (int w = 1; w <= 24; ++w)
        for (int h = 1; h <= 24; ++h) bounds.push_back({3, 2, 3 + w, 2 + h});
    for (int w = 30; w <= 400; w += 37)
        for (int h = 30; h <= 300; h += 41)
            bounds.push_back({40 - w / 2, 30 - h / 2, 40 + w / 2 + w % 2, 30 + h / 2});
    for (int h = 3; h <= 16; ++h) bounds.push_back({-300, 30, 380, 30 + h});  // flat
    for (int w = 3; w <= 16; ++w) bounds.push_back({40, -200, 40 + w, 260});  // tall
    for (const Rect& b : bounds) {
        SCOPED_TRACE(testing::Message()
                     << b.left << "," << b.top << "," << b.right << "," << b.bottom);
        Bitmap painted(80, 60);
        Canvas canvas(painted);
        canvas.SetPen(kWhite, 1);
        // Pen and brush are both white, so outline and fill count alike as painted.
        canvas.SetBrush(kWhite);
        canvas.Ellipse(b);
        // There is one run per bitmap row. A row must be painted exactly where left <= x < right,
        // so a row with nothing painted needs left >= right.
        std::vector<platform::RowRun> runs(60);
        platform::EllipseRuns(b, runs);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x)
                ASSERT_EQ(painted.Pixel(x, y) != 0, x >= runs[static_cast<size_t>(y)].left &&
                                                        x < runs[static_cast<size_t>(y)].right)
                    << x << "," << y;
    }
}

TEST_F(CanvasTest, CopyWithinOneBitmapMovesWithoutSmearing) {
    Bitmap b(5, 1);
    for (int x = 0; x < 5; ++x) b.SetPixel(x, 0, static_cast<uint32_t>(x + 1));
    // The source columns 0 to 3 and the destination columns 1 to 4 overlap in one bitmap. A naive
    // left-to-right copy would repeat the value 1 along the row, so the expected {1,1,2,3,4} shows
    // the overlap is handled.
    Canvas(b).CopyRect({1, 0, 5, 1}, b, {0, 0, 4, 1});
    const uint32_t expected[] = {1, 1, 2, 3, 4};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(b.Pixel(x, 0), expected[x]) << x;
}

TEST_F(CanvasTest, ShapesStayInsideTheirExclusiveBounds) {
    const Rect bounds{2, 3, 14, 10};
    auto check = [&](auto draw, const char* what) {
        Bitmap b(18, 14);
        Canvas c(b);
        c.SetPen(kRed, 1);
        c.SetBrush(kGreen);
        draw(c);
        // These track the bounding box of all lit pixels, which must be exactly left to right-1
        // and top to bottom-1, so the right and bottom edges are exclusive for every shape.
        int minX = 99, maxX = -1, minY = 99, maxY = -1;
        for (const auto& [x, y] : Lit(b)) {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        EXPECT_EQ(minX, bounds.left) << what;
        EXPECT_EQ(maxX, bounds.right - 1) << what;
        EXPECT_EQ(minY, bounds.top) << what;
        EXPECT_EQ(maxY, bounds.bottom - 1) << what;
        // (8,6) lies well inside every one of these shapes, clear of the outline.
        EXPECT_EQ(b.Pixel(8, 6), kGreen) << what << ": filled with the brush";
    };
    check([&](Canvas& c) { c.Ellipse(bounds); }, "ellipse");
    check([&](Canvas& c) { c.Rectangle(bounds); }, "rectangle");
    check([&](Canvas& c) { c.RoundRect(bounds, 4, 4); }, "round rect");
    // With the start and end points equal, the pie is expected to cover the whole ellipse.
    check([&](Canvas& c) { c.Pie(bounds, {0, 0}, {0, 0}); }, "whole pie");
}

TEST_F(CanvasTest, BoxesOneOrTwoPixelsAcrossAreDrawnWhole) {
    struct Box {
        Rect bounds;
        std::set<std::pair<int, int>> lit;
    };
    // The cases are one pixel, 2x2 and 3x1. Each box must come out lit over its whole area, and
    // the check below expects every one of those pixels in the pen colour, not the brush.
    const std::vector<Box> boxes = {
        {{3, 4, 4, 5}, {{3, 4}}},
        {{3, 4, 5, 6}, {{3, 4}, {4, 4}, {3, 5}, {4, 5}}},
        {{3, 4, 6, 5}, {{3, 4}, {4, 4}, {5, 4}}},
    };
    for (const auto& box : boxes) {
        for (int shape = 0; shape < 3; ++shape) {
            Bitmap b(8, 8);
            Canvas c(b);
            c.SetPen(kRed, 1);
            c.SetBrush(kGreen);
            if (shape == 0) c.Rectangle(box.bounds);
            if (shape == 1) c.Ellipse(box.bounds);
            if (shape == 2) c.RoundRect(box.bounds, 1, 1);
            EXPECT_EQ(Lit(b), box.lit)
                << "shape " << shape << " " << box.bounds.Width() << "x" << box.bounds.Height();
            for (const auto& [x, y] : box.lit) EXPECT_EQ(b.Pixel(x, y), kRed);
        }
    }
}

TEST_F(CanvasTest, PieRunsCounterClockwiseFromStartToEnd) {
    Bitmap b(21, 21);
    Canvas c(b);
    c.SetPen(kWhite, 1);
    c.SetBrush(kWhite);
    // From three o'clock to twelve o'clock: the upper right quarter.
    c.Pie({0, 0, 21, 21}, {20, 10}, {10, 0});
    // Screen y grows downward, so counter-clockwise from the right goes upward. (15,5) lies in the
    // pie, and the sample points of the other three quadrants stay black.
    EXPECT_EQ(b.Pixel(15, 5), kWhite);
    EXPECT_EQ(b.Pixel(5, 5), 0u);
    EXPECT_EQ(b.Pixel(5, 15), 0u);
    EXPECT_EQ(b.Pixel(15, 15), 0u);
}

TEST_F(CanvasTest, PolygonFillsItsInsideOnly) {
    Bitmap b(12, 12);
    Canvas c(b);
    c.SetPen(kBlue, 1);
    c.SetBrush(kRed);
    // This is a right triangle with legs along x=1 and y=1. (9,9) lies beyond the hypotenuse from
    // (10,1) to (1,10), since 9+9 exceeds 11.
    const std::vector<Point> triangle{{1, 1}, {10, 1}, {1, 10}};
    c.Polygon(triangle);
    EXPECT_EQ(b.Pixel(3, 3), kRed);
    EXPECT_EQ(b.Pixel(1, 5), kBlue) << "outline on the edge";
    EXPECT_EQ(b.Pixel(9, 9), 0u);
    EXPECT_EQ(b.Pixel(0, 0), 0u);
}

TEST_F(CanvasTest, TextIsUnsmoothedAndOpaqueFillsItsCell) {
    platform::InstallFontSubstitutions();
    platform::FontSpec font;
    font.name = "宋体";
    font.size = 12;
    font.color = kGreen;

    Bitmap b(80, 30);
    b.Fill(kRed);
    Canvas c(b);
    c.SetFont(font);
    // With a clear brush only glyph pixels change, so the red background survives around them.
    c.SetBrushClear();
    const QSize extent = c.TextExtent("8字");
    EXPECT_GT(extent.width(), 0);
    // The extent's height equals the line height that QFontMetrics reports for the QFont made from
    // the same FontSpec.
    EXPECT_EQ(extent.height(), QFontMetrics(platform::MakeFont(font)).height());
    c.TextOut(2, 2, "8字");
    int green = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const uint32_t p = b.Pixel(x, y);
            // Every pixel must be either the red background or the green font colour; any blended
            // value means the text was smoothed.
            ASSERT_TRUE(p == kRed || p == kGreen) << "smoothed pixel at " << x << "," << y;
            if (p == kGreen) {
                ++green;
                EXPECT_GE(x, 2);
                EXPECT_LT(x, 2 + extent.width());
            }
        }
    // Some glyph pixels must have landed, and each one was checked above to lie within the text's
    // horizontal extent.
    EXPECT_GT(green, 10);

    Bitmap o(80, 30);
    Canvas opaque(o);
    opaque.SetFont(font);
    // With a solid brush, the text cell is filled blue from (3,4) to (3+width-1, 4+height-1), and
    // the pixels just outside it stay black.
    opaque.SetBrush(kBlue);
    opaque.TextOut(3, 4, "8字");
    EXPECT_EQ(o.Pixel(3, 4), kBlue);
    EXPECT_EQ(o.Pixel(3 + extent.width() - 1, 4 + extent.height() - 1), kBlue);
    EXPECT_EQ(o.Pixel(3 + extent.width(), 4), 0u);
    EXPECT_EQ(o.Pixel(2, 4), 0u);
}

TEST_F(CanvasTest, FontSizesAndWindowsNames) {
    // Pixels are points times 4/3, rounded to nearest: 9 gives 12, 10 gives 13.33 and so 13, and
    // 11 gives 14.67 and so 15. Negative sizes keep their sign.
    EXPECT_EQ(platform::PixelsFromPoints(9), 12);
    EXPECT_EQ(platform::PixelsFromPoints(10), 13);
    EXPECT_EQ(platform::PixelsFromPoints(11), 15);
    EXPECT_EQ(platform::PixelsFromPoints(0), 0);
    EXPECT_EQ(platform::PixelsFromPoints(-9), -12);

    platform::InstallFontSubstitutions();
    platform::FontSpec spec;
    spec.size = 12;
    const QFont font = platform::MakeFont(spec);
    // Size 12 becomes a pixel size of 16, since 12 times 4/3 is 16.
    EXPECT_EQ(font.pixelSize(), 16);
    // Fonts are made with NoAntialias, which matches the unsmoothed text checked above.
    EXPECT_EQ(font.styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
    EXPECT_TRUE(QFontInfo(font).family().startsWith("WenQuanYi"))
        << QFontInfo(font).family().toStdString();
    spec.name = "黑体";
    EXPECT_TRUE(QFontInfo(platform::MakeFont(spec)).family().startsWith("WenQuanYi"));

    // The family list includes 宋体, and removeDuplicates returning 0 shows that no family appears
    // twice.
    QStringList list = platform::FontFamilyList();
    EXPECT_TRUE(list.contains(QString::fromUtf8("宋体")));
    EXPECT_EQ(list.removeDuplicates(), 0);
}

}  // namespace
