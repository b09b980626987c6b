/*
 * Tests for the digital clock renderer. DigitalClockLayoutOf turns a clock's style, shown fields,
 * year digits and row mode into placed texts and seven field rectangles: year, month, day,
 * weekday, hour, minute, second. It fills them with zeros in placeholder mode and with the time
 * given otherwise, and FakeMeasures makes the positions exact. DrawsClockPlaceholders decides
 * placeholder mode from the screen's mode text. RenderDigitalClock writes only the field
 * rectangles of the layout it is given and changes nothing when it fails. A last test with real
 * font measures checks that the hour's digits light up inside the hour rectangle.
 */
#include "render/digital_clock_renderer.h"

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

using core::ClockRect;
using render::DigitalClockLayoutOf;
using render::PlacedText;

// Saturday, 12 December 2026.
const QDateTime kSaturday(QDate(2026, 12, 12), QTime(21, 4, 9));
// Tuesday, 8 December 2026.
const QDateTime kTuesday(QDate(2026, 12, 8), QTime(9, 5, 7));

// shown holds seven characters, y or n, for the flags in the same order as the seven field
// rectangles. Each flag is stored as "y" or "n", and the hour style is always "12".
core::Shiz Clock(const std::string& style, const std::string& shown, const std::string& nianf,
                 const std::string& fenh) {
    core::Shiz s;
    s.fengg = style;
    s.nianf = nianf;
    s.fenh = fenh;
    std::string* flags[] = {&s.gouc_n, &s.gouc_y, &s.gouc_r, &s.gouc_xq,
                            &s.gouc_s, &s.gouc_f, &s.gouc_m};
    for (size_t k = 0; k < 7; ++k) *flags[k] = shown[k] == 'y' ? "y" : "n";
    s.xiaos = "12";
    return s;
}

struct DigitalCase {
    const char* name;
    core::Shiz clock;
    int w, h;
    QDateTime now;
    bool placeholders;
    std::vector<PlacedText> texts;
    std::array<ClockRect, 7> rects;
};

