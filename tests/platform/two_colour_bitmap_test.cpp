// A two-colour bitmap reads, copies and takes text exactly as a 24-bit one
// with the same pixels would, and widens itself only when it must.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui_app.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/fonts.h"

namespace {

using platform::Bitmap;
using platform::Canvas;
using platform::RasterOp;
using platform::Rect;

// Colours as the 24-bit values Pixel returns. Patterned builds on kRed and kGreen, and kBlue is
// the third colour that makes a red and green bitmap widen. kBlack with kYellow gives a two-colour
// target of another pair.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kBlue = 0xFF0000;

// Green on red, with a diagonal and a few columns of green.
Bitmap Patterned(int w, int h) {
    // Every pixel starts as the first colour given (Pixel(999, 3) reads kBlue below for a bitmap
    // made blue and yellow), and only the second is written, so the result stays two-colour. In a
    // 12x3 bitmap, pixel (3, 1) is green since 3 % 7 == 3.
    Bitmap b = Bitmap::TwoColour(w, h, kRed, kGreen);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x + y) % 5 == 0 || x % 7 == 3) b.SetPixel(x, y, kGreen);
    return b;
}

// Taking the bitmap by value widens only the copy, so the caller's bitmap stays two-colour; the
// result is the 24-bit reference with the same pixels.
Bitmap Widened(Bitmap b) {
    b.MakeTrueColour();
    return b;
}

