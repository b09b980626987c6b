/*
 * Tests the single-line text renderer in four areas. The layout tests place a record's text into a
 * strip of window-wide pages or into one scrolling run, using the fixed narrow and wide cells of
 * FakeMeasures. RenderSingleLine is checked for the strip and record fields it sets, and for
 * refusing over-long text and unparsable numbers while keeping the old strip. Pixel tests draw
 * with real Qt fonts. Tests that draw glyphs make sure a QGuiApplication exists first.
 */
#include "render/single_line_renderer.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <cmath>
#include <numeric>
#include <utility>

#include "../support/qt_app.h"
#include "../support/result_checks.h"
#include "core/project_document.h"
#include "fake_measures.h"
#include "platform/canvas.h"
#include "platform/fonts.h"

namespace {

// The pictures the renderers fill here: the program document's, as the
// entry points without a store use.
[[maybe_unused]] core::PictureStore& Pictures() {
    return core::ProgramDocument().Pictures();
}

using render::PlacedText;
using render::SingleLineLayout;
using render::StripLayout;
using render::StripPiece;
using Kind = StripLayout::Kind;

// One layout expectation: the fake's narrow and wide cell widths and the window width w, then the
// kind, strip width, tail width, digit width and pieces the layout must produce.
struct StripCase {
    const char* name;
    std::string text;
    std::string effect;
    int offset;
    int narrow, wide;
    int w;
    Kind kind;
    int stripWidth;
    int tailWidth;
    std::optional<int> digitWidth;
    std::vector<StripPiece> pieces;
};

// A page is a window-wide slice of the strip, with each character at a pixel offset inside it; the
// last page's text is one piece starting at x 0. In every Pages case here the tail is the last
// page's run modulo the window: a lone 80-pixel 'a' gives 80 mod 64 = 16, and two wide cells in a
// 12-pixel window give 32 mod 12 = 8.
TEST(SingleLineLayout, CentredPagedAndRun) {
    const std::string twenty(20, 'x');
    // 'ab' is 16 wide, so centred in 64 it starts at 24. Twenty narrow characters fill two pages
    // of eight and leave 'xxxx', 32 wide, on a third. Where a narrow cell is 80, the lone 'a'
    // takes its own page and the wide character sits centred at (64 - 16) / 2 = 24 on the next. An
    // offset moves y by minus half its value.
    const std::vector<StripCase> cases = {
        {"narrow text centred",
         "ab",
         "翻页",
         0,
         8,
         16,
         64,
         Kind::Centred,
         64,
         0,
         std::nullopt,
         {{0, 64, {{24, 0, "ab"}}}}},
        // Cells 8, 8, 16, 16, 16 fill 64; the fourth wide character starts
        // the last page.
        {"worked example",
         "ab一二三四",
         "翻页",
         0,
         8,
         16,
         64,
         Kind::Pages,
         128,
         16,
         std::nullopt,
         {{0, 64, {{0, 0, "a"}, {8, 0, "b"}, {16, 0, "一"}, {32, 0, "二"}, {48, 0, "三"}}},
          {64, 64, {{0, 0, "四"}}}}},
        {"as wide as the window: one last page",
         "一二三四",
         "翻页",
         0,
         8,
         16,
         64,
         Kind::Pages,
         64,
         0,
         std::nullopt,
         {{0, 64, {{0, 0, "一二三四"}}}}},
        {"twenty narrow characters",
         twenty,
         "翻页",
         0,
         8,
         16,
         64,
         Kind::Pages,
         192,
         32,
         std::nullopt,
         {{0,
           64,
           {{0, 0, "x"},
            {8, 0, "x"},
            {16, 0, "x"},
            {24, 0, "x"},
            {32, 0, "x"},
            {40, 0, "x"},
            {48, 0, "x"},
            {56, 0, "x"}}},
          {64,
           64,
           {{0, 0, "x"},
            {8, 0, "x"},
            {16, 0, "x"},
            {24, 0, "x"},
            {32, 0, "x"},
            {40, 0, "x"},
            {48, 0, "x"},
            {56, 0, "x"}}},
          {128, 64, {{0, 0, "xxxx"}}}}},
        // used 60: gap 1, rem 1.
        {"leftover spread",
         "一二三四",
         "随机",
         0,
         8,
         20,
         64,
         Kind::Pages,
         128,
         20,
         std::nullopt,
         {{0, 64, {{1, 0, "一"}, {22, 0, "二"}, {43, 0, "三"}}}, {64, 64, {{0, 0, "四"}}}}},
        // A window narrower than a wide cell: everything on the last page.
        {"window narrower than a wide cell",
         "一二",
         "翻页",
         0,
         8,
         16,
         12,
         Kind::Pages,
         12,
         8,
         std::nullopt,
         {{0, 12, {{0, 0, "一二"}}}}},
        // A narrow cell wider than the window stands alone: the walk ends.
        {"cell wider than the window",
         "a一a",
         "翻页",
         0,
         80,
         16,
         64,
         Kind::Pages,
         192,
         16,
         std::nullopt,
         {{0, 64, {{0, 0, "a"}}}, {64, 64, {{24, 0, "一"}}}, {128, 64, {{0, 0, "a"}}}}},
        {"one character wider than the window",
         "a",
         "翻页",
         0,
         80,
         16,
         64,
         Kind::Pages,
         64,
         16,
         std::nullopt,
         {{0, 64, {{0, 0, "a"}}}}},
        {"offset 4 lifts by 2",
         "ab",
         "翻页",
         4,
         8,
         16,
         64,
         Kind::Centred,
         64,
         0,
         std::nullopt,
         {{0, 64, {{24, -2, "ab"}}}}},
        {"offset -4 lowers by 2",
         "ab",
         "翻页",
         -4,
         8,
         16,
         64,
         Kind::Centred,
         64,
         0,
         std::nullopt,
         {{0, 64, {{24, 2, "ab"}}}}},
        // Breaks take narrow cells on the pages.
        {"line break cells",
         "一二\r\n三四",
         "翻页",
         0,
         8,
         16,
         64,
         Kind::Pages,
         128,
         16,
         std::nullopt,
         {{0, 64, {{0, 0, "一"}, {16, 0, "二"}, {32, 0, "\r"}, {40, 0, "\n"}, {48, 0, "三"}}},
          {64, 64, {{0, 0, "四"}}}}},
    };
    // Each case gets a fresh FakeMeasures holding that case's cell widths, so no widths carry over
    // from the previous case.
    for (const auto& c : cases) {
        testsupport::FakeMeasures measures;
        measures.narrow = c.narrow;
        measures.wide = c.wide;
        const auto laidOut = SingleLineLayout(c.text, {}, c.offset, c.effect, c.w, 16, measures);
        // ASSERT leaves the whole test on the first layout that fails, since the field checks
        // below would be meaningless.
        ASSERT_TRUE(laidOut.ok()) << c.name;
        const StripLayout& layout = laidOut.value();
        EXPECT_EQ(layout.kind, c.kind) << c.name;
        EXPECT_EQ(layout.width, c.stripWidth) << c.name;
        EXPECT_EQ(layout.tailWidth, c.tailWidth) << c.name;
        EXPECT_EQ(layout.digitWidth, c.digitWidth) << c.name;
        EXPECT_EQ(layout.pieces, c.pieces) << c.name;
    }
}

// Scrolling effects lay the text out as one run at x 0. The strip adds one 64-wide window after
// the run unless the run fills whole windows, and the tail is the run modulo 64: 150 gives 214 and
// 22, 65 gives 129 and 1, and 128 gives 128 and 0.
TEST(SingleLineLayout, ScrollingEffectsDrawOneRun) {
    struct RunCase {
        std::string effect;
        int textWidth;
        int stripWidth, tailWidth;
    };
    for (const RunCase& c : std::vector<RunCase>{{"左移", 150, 214, 22},
                                                 {"右移", 128, 128, 0},
                                                 {"双点左移", 64, 64, 0},
                                                 {"四点左移", 65, 129, 1}}) {
        testsupport::FakeMeasures measures;
        measures.widths["text"] = c.textWidth;
        // The width of '0' becomes the layout's digit width, which is checked as 7 below.
        measures.widths["0"] = 7;
        const auto laidOut = SingleLineLayout("text", {}, 0, c.effect, 64, 16, measures);
        ASSERT_TRUE(laidOut.ok()) << c.effect;
        const StripLayout& layout = laidOut.value();
        EXPECT_EQ(layout.kind, Kind::Run) << c.effect;
        EXPECT_EQ(layout.width, c.stripWidth) << c.effect;
        EXPECT_EQ(layout.tailWidth, c.tailWidth) << c.effect;
        EXPECT_EQ(layout.digitWidth, 7) << c.effect;
        EXPECT_EQ(layout.pieces, (std::vector<StripPiece>{{0, c.textWidth, {{0, 0, "text"}}}}));
    }
}

// Record lines are joined with \r\n, a lone \n becomes \r\n, and one final break is dropped, so
// two empty lines leave a single break.
TEST(SingleLineText, RecordLinesJoinedWithoutAFinalBreak) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"ab\r\n", "ab"},
        {"ab\r\ncd\r\n", "ab\r\ncd"},
        {"ab\ncd", "ab\r\ncd"},
        {"\r\n\r\n", "\r\n"},
    };
    for (const auto& [stream, text] : cases) {
        core::DHWenb r;
        r.stream = stream;
        EXPECT_EQ(render::SingleLineText(r), text);
    }
    testsupport::FakeMeasures measures;
    // With the fake's default cells the two wide characters are 16 each and the two break
    // characters 8 each: 16 + 8 + 8 + 16 = 48.
    EXPECT_EQ(render::TextRunWidth({}, "一\r\n二", measures), 48);
}