// In the first case each digit is 8 wide and each CJK character 16, so the lines measure 112, 48
// and 96. They are centred at x 44, 76 and 52, and with three 16-high rows in 64 the gap is
// (64-48)/4 = 4, giving y 4, 24 and 44. The year rectangle starts 16 past the line, at 60, after
// "20"; the month follows "2000年" at 92; the weekday rectangle covers the last character, at 76+32
// = 108.
TEST(DigitalClockLayout, LinesAndFieldRectangles) {
    // In the unknown style, 48 + 64 = 112 in 200 leaves gaps of 88/3, cut to 29, so the time
    // starts at 29+48+29 = 106. In the too-wide case, 64 + 64 > 100, so the gap is 0 and the time
    // starts at 64.
    const std::vector<DigitalCase> cases = {
        // Lines 112, 48 and 96 wide, 16 high: gy 4; the year starts after "20";
        // each later line moves down by the gaps before it (acc).
        {"suffix, four-digit year, all fields, placeholders, several rows",
         Clock("2009年01月01号", "yyyyyyy", "4", "多行"),
         200,
         64,
         kSaturday,
         true,
         {{44, 4, "2000年00月00日"}, {76, 24, "星期六"}, {52, 44, "00时00分00秒"}},
         {{{60, 4, 16, 16},
           {92, 4, 16, 16},
           {124, 4, 16, 16},
           {108, 24, 16, 16},
           {52, 44, 16, 16},
           {84, 44, 16, 16},
           {116, 44, 16, 16}}}},
        // Two lines of 64 in 200: gap 24; the hidden weekday still moves.
        {"slash, two-digit year, one row",
         Clock("2009/01/01", "yyynyyy", "2", "单行"),
         200,
         32,
         kSaturday,
         true,
         {{24, 8, "00/00/00"}, {112, 8, "00:00:00"}},
         {{{24, 8, 16, 16},
           {48, 8, 16, 16},
           {72, 8, 16, 16},
           {112, 8, 0, 0},
           {112, 8, 16, 16},
           {136, 8, 16, 16},
           {160, 8, 16, 16}}}},
        {"dash: time with colons",
         Clock("2009-01-01", "nnnnyyy", "2", "单行"),
         64,
         16,
         kSaturday,
         true,
         {{0, 0, "00:00:00"}},
         {{{0, 0, 0, 0},
           {0, 0, 0, 0},
           {0, 0, 0, 0},
           {0, 0, 0, 0},
           {0, 0, 16, 16},
           {24, 0, 16, 16},
           {48, 0, 16, 16}}}},
        {"dash date",
         Clock("2009-01-01", "yyynnnn", "2", "单行"),
         64,
         16,
         kSaturday,
         false,
         {{0, 0, "26-12-12"}},
         {{{0, 0, 16, 16},
           {24, 0, 16, 16},
           {48, 0, 16, 16},
           {64, 0, 0, 0},
           {64, 0, 0, 0},
           {64, 0, 0, 0},
           {64, 0, 0, 0}}}},
        // A day that starts the suffix line gets no "日"; a month keeps "月".
        {"suffix, only the day",
         Clock("2009年01月01号", "nnynnnn", "4", "单行"),
         48,
         16,
         kSaturday,
         false,
         {{16, 0, "12"}},
         {{{16, 0, 0, 0},
           {16, 0, 0, 0},
           {16, 0, 16, 16},
           {48, 0, 0, 0},
           {48, 0, 0, 0},
           {48, 0, 0, 0},
           {48, 0, 0, 0}}}},
        {"suffix, only the month",
         Clock("2009年01月01号", "nynnnnn", "4", "单行"),
         64,
         16,
         kSaturday,
         false,
         {{16, 0, "12月"}},
         {{{16, 0, 0, 0},
           {16, 0, 16, 16},
           {16, 0, 0, 0},
           {64, 0, 0, 0},
           {64, 0, 0, 0},
           {64, 0, 0, 0},
           {64, 0, 0, 0}}}},
        // Live: 24-hour digits whatever the hour style, the weekday of today.
        {"live suffix time and weekday",
         Clock("2009年01月01号", "nnnyyyy", "4", "多行"),
         96,
         64,
         kTuesday,
         false,
         {{24, 21, "星期二"}, {0, 42, "09时05分07秒"}},
         {{{48, 5, 0, 0},
           {48, 5, 0, 0},
           {48, 5, 0, 0},
           {56, 21, 16, 16},
           {0, 42, 16, 16},
           {32, 42, 16, 16},
           {64, 42, 16, 16}}}},
        {"live hour past noon",
         Clock("2009/01/01", "nnnnynn", "2", "多行"),
         16,
         48,
         kSaturday,
         false,
         {{0, 32, "21"}},
         {{{8, 0, 0, 0},
           {8, 0, 0, 0},
           {8, 0, 0, 0},
           {8, 16, 0, 0},
           {0, 32, 16, 16},
           {0, 32, 0, 0},
           {0, 32, 0, 0}}}},
        {"live four-digit year",
         Clock("2009/01/01", "ynnnnnn", "4", "多行"),
         32,
         48,
         kSaturday,
         false,
         {{0, 0, "2026"}},
         {{{16, 0, 16, 16},
           {0, 0, 0, 0},
           {0, 0, 0, 0},
           {16, 16, 0, 0},
           {16, 32, 0, 0},
           {16, 32, 0, 0},
           {16, 32, 0, 0}}}},
        // Another style text: the date adds nothing, the time takes colons.
        {"unknown style",
         Clock("x", "yyyyyyy", "4", "单行"),
         200,
         16,
         kSaturday,
         true,
         {{29, 0, "星期六"}, {106, 0, "00:00:00"}},
         {{{29, 0, 0, 0},
           {29, 0, 0, 0},
           {29, 0, 0, 0},
           {61, 0, 16, 16},
           {106, 0, 16, 16},
           {130, 0, 16, 16},
           {154, 0, 16, 16}}}},
        {"nothing shown",
         Clock("2009/01/01", "nnnnnnn", "4", "单行"),
         64,
         16,
         kSaturday,
         true,
         {},
         {{{64, 0, 0, 0},
           {64, 0, 0, 0},
           {64, 0, 0, 0},
           {64, 0, 0, 0},
           {64, 0, 0, 0},
           {64, 0, 0, 0},
           {64, 0, 0, 0}}}},
        // Wider than the window: gap 0, one row.
        {"too wide for one row",
         Clock("2009/01/01", "yyynyyy", "2", "单行"),
         100,
         16,
         kSaturday,
         true,
         {{0, 0, "00/00/00"}, {64, 0, "00:00:00"}},
         {{{0, 0, 16, 16},
           {24, 0, 16, 16},
           {48, 0, 16, 16},
           {64, 0, 0, 0},
           {64, 0, 16, 16},
           {88, 0, 16, 16},
           {112, 0, 16, 16}}}},
    };
    const testsupport::FakeMeasures measures;
    for (const auto& c : cases) {
        // A hidden field still gets a zero-size rectangle at the point the layout has reached. In
        // multi-row cases an empty row sits at the window's centre, as at x 16 of 32 and x 8 of
        // 16.
        const auto layout =
            DigitalClockLayoutOf(c.clock, {}, c.w, c.h, c.now, c.placeholders, measures);
        EXPECT_EQ(layout.texts, c.texts) << c.name;
        // The rectangles are compared one by one so a failure names the field and prints its
        // values.
        for (size_t k = 0; k < 7; ++k) {
            const ClockRect& r = layout.fieldRects[k];
            const ClockRect& e = c.rects[k];
            EXPECT_EQ(r, e) << c.name << " field " << k << ": " << r.x << "," << r.y << " " << r.w
                            << "x" << r.h;
        }
    }
}