// The first pixel where the two differ, or "" when they are alike.
std::string FirstDifference(const Bitmap& a, const Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return "sizes " + std::to_string(a.Width()) + "x" + std::to_string(a.Height()) + " and " +
               std::to_string(b.Width()) + "x" + std::to_string(b.Height());
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

TEST(TwoColourBitmap, HoldsOneBitAPixelAndReadsAsItsColours) {
    Bitmap b = Bitmap::TwoColour(1000, 4, kBlue, kYellow);
    EXPECT_TRUE(b.IsTwoColour());
    EXPECT_EQ(std::as_const(b).Image().depth(), 1);
    // At one bit a pixel, a 1000-pixel row needs 125 bytes. The bound allows 8 more a row for
    // padding: 4 * 133 = 532 bytes.
    EXPECT_LE(std::as_const(b).Image().sizeInBytes(), 4 * (1000 / 8 + 8));
    EXPECT_EQ(b.Pixel(999, 3), kBlue);
    // Holds is false as soon as one colour asked for lies outside the bitmap's pair.
    EXPECT_TRUE(b.Holds({kBlue, kYellow}));
    EXPECT_FALSE(b.Holds({kYellow, kRed}));

    // Its own colours keep it as it is.
    b.SetPixel(5, 1, kYellow);
    // The rectangle's right and bottom edges are exclusive: (19, 3) is filled, while (20, 3) keeps
    // the first colour.
    b.FillHeld(10, 2, 20, 4, kYellow);
    EXPECT_TRUE(b.IsTwoColour());
    EXPECT_EQ(b.Pixel(5, 1), kYellow);
    EXPECT_EQ(b.Pixel(4, 1), kBlue);
    EXPECT_EQ(b.Pixel(10, 2), kYellow);
    EXPECT_EQ(b.Pixel(19, 3), kYellow);
    EXPECT_EQ(b.Pixel(20, 3), kBlue);
    b.Fill(kYellow);
    EXPECT_TRUE(b.IsTwoColour());
    EXPECT_EQ(b.Pixel(0, 0), kYellow);

    // Both colours alike: every pixel is that colour.
    Bitmap same = Bitmap::TwoColour(3, 1, kRed, kRed);
    same.SetPixel(1, 0, kRed);
    EXPECT_EQ(same.Pixel(1, 0), kRed);
    EXPECT_TRUE(Bitmap::TwoColour(0, 5, kRed, kGreen).IsEmpty());
}

TEST(TwoColourBitmap, WritingAThirdColourOrRowsWidensItWithTheSamePixels) {
    struct Case {
        const char* name;
        std::function<void(Bitmap&)> write;
        int x, y;
        uint32_t written;  // the pixel (x, y) afterwards
    };
    // Row gives three bytes a pixel, so Row(1)[9] is the first byte of pixel (3, 1), which is
    // green in Patterned. Setting that byte to 0xFF reads back as kGreen | kBlue, so that byte
    // holds the kBlue part. The 0xFFFFFFFF set through Image reads back as 0xFFFFFF because Pixel
    // gives 24 bits.
    const std::vector<Case> cases = {
        {"a pixel of a third colour", [](Bitmap& b) { b.SetPixel(2, 1, kBlue); }, 2, 1, kBlue},
        {"a row asked for writing", [](Bitmap& b) { b.Row(1)[3 * 3] = 0xFF; }, 3, 1,
         kGreen | kBlue},
        {"the picture asked for writing", [](Bitmap& b) { b.Image().setPixel(2, 1, 0xFFFFFFFF); },
         2, 1, 0xFFFFFF},
        {"a third colour's fill", [](Bitmap& b) { b.Fill(kBlue); }, 0, 0, kBlue},
    };
    for (const Case& c : cases) {
        // Bitmap copies by value: b takes the write while before keeps the pattern. That lets the
        // test check that b kept every other pixel and that the original was not widened along
        // with it.
        const Bitmap before = Patterned(12, 3);
        Bitmap b = before;
        c.write(b);
        EXPECT_FALSE(b.IsTwoColour()) << c.name;
        EXPECT_EQ(b.Pixel(c.x, c.y), c.written) << c.name;
        // A fill changes every pixel, so nothing of the original is left to compare.
        if (std::string(c.name) == "a third colour's fill") continue;
        // With the one written pixel put back, b must match before everywhere, which shows that
        // widening kept each other pixel.
        b.SetPixel(c.x, c.y, before.Pixel(c.x, c.y));
        EXPECT_EQ(FirstDifference(b, before), "") << c.name;
        EXPECT_TRUE(before.IsTwoColour()) << c.name << ": a copy never changes the original";
    }
}

TEST(TwoColourBitmap, CopiesAsTheSamePixelsAt24BitsDo) {
    struct Case {
        const char* name;
        Rect to, from;
        RasterOp op;
    };
    const std::vector<Case> cases = {
        {"a page", {0, 0, 9, 6}, {18, 0, 27, 6}, RasterOp::Copy},
        {"shifted off a byte edge", {3, 1, 20, 5}, {5, 0, 22, 4}, RasterOp::Copy},
        {"partly outside the source", {0, 0, 12, 6}, {-4, -2, 8, 4}, RasterOp::Copy},
        {"partly outside the target", {-3, 4, 10, 9}, {30, 0, 43, 5}, RasterOp::Copy},
        {"enlarged", {0, 0, 20, 12}, {4, 1, 14, 7}, RasterOp::Copy},
        {"reduced", {2, 2, 8, 5}, {0, 0, 24, 6}, RasterOp::Copy},
        {"combined with and", {1, 1, 11, 6}, {20, 0, 30, 5}, RasterOp::And},
    };
    // A 45x6 two-colour source and its 24-bit twin: every copy from strip is checked against the
    // same copy made from wide.
    const Bitmap strip = Patterned(45, 6);
    const Bitmap wide = Widened(strip);
    for (const Case& c : cases) {
        // Targets start blue, a colour the strip never holds. A pixel the copy does not reach,
        // outside the source or the target, therefore still reads blue and must match on both
        // sides.
        Bitmap expected(24, 10);
        expected.Fill(kBlue);
        platform::CopyPixels(expected, c.to, wide, c.from, c.op);

        Bitmap into24(24, 10);
        into24.Fill(kBlue);
        platform::CopyPixels(into24, c.to, strip, c.from, c.op);
        EXPECT_EQ(FirstDifference(into24, expected), "") << c.name;

        // Into two colours of its own: bits copied when alike, widened when not.
        Bitmap alike = Bitmap::TwoColour(24, 10, kRed, kGreen);
        Bitmap alikeExpected = Widened(alike);
        platform::CopyPixels(alikeExpected, c.to, wide, c.from, c.op);
        platform::CopyPixels(alike, c.to, strip, c.from, c.op);
        EXPECT_EQ(FirstDifference(alike, alikeExpected), "") << c.name;
        // Only plain copies at an unchanged width are required to stay at one bit; enlarged,
        // reduced and And copies need only match the 24-bit result.
        if (c.op == RasterOp::Copy && c.to.Width() == c.from.Width())
            EXPECT_TRUE(alike.IsTwoColour()) << c.name;

        // A black and yellow target cannot hold red or green as bits, so the copy must widen it;
        // only its pixels are checked.
        Bitmap other = Bitmap::TwoColour(24, 10, kBlack, kYellow);
        Bitmap otherExpected = Widened(other);
        platform::CopyPixels(otherExpected, c.to, wide, c.from, c.op);
        platform::CopyPixels(other, c.to, strip, c.from, c.op);
        EXPECT_EQ(FirstDifference(other, otherExpected), "") << c.name;
    }
    EXPECT_TRUE(strip.IsTwoColour()) << "reading never widens the source";
}

TEST(TwoColourBitmap, TakesA24BitCopyOfItsOwnColoursAsBits) {
    const Bitmap wide = Widened(Patterned(30, 6));
    Bitmap expected(30, 6);
    platform::CopyPixels(expected, {3, 1, 25, 6}, wide, {5, 0, 27, 5});

    Bitmap alike = Bitmap::TwoColour(30, 6, kRed, kGreen);
    platform::CopyPixels(alike, {3, 1, 25, 6}, wide, {5, 0, 27, 5});
    // The 24-bit source holds only red and green, the target's own pair, so the copy lands as
    // bits.
    EXPECT_TRUE(alike.IsTwoColour());
    Bitmap alikeExpected = Widened(Bitmap::TwoColour(30, 6, kRed, kGreen));
    platform::CopyPixels(alikeExpected, {3, 1, 25, 6}, wide, {5, 0, 27, 5});
    EXPECT_EQ(FirstDifference(alike, alikeExpected), "");

    // One pixel of a third colour: the copy is made at 24 bits, whole.
    Bitmap third = wide;
    // (20, 3) lies inside the source rectangle {5, 0, 27, 5}. Moved to the target it becomes x =
    // 20 - 5 + 3 = 18 and y = 3 - 0 + 1 = 4, the pixel checked blue below.
    third.SetPixel(20, 3, kBlue);
    Bitmap widened = Bitmap::TwoColour(30, 6, kRed, kGreen);
    platform::CopyPixels(widened, {3, 1, 25, 6}, third, {5, 0, 27, 5});
    EXPECT_FALSE(widened.IsTwoColour());
    Bitmap widenedExpected = Widened(Bitmap::TwoColour(30, 6, kRed, kGreen));
    platform::CopyPixels(widenedExpected, {3, 1, 25, 6}, third, {5, 0, 27, 5});
    EXPECT_EQ(FirstDifference(widened, widenedExpected), "");
    EXPECT_EQ(widened.Pixel(18, 4), kBlue);
}

class TwoColourText : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureGuiApp();
        platform::InstallFontSubstitutions();
    }
};

