// Window frames drawn into the pictures the card data is encoded from.

#include <gtest/gtest.h>

#include <functional>

#include "encode/window_frame.h"

namespace encode {
namespace {

// Blue sits in the high byte and red in the low byte.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kBlue = 0xFF0000;

// Filled with 0 so every pixel starts black, whatever the constructor leaves.
platform::Bitmap Black(int w, int h) {
    platform::Bitmap b(w, h);
    b.Fill(0);
    return b;
}

// Every pixel is `colour` where `inRing` says so and black elsewhere.
void ExpectRing(const platform::Bitmap& b, uint32_t colour,
                const std::function<bool(int, int)>& inRing, const char* what) {
    // A failing ASSERT returns from this helper only, so the calling test goes on.
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            ASSERT_EQ(b.Pixel(x, y), inRing(x, y) ? colour : 0u)
                << what << " at (" << x << ", " << y << ")";
}

TEST(WindowFrame, SingleRedLineOnTheScreenPicture) {
    auto b = Black(60, 40);
    PaintScreenWindowFrame("单线", "红", 10, 20, 30, 8, b);
    ExpectRing(
        b, kRed,
        [](int x, int y) {
            // The rectangle at (10,20), 30 x 8, spans x 10..39 and y 20..27; a single line is its
            // one-pixel outer ring.
            const bool inside = x >= 10 && x <= 39 && y >= 20 && y <= 27;
            return inside && (x == 10 || x == 39 || y == 20 || y == 27);
        },
        "单线 红");
}

TEST(WindowFrame, DoubleGreenLineOnAWindowPicture) {
    auto b = Black(30, 8);
    PaintWindowPictureFrame("双线", "绿", b);
    ExpectRing(
        b, kGreen, [](int x, int y) { return y <= 1 || y >= 6 || x <= 1 || x >= 28; }, "双线 绿");
}

TEST(WindowFrame, UnknownTextsGiveAThreePixelYellowRingInBothRoutines) {
    auto screen = Black(20, 20);
    PaintScreenWindowFrame("花边", "紫", 2, 2, 12, 10, screen);
    ExpectRing(
        screen, kYellow,
        [](int x, int y) {
            const bool inside = x >= 2 && x <= 13 && y >= 2 && y <= 11;
            // The rectangle at (2,2), 12 x 10, spans x 2..13 and y 2..11, so a three-pixel ring
            // covers x 2..4 and 11..13, y 2..4 and 9..11.
            return inside && (x <= 4 || x >= 11 || y <= 4 || y >= 9);
        },
        "screen");
    auto window = Black(12, 10);
    PaintWindowPictureFrame("花边", "紫", window);
    ExpectRing(
        window, kYellow, [](int x, int y) { return x <= 2 || x >= 9 || y <= 2 || y >= 7; },
        "window");
}

TEST(WindowFrame, BlueShowsOnTheScreenPictureOnly) {
    auto screen = Black(10, 10);
    PaintScreenWindowFrame("单线", "蓝", 0, 0, 10, 10, screen);
    EXPECT_EQ(screen.Pixel(0, 5), kBlue);
    auto window = Black(10, 10);
    PaintWindowPictureFrame("单线", "蓝", window);
    // The same blue frame that marks the screen picture leaves the window picture black.
    ExpectRing(
        window, 0, [](int, int) { return false; }, "blue window frame");
}

TEST(WindowFrame, NoneDrawsNothingAndRingsAreClipped) {
    for (const char* colour : {"红", "绿", "蓝", "黄"}) {
        auto b = Black(10, 10);
        PaintScreenWindowFrame("无", colour, 0, 0, 10, 10, b);
        PaintWindowPictureFrame("无", colour, b);
        ExpectRing(
            b, 0, [](int, int) { return false; }, colour);
    }
    auto b = Black(10, 10);
    PaintScreenWindowFrame("单线", "红", 5, 5, 20, 20, b);  // reaches past the picture
    // The rectangle spans 5..24, so its left and top edges are drawn, its right and bottom edges
    // fall outside, and (9,9) stays black.
    EXPECT_EQ(b.Pixel(5, 9), kRed);
    EXPECT_EQ(b.Pixel(9, 5), kRed);
    EXPECT_EQ(b.Pixel(9, 9), 0u);
}

TEST(WindowFrame, FramingARectangleOfALargerPictureStaysInsideIt) {
    auto b = Black(40, 20);
    PaintWindowPictureFrameAt("单线", "红", 8, 4, 16, 8, b);
    ExpectRing(
        b, kRed,
        [](int x, int y) {
            // Only the 16 x 8 rectangle at (8,4) is framed; the rest of the larger picture stays
            // black.
            const bool inside = x >= 8 && x <= 23 && y >= 4 && y <= 11;
            return inside && (x == 8 || x == 23 || y == 4 || y == 11);
        },
        "rectangle");
}

TEST(WindowFrame, RecordsFrameByTheirOwnFields) {
    core::Neir n;
    n.Biank = "单线";
    n.BiankColor = "蓝";
    n.x = 2;
    n.y = 3;
    n.w = 4;
    n.h = 5;
    auto screen = Black(10, 10);
    // Uses the record's position and size, giving a ring over x 2..5 and y 3..7; (3,4) lies inside
    // it and stays black.
    PaintScreenWindowBorder(n, screen);
    EXPECT_EQ(screen.Pixel(2, 3), kBlue);
    EXPECT_EQ(screen.Pixel(5, 7), kBlue);
    EXPECT_EQ(screen.Pixel(3, 4), 0u);
    auto own = Black(4, 5);
    // Ignores the record's position and frames the whole 4 x 5 bitmap. Blue draws nothing here,
    // while green lights the corner (3,4).
    PaintWindowBitmapBorder(n, own);
    EXPECT_EQ(own.Pixel(0, 0), 0u);
    n.BiankColor = "绿";
    PaintWindowBitmapBorder(n, own);
    EXPECT_EQ(own.Pixel(3, 4), kGreen);
}

}  // namespace
}  // namespace encode