// Only the four offline mode texts turn on placeholders; the synchronised modes and an empty mode
// give live digits.
TEST(DigitalClockLayout, PlaceholdersInTheFourOfflineModes) {
    const std::vector<std::pair<std::string, bool>> modes = {
        {"脱机+单色", true},
        {"脱机+双色", true},
        {"脱机+单色(任意分区)", true},
        {"脱机+双色(任意分区)", true},
        {"同步+单色", false},
        {"同步+双色", false},
        {"", false},
    };
    for (const auto& [mode, placeholders] : modes)
        EXPECT_EQ(render::DrawsClockPlaceholders(mode), placeholders) << mode;
}

// The month rectangle matches the slash case of the layout test, and the preset analog rectangle
// and sector count must stay as they are, since only fieldRects is written.
TEST(DigitalClockRenderer, WritesOnlyTheFieldRectangles) {
    testsupport::EnsureQtApp<QGuiApplication>();  // the text is drawn
    const testsupport::FakeMeasures measures;
    core::Shiz clock = Clock("2009/01/01", "yyynyyy", "2", "单行");
    clock.dax = "12";
    clock.yans = "红";
    core::ClockLayout layout;
    layout.analogRects[0] = {1, 2, 3, 4};
    layout.sectorsTotal = 7;
    ASSERT_TRUE(testsupport::Succeeded(render::RenderDigitalClock(
        clock, 200, 32, kSaturday, true, layout, measures, Pictures().Picture(clock))));
    EXPECT_EQ(layout.fieldRects[core::kFieldMonth], (ClockRect{48, 8, 16, 16}));
    EXPECT_EQ(layout.analogRects[0], (ClockRect{1, 2, 3, 4}));
    EXPECT_EQ(layout.sectorsTotal, 7);

    clock.dax = "大";
    Pictures().Picture(clock).Fill(0x010203);
    // A whole copy of the layout, so the failed render can be shown to change no part of it, not
    // just the field rectangles.
    const core::ClockLayout before = layout;
    EXPECT_EQ(testsupport::FailureMessage(render::RenderDigitalClock(
                  clock, 200, 32, kSaturday, true, layout, measures, Pictures().Picture(clock))),
              "字号：“大”不是有效的整数值");
    EXPECT_EQ(layout, before);
    EXPECT_EQ(Pictures().Picture(clock).Pixel(0, 0), 0x010203u);
}

class DigitalClockPixels : public testing::Test {
  protected:
    void SetUp() override { testsupport::EnsureQtApp<QGuiApplication>(); }
};

// With real measures and live digits for Tuesday, every pixel must be 0 or 0x00FF00, and more than
// 5 lit pixels inside the reported hour rectangle show that the digits are drawn where the layout
// says.
TEST_F(DigitalClockPixels, DigitsLightInsideTheirBoxesInTheTextColour) {
    const render::CanvasFontMeasures measures;
    core::Shiz clock = Clock("2009年01月01号", "nnnnyyy", "4", "单行");
    clock.zit = "宋体";
    clock.dax = "12";
    clock.yans = "绿";
    core::ClockLayout layout;
    ASSERT_TRUE(testsupport::Succeeded(render::RenderDigitalClock(
        clock, 160, 32, kTuesday, false, layout, measures, Pictures().Picture(clock))));
    int inHour = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 160; ++x) {
            const uint32_t p = Pictures().Picture(clock).Pixel(x, y);
            ASSERT_TRUE(p == 0u || p == 0x00FF00u) << x << "," << y;
            const ClockRect& hour = layout.fieldRects[core::kFieldHour];
            if (p != 0u && x >= hour.x && x < hour.x + hour.w && y >= hour.y && y < hour.y + hour.h)
                ++inHour;
        }
    EXPECT_GT(inHour, 5);
}

}  // namespace