// A record in which every field the renderer parses holds a valid value, with the page-turning
// effect.
core::DHWenb Record(const std::string& stream) {
    core::DHWenb r = core::NewDHWenb();
    r.stream = stream;
    r.zit = "宋体";
    r.dax = "12";
    r.yans = "黄";
    r.bj = "黑";
    r.offset = "0";
    r.tj = "翻页";
    return r;
}

// With the default cells 'ab一二三四' is 8 + 8 + 4 * 16 = 80 wide, which makes two pages of 64, the
// second holding the 16-wide '四'. The run effect then gives 80 plus one window, 144, and a digit
// width of 8 taken from '0'.
TEST(SingleLineRenderer, RecordFieldsFollowTheLayout) {
    testsupport::EnsureQtApp<QGuiApplication>();  // the text is drawn
    testsupport::FakeMeasures measures;
    core::DHWenb r = Record("ab一二三四\r\n");
    r.digitWidth = 99;
    ASSERT_TRUE(testsupport::Succeeded(
        render::RenderSingleLine(r, 64, 16, measures, Pictures().Picture(r))));
    EXPECT_EQ(Pictures().Picture(r).Width(), 128);
    EXPECT_EQ(Pictures().Picture(r).Height(), 16);
    EXPECT_EQ(r.tailWidth, 16);
    EXPECT_EQ(r.digitWidth, 99);  // only the run sets it

    r.tj = "左移";
    ASSERT_TRUE(testsupport::Succeeded(
        render::RenderSingleLine(r, 64, 16, measures, Pictures().Picture(r))));
    EXPECT_EQ(Pictures().Picture(r).Width(), 144);  // 80 wide, plus a window
    EXPECT_EQ(r.tailWidth, 16);
    EXPECT_EQ(r.digitWidth, 8);
}

