/*
 * Tests static text layout and rendering. StaticTextLayout places each line's characters in the
 * window for each alignment and spacing, using the fixed cells of FakeMeasures. RenderStaticText
 * must leave the stored picture untouched for empty text or for a spacing or size field that fails
 * to parse. With real fonts, the picture must hold only the text and background colours. A
 * counting measure checks that a long text is measured only where the window shows it.
 */
#include "render/static_text_renderer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "../support/qt_app.h"
#include "../support/result_checks.h"
#include "core/project_document.h"
#include "fake_measures.h"

namespace {

// The pictures the renderers fill here: the program document's, as the
// entry points without a store use.
[[maybe_unused]] core::PictureStore& Pictures() {
    return core::ProgramDocument().Pictures();
}

using render::PlacedText;
using render::StaticTextLayout;
using render::StaticTextSettings;

// Builds settings from the three values the cases vary; every other setting keeps its default.
StaticTextSettings Settings(const std::string& alignment, int lineSpacing, int charSpacing) {
    StaticTextSettings s;
    s.alignment = alignment;
    s.lineSpacing = lineSpacing;
    s.charSpacing = charSpacing;
    return s;
}

// One layout expectation: the lines, settings and window size, and the PlacedText list that must
// come out, in order.
struct LayoutCase {
    const char* name;
    std::vector<std::string> lines;
    StaticTextSettings settings;
    int w, h;
    std::vector<PlacedText> expected;
};

TEST(StaticTextLayout, LinesAndAlignments) {
    const std::vector<LayoutCase> cases = {
        // Block of 2 x 16 + 9 = 41 centred on 32: top -4, second line at 21.
        {"block centred",
         {"a", "b"},
         Settings("左对齐", 10, 1),
         64,
         32,
         {{0, -4, "a"}, {0, 21, "b"}}},
        {"spacing 1 stacks lines",
         {"a", "b"},
         Settings("左对齐", 1, 1),
         64,
         32,
         {{0, 0, "a"}, {0, 16, "b"}}},
        {"spacing 0 overlaps them",
         {"a", "b"},
         Settings("左对齐", 0, 1),
         64,
         32,
         {{0, 1, "a"}, {0, 16, "b"}}},
        {"left, side by side",
         {"ab杜"},
         Settings("左对齐", 1, 1),
         64,
         16,
         {{0, 0, "a"}, {8, 0, "b"}, {16, 0, "杜"}}},
        {"left, spacing 0 overlaps",
         {"ab"},
         Settings("左对齐", 1, 0),
         64,
         16,
         {{0, 0, "a"}, {7, 0, "b"}}},
        {"right", {"ab"}, Settings("右对齐", 1, 3), 64, 16, {{46, 0, "a"}, {56, 0, "b"}}},
        {"right, wider than the window",
         {"abcdefghij"},
         Settings("右对齐", 1, 1),
         64,
         16,
         {{-16, 0, "a"},
          {-8, 0, "b"},
          {0, 0, "c"},
          {8, 0, "d"},
          {16, 0, "e"},
          {24, 0, "f"},
          {32, 0, "g"},
          {40, 0, "h"},
          {48, 0, "i"},
          {56, 0, "j"}}},
        {"centred", {"ab"}, Settings("居中", 1, 1), 64, 16, {{24, 0, "a"}, {32, 0, "b"}}},
        {"centred halves apart",
         {"abc"},
         Settings("居中", 1, 1),
         63,
         16,
         {{19, 0, "a"}, {27, 0, "b"}, {35, 0, "c"}}},
        // Two characters in 64: cells of 32, centres at 16 and 48.
        {"spread", {"杜a"}, Settings("平分", 1, 5), 64, 16, {{8, 0, "杜"}, {44, 0, "a"}}},
        {"spread, as wide as the window",
         {"杜杜杜杜"},
         Settings("平分", 1, 5),
         64,
         16,
         {{0, 0, "杜杜杜杜"}}},
        {"spread, empty line moves the next",
         {"", "a"},
         Settings("平分", 1, 1),
         64,
         32,
         {{28, 16, "a"}}},
        {"unknown alignment draws nothing", {"a", "b"}, Settings("两端", 1, 1), 64, 32, {}},
        {"more lines than fit, cut alike",
         {"a", "b", "c", "d"},
         Settings("左对齐", 1, 1),
         64,
         32,
         {{0, -16, "a"}, {0, 0, "b"}, {0, 16, "c"}, {0, 32, "d"}}},
    };
    // The fake's default cells: 8 wide for narrow characters, 16 for wide ones, and 16 high.
    const testsupport::FakeMeasures measures;
    for (const auto& c : cases) {
        const auto placed = StaticTextLayout(c.lines, c.settings, c.w, c.h, measures);
        ASSERT_TRUE(placed.ok()) << c.name;
        EXPECT_EQ(placed.value(), c.expected) << c.name;
    }
}

TEST(StaticTextLayout, EmptyFirstLineIsOneLineHigh) {
    testsupport::FakeMeasures measures;
    measures.height = 12;
    const auto placed = StaticTextLayout({"", "a"}, Settings("左对齐", 1, 1), 64, 24, measures);
    ASSERT_TRUE(placed.ok());
    EXPECT_EQ(placed.value(), (std::vector<PlacedText>{{0, 12, "a"}}));
}

// A record in which the spacings, alignment, colours, font and size are all valid.
core::JZWenb Record(const std::string& text) {
    core::JZWenb r = core::NewJZWenb();
    r.stream = text;
    r.hangj = "1";
    r.zij = "1";
    r.duiq = "左对齐";
    r.bj = "绿";
    r.zit = "宋体";
    r.dax = "12";
    r.yans = "红";
    return r;
}

// Empty text counts as success and leaves the 4 by 4 picture with colour 0x123456 as it was. A
// field that is not an integer, including an empty size, fails with the field's name in the
// message and leaves the picture unchanged.
TEST(StaticTextRenderer, EmptyTextAndBadNumbersLeaveThePictureAsItWas) {
    testsupport::FakeMeasures measures;
    core::JZWenb r = Record("");
    Pictures().Picture(r) = platform::Bitmap(4, 4);
    Pictures().Picture(r).Fill(0x123456);
    EXPECT_TRUE(testsupport::Succeeded(
        render::RenderStaticText(r, 10, 10, measures, Pictures().Picture(r))));
    EXPECT_EQ(Pictures().Picture(r).Width(), 4);
    EXPECT_EQ(Pictures().Picture(r).Pixel(0, 0), 0x123456u);

    struct Bad {
        std::string core::JZWenb::*field;
        std::string text;
        std::string name;  // the field's, in the message
    };
    for (const Bad& bad : std::vector<Bad>{{&core::JZWenb::hangj, "x", "行距"},
                                           {&core::JZWenb::zij, "1.5", "字距"},
                                           {&core::JZWenb::dax, "", "字号"}}) {
        core::JZWenb failing = Record("a\r\n");
        // Each failing record starts from a copy of the same picture, so any change can be seen.
        Pictures().Picture(failing) = Pictures().Picture(r);
        failing.*bad.field = bad.text;
        EXPECT_EQ(testsupport::FailureMessage(render::RenderStaticText(
                      failing, 10, 10, measures, Pictures().Picture(failing))),
                  bad.name + "：“" + bad.text + "”不是有效的整数值");
        EXPECT_EQ(Pictures().Picture(failing).Width(), 4);
        EXPECT_EQ(Pictures().Picture(failing).Pixel(0, 0), 0x123456u);
    }
}

class StaticTextPixels : public testing::Test {
  protected:
    void SetUp() override { testsupport::EnsureQtApp<QGuiApplication>(); }
};

// Centred '杜' on 32 by 24: every pixel must be 0x0000FF or 0x00FF00, and more than 10 of the
// former show the glyph was drawn.
TEST_F(StaticTextPixels, PureColoursOnTheBackground) {
    core::JZWenb r = Record("杜\r\n");
    r.duiq = "居中";
    const render::CanvasFontMeasures measures;
    ASSERT_TRUE(testsupport::Succeeded(
        render::RenderStaticText(r, 32, 24, measures, Pictures().Picture(r))));
    int red = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 32; ++x) {
            const uint32_t p = Pictures().Picture(r).Pixel(x, y);
            ASSERT_TRUE(p == 0x0000FFu || p == 0x00FF00u) << x << "," << y << " " << p;
            red += p == 0x0000FFu;
        }
    }
    EXPECT_GT(red, 10);
    // A background name outside the list: a fresh canvas's white brush.
    r.bj = "白";
    ASSERT_TRUE(testsupport::Succeeded(
        render::RenderStaticText(r, 32, 24, measures, Pictures().Picture(r))));
    EXPECT_EQ(Pictures().Picture(r).Pixel(0, 0), 0xFFFFFFu);
}