// Text drawn by the canvas on two colours lights the pixels it lights on 24
// bits, whatever the script, style, place or brush.
TEST_F(TwoColourText, LightsThePixelsA24BitPictureShows) {
    QString mixed;
    while (mixed.size() < 2000) mixed += QString::fromUtf8("LED显示屏 news 0123456789, 今日新闻。");
    // Past the columns one part of the mask takes: drawn a part at a time
    // from one shaping.
    QString longer = QString::fromUtf8("\t");
    // This line is over 20000 characters, led by a tab and mixing scripts, ligatures, an accent
    // and right-to-left words; its cases give it a width of 600000 pixels.
    while (longer.size() < 20000)
        longer += QString::fromUtf8("测试ABC AVAWaw fi ffi Tó שלום עולם 今日新闻。");
    struct Case {
        const char* name;
        std::string text;
        int size;
        bool bold, italic, underline;
        int x, y;
        bool solidBrush;
        int width = 200;
    };
    const std::vector<Case> cases = {
        {"Latin", "The quick brown fox, 13 lazy dogs.", 12, false, false, false, 2, 3, false},
        {"Chinese", "今日新闻：显示屏控制卡说明。", 16, false, false, false, 0, 0, false},
        {"bold, italic, underlined", "Ag字jy杜", 12, true, true, true, 1, 2, false},
        {"cut at the left and the top", "WAVE 杜甫", 24, false, true, false, -7, -5, false},
        {"cut at the right and the bottom", "杜甫 WAVE", 24, true, false, true, 150, 20, false},
        {"on a solid brush", "8字 ab", 12, false, false, false, 4, 1, true},
        {"a long mixed line", mixed.toStdString(), 24, false, false, false, 0, 0, false, 60000},
        {"a line wider than a part of the mask", longer.toStdString(), 24, false, true, false, -3,
         2, false, 600000},
        {"an underlined line wider than a part of the mask", longer.toStdString(), 24, true, false,
         true, 5, 0, false, 600000},
    };
    for (const Case& c : cases) {
        platform::FontSpec font;
        font.size = c.size;
        font.bold = c.bold;
        font.italic = c.italic;
        font.underline = c.underline;
        font.color = kYellow;
        const int width = c.width;
        // draw takes its bitmap by value and returns the drawn copy, so background stays red and
        // serves both the yellow and the blue reference.
        const auto draw = [&](Bitmap b) {
            Canvas canvas(b);
            canvas.SetFont(font);
            if (c.solidBrush)
                canvas.SetBrush(kRed);
            else
                canvas.SetBrushClear();
            canvas.TextOut(c.x, c.y, c.text);
            return b;
        };
        Bitmap background(width, 32);
        background.Fill(kRed);
        const Bitmap expected = draw(background);
        // Yellow is this bitmap's second colour, so text in it keeps the bitmap at one bit.
        const Bitmap drawn = draw(Bitmap::TwoColour(width, 32, kRed, kYellow));
        EXPECT_TRUE(drawn.IsTwoColour()) << c.name;
        EXPECT_EQ(FirstDifference(drawn, expected), "") << c.name;

        // A text of a third colour widens the bitmap and is drawn as on 24 bits.
        font.color = kBlue;
        // font was changed in place, so both the blue reference and the blue drawing use the new
        // colour.
        const Bitmap blueExpected = draw(background);
        const Bitmap blue = draw(Bitmap::TwoColour(width, 32, kRed, kYellow));
        EXPECT_FALSE(blue.IsTwoColour()) << c.name;
        EXPECT_EQ(FirstDifference(blue, blueExpected), "") << c.name;
    }
}

}  // namespace