// Empty text counts as success and leaves the old strip and tail. A field that does not parse as
// an integer fails with the field's name and text in the message, again with neither changed.
TEST(SingleLineRenderer, EmptyTextAndBadNumbersKeepTheStrip) {
    testsupport::FakeMeasures measures;
    core::DHWenb r = Record("");
    // A 5 by 5 picture is put in place first, so its width shows afterwards whether rendering
    // replaced it.
    Pictures().Picture(r) = platform::Bitmap(5, 5);
    r.tailWidth = 3;
    EXPECT_TRUE(testsupport::Succeeded(
        render::RenderSingleLine(r, 64, 16, measures, Pictures().Picture(r))));
    EXPECT_EQ(Pictures().Picture(r).Width(), 5);
    EXPECT_EQ(r.tailWidth, 3);

    // A number that fails names its field.
    r.stream = "ab\r\n";
    const struct {
        std::string core::DHWenb::*field;
        std::string text;
        std::string name;
    } bad[] = {{&core::DHWenb::offset, "-", "上下偏移"}, {&core::DHWenb::dax, "12pt", "字号"}};
    for (const auto& [field, text, name] : bad) {
        core::DHWenb failing = Record("ab\r\n");
        // Each failing record starts from a copy of that 5 by 5 picture, so any change is visible.
        Pictures().Picture(failing) = Pictures().Picture(r);
        failing.tailWidth = 3;
        // The pointer to member sets only the bad field to its failing text.
        failing.*field = text;
        EXPECT_EQ(testsupport::FailureMessage(render::RenderSingleLine(
                      failing, 64, 16, measures, Pictures().Picture(failing))),
                  name + "：“" + text + "”不是有效的整数值");
        EXPECT_EQ(Pictures().Picture(failing).Width(), 5);
        EXPECT_EQ(failing.tailWidth, 3);
    }
}