// Measures as the fixed widths do, counting the bytes of text measured.
class CountingMeasures final : public render::FontMeasures {
  public:
    // Counts the bytes asked about, not the characters, then returns whatever the fixed widths
    // give.
    QSize Extent(const platform::FontSpec& font, std::string_view utf8) const override {
        measured += static_cast<int64_t>(utf8.size());
        return fixed.Extent(font, utf8);
    }

    testsupport::FakeMeasures fixed;
    // mutable so that the const Extent can add to it.
    mutable int64_t measured = 0;
};

// A long text takes the work of what the window shows, not of the whole text:
// lines below the window and characters right of it are never measured, and
// a character met again is not measured again. The window still shows the
// text's first lines as a short text's.
TEST_F(StaticTextPixels, ALongTextIsMeasuredOnlyWhereTheWindowShowsIt) {
    // A 40-letter line, 'a' to 'z' then 'a' to 'n', repeated 20,000 times: 800,000 letters plus
    // breaks, against a limit of 20,000 bytes measured.
    std::string line;
    for (int k = 0; k < 40; ++k) line += static_cast<char>('a' + k % 26);
    std::string manyLines;
    for (int k = 0; k < 20000; ++k) manyLines += line + "\r\n";
    struct Case {
        const char* alignment;
        std::string text;
    };
    const Case cases[] = {
        {"左对齐", manyLines},
        {"右对齐", manyLines},
        {"居中", manyLines},
        {"平分", manyLines},
        {"左对齐", std::string(1000000, 'W')},
    };
    // Each alignment, plus one single line of 1,000,000 characters, must measure fewer than 20,000
    // bytes in a 64 by 32 window.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        core::JZWenb r = Record(c.text);
        r.duiq = c.alignment;
        CountingMeasures counting;
        ASSERT_TRUE(testsupport::Succeeded(
            render::RenderStaticText(r, 64, 32, counting, Pictures().Picture(r))));
        EXPECT_LT(counting.measured, 20000);
    }
}

}  // namespace