// A text past the most characters a single-line window draws is refused
// before anything is laid out, its strip kept; characters are counted, not
// bytes, so a Chinese text of as many characters is drawn.
TEST(SingleLineRenderer, ATextPastTheMostCharactersIsRefusedAndItsStripKept) {
    const int64_t most = render::kMaxSingleLineChars;
    struct Case {
        const char* name;
        std::string text;
        bool refused;
    };
    std::string chinese;
    // Each '中' is three UTF-8 bytes, so this text is three times the limit in bytes but exactly
    // the limit in characters.
    for (int64_t k = 0; k < most; ++k) chinese += "中";
    const Case cases[] = {
        {"the most, in Latin letters", std::string(static_cast<size_t>(most), 'a'), false},
        {"one more", std::string(static_cast<size_t>(most) + 1, 'a'), true},
        {"the most, in Chinese (three bytes each)", chinese, false},
        {"one more in Chinese", chinese + "中", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty result means the text may be drawn; otherwise it holds the refusal message,
        // whose counts are compared below.
        const auto why = render::SingleLineTooLong(c.text);
        EXPECT_EQ(why.has_value(), c.refused);
        if (c.refused)
            EXPECT_EQ(*why, "单行文本有 " + std::to_string(most + 1) + " 个字符，超过能画的 " +
                                std::to_string(most) + " 个");
    }

    testsupport::FakeMeasures measures;
    // One character over the limit: the render must fail with that same message and leave the 5 by
    // 5 strip in place.
    core::DHWenb r = Record(std::string(static_cast<size_t>(most) + 1, 'a'));
    Pictures().Picture(r) = platform::Bitmap(5, 5);
    EXPECT_EQ(testsupport::FailureMessage(
                  render::RenderSingleLine(r, 64, 16, measures, Pictures().Picture(r))),
              *render::SingleLineTooLong(r.stream));
    EXPECT_EQ(Pictures().Picture(r).Width(), 5);
}

// Pixel tests draw with Qt fonts, so each one first makes sure a QGuiApplication exists.
class SingleLinePixels : public testing::Test {
  protected:
    void SetUp() override { testsupport::EnsureQtApp<QGuiApplication>(); }
};

// Whatever its effect and colours, the strip keeps one bit a pixel: a line
// of 200,000 characters is some 4 million pixels wide.
TEST_F(SingleLinePixels, TheStripHoldsOneBitAPixel) {
    struct Case {
        const char* effect;
        const char* colour;
        const char* background;
        std::string stream;
    };
    const std::vector<Case> cases = {
        {"左移", "黄", "黑", "LED显示屏 news 0123456789, 今日新闻。"},
        {"右移", "红", "绿", "一行\r\n二行 with a break"},
        {"翻页", "绿", "黄", "LED显示屏 news 0123456789, 今日新闻。"},
        {"随机", "红", "红", "ab"},
    };
    // Real font measures rather than fixed widths, so the strip holds drawn glyphs.
    const render::CanvasFontMeasures measures;
    for (const Case& c : cases) {
        core::DHWenb r = Record(c.stream);
        r.tj = c.effect;
        r.yans = c.colour;
        r.bj = c.background;
        platform::Bitmap strip;
        // A window 40 wide and 16 high, drawn into a local bitmap rather than the store.
        ASSERT_TRUE(testsupport::Succeeded(render::RenderSingleLine(r, 40, 16, measures, strip)));
        EXPECT_EQ(std::as_const(strip).Image().depth(), 1) << c.effect;
        // One bit a pixel needs about width / 8 bytes a row; allowing 8 bytes more a row for
        // padding over 16 rows still bounds the image far below 32-bit pixels.
        EXPECT_LE(std::as_const(strip).Image().sizeInBytes(), 16 * (strip.Width() / 8 + 8))
            << c.effect;
        const uint32_t background = render::ColourOfName(c.background).value();
        const uint32_t colour = render::ColourOfName(c.colour).value();
        int lit = 0;
        for (int y = 0; y < strip.Height(); ++y)
            for (int x = 0; x < strip.Width(); ++x) {
                const uint32_t p = strip.Pixel(x, y);
                // Every pixel must be one of the two record colours, and ASSERT stops at the first
                // stray pixel with its position.
                ASSERT_TRUE(p == background || p == colour) << c.effect << " " << x << "," << y;
                lit += p != background;
            }
        // Text shows only when its colour differs from the background, so red on red lights
        // nothing.
        EXPECT_EQ(lit > 0, background != colour) << c.effect;
    }
}

TEST_F(SingleLinePixels, PagesHoldOnlyTheTwoColoursAndBreaksDrawNothing) {
    const render::CanvasFontMeasures measures;
    core::DHWenb r = Record("杜杜杜杜杜杜杜杜\r\n");
    ASSERT_TRUE(testsupport::Succeeded(
        render::RenderSingleLine(r, 40, 16, measures, Pictures().Picture(r))));
    ASSERT_GE(Pictures().Picture(r).Width(), 80);
    int lit = 0;
    for (int y = 0; y < Pictures().Picture(r).Height(); ++y)
        for (int x = 0; x < Pictures().Picture(r).Width(); ++x) {
            const uint32_t p = Pictures().Picture(r).Pixel(x, y);
            // Only 0 and 0x00FFFF may appear, and each non-zero pixel counts as lit.
            ASSERT_TRUE(p == 0u || p == 0x00FFFFu) << x << "," << y;
            lit += p != 0u;
        }
    // More than 20 lit pixels shows that glyphs were drawn, not just the background.
    EXPECT_GT(lit, 20);

    // A line of breaks alone lights nothing.
    core::DHWenb breaks = Record("\r\n\r\n\r\n");
    // Breaks take cells but draw no glyph, so every pixel in the 16 rows stays 0.
    ASSERT_TRUE(testsupport::Succeeded(
        render::RenderSingleLine(breaks, 40, 16, measures, Pictures().Picture(breaks))));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < Pictures().Picture(breaks).Width(); ++x)
            ASSERT_EQ(Pictures().Picture(breaks).Pixel(x, y), 0u);
}

// Columns [from, from + width) of every row of a two-colour strip.
std::vector<uint32_t> Columns(const platform::Bitmap& strip, int64_t from, int64_t width) {
    // Rows in order, each row's columns left to right, so two results compare equal only if every
    // pixel does.
    std::vector<uint32_t> pixels;
    for (int y = 0; y < strip.Height(); ++y)
        for (int64_t x = from; x < from + width; ++x)
            pixels.push_back(strip.Pixel(static_cast<int>(x), y));
    return pixels;
}

// A line past the 2^25 pixels Qt lays out whole (a large font makes it one of
// fewer characters) is drawn whole: its strip is as wide as the line, and
// past the reach and at the line's end it shows each glyph where a short run
// of the same glyphs puts it.
TEST_F(SingleLinePixels, ALinePastQtsReachIsDrawnWhole) {
    constexpr int64_t kReach = int64_t{1} << 25;  // pixels in Qt's 26.6 fixed point
    constexpr int64_t kSubpixels = 64;
    platform::InstallFontSubstitutions();
    const render::CanvasFontMeasures measures;
    constexpr int kWidth = 1024;
    constexpr int kHeight = 8;
    core::DHWenb r = Record("");
    r.dax = "48";
    r.tj = "左移";
    // The font the renderer derives from the record's fields, size 48, used here both to measure
    // and to draw the reference run.
    const platform::FontSpec spec = render::RecordFont(r.zit, r.dax, r.b, r.i, r.u, r.yans).value();
    // One "W" in 64ths of a pixel; k of them span whole pixels.
    const int64_t advance =
        std::llround(QFontMetricsF(platform::MakeFont(spec)).horizontalAdvance("W") * kSubpixels);
    // k is the fewest glyphs whose total width is a whole number of pixels. For an advance of 1800
    // sixty-fourths the gcd is 8, so k is 8, since 8 * 1800 = 14400 = 225 * 64.
    const int64_t k = kSubpixels / std::gcd(advance, kSubpixels);
    // Enough glyphs to pass the reach, plus 2000 more so the line ends well beyond it.
    const int64_t count = kReach * kSubpixels / advance + 2000;
    r.stream = std::string(static_cast<size_t>(count), 'W');

    platform::Bitmap strip;
    ASSERT_TRUE(
        testsupport::Succeeded(render::RenderSingleLine(r, kWidth, kHeight, measures, strip)));
    // The run's width in pixels, rounded to nearest. As with short runs, the strip adds a window
    // when the run does not fill whole windows, and the tail is the remainder.
    const int64_t run = (count * advance + kSubpixels / 2) / kSubpixels;
    // The line must pass the reach, or the test would not cover the case it is for.
    ASSERT_GT(run, kReach);
    EXPECT_EQ(r.tailWidth, run % kWidth);
    ASSERT_EQ(strip.Width(), run + (run % kWidth != 0 ? kWidth : 0));

    // Glyph `first` (a multiple of k) and those after it, drawn by the canvas
    // as a short run from a whole pixel, k glyphs before them included.
    const int y = kHeight / 2 - measures.Height(spec, "杜") / 2;
    const auto shortRun = [&](int64_t first, int64_t width) {
        platform::Bitmap run = platform::Bitmap::TwoColour(static_cast<int>(width), kHeight,
                                                           strip.Background(), spec.color);
        platform::Canvas canvas(run);
        canvas.SetFont(spec);
        canvas.SetBrushClear();
        // Only the glyphs that reach into the compared columns, plus two spare, and never past the
        // end of the line.
        const int64_t glyphs = std::min(count - first, width * kSubpixels / advance + 2);
        // Because k glyphs span a whole number of pixels, starting k glyphs to the left of column
        // 0 puts glyph first exactly at column 0.
        canvas.TextOut(static_cast<int>(-k * advance / kSubpixels), y,
                       std::string(static_cast<size_t>(k + glyphs), 'W'));
        return run;
    };
    // Two samples: the multiple of k at or below the glyph that reaches 2^25 pixels, and one about
    // 40 glyphs before the end of the line.
    for (const int64_t first : {kReach * kSubpixels / advance / k * k, (count - 40) / k * k}) {
        SCOPED_TRACE(first);
        // Exact, because first is a multiple of k and k glyphs span whole pixels.
        const int64_t x = first * advance / kSubpixels;
        // At most 2048 columns, and never past the run's last pixel.
        const int64_t width = std::min<int64_t>(2048, run - x);
        EXPECT_EQ(Columns(strip, x, width), Columns(shortRun(first, width), 0, width));
    }
}

}  // namespace
