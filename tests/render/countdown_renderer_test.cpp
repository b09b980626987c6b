/*
 * Tests for the countdown renderer, step by step. CountLine turns the milliseconds between now and
 * the target into text for the chosen units, and CountdownTarget reads six text fields into a
 * local date and time or gives a message. CountdownLayout places the fixed text and the count in
 * the window, measured with FakeMeasures. RenderCountdown joins these: on a bad field it fails and
 * leaves the picture alone, and with real canvas measures it lights pixels only in the text
 * colour.
 */
#include "render/countdown_renderer.h"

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

constexpr int64_t kSecond = 1000;
constexpr int64_t kMinute = 60 * kSecond;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;

// The four characters, y or n, switch on days, hours, minutes and seconds in that order, as the
// expected texts of CountLine show.
core::Jis Units(const char* shown) {
    core::Jis j;
    j.tians = shown[0] == 'y';
    j.xiaos = shown[1] == 'y';
    j.fenz = shown[2] == 'y';
    j.miao = shown[3] == 'y';
    return j;
}

struct CountCase {
    const char* units;
    int64_t apart;  // target minus now
    std::string expected;
};

// ahead is 183845 seconds. With days hidden, the days fold into the first unit shown: 2*24+3 = 51
// hours, or 51*60+4 = 3064 minutes. A hidden unit between two shown ones is dropped, not folded
// down, so ynyn gives 2 days and 4 minutes and loses the 3 hours. 999 ms shows as 0 seconds,
// because parts under a second are cut off.
TEST(CountLine, UnitsFoldAndPastTargetsCountUp) {
    const int64_t ahead = 2 * kDay + 3 * kHour + 4 * kMinute + 5 * kSecond;
    const std::vector<CountCase> cases = {
        {"yyyy", ahead, "2天3小时4分5秒"},
        {"nyyy", ahead, "51小时4分5秒"},
        {"nnyy", ahead, "3064分5秒"},
        {"nnny", ahead, "183845秒"},
        {"ynyn", ahead, "2天4分"},
        {"nyny", ahead, "51小时5秒"},
        {"nnnn", ahead, ""},
        {"yyyy", 0, "0天0小时0分0秒"},
        {"yyyy", 999, "0天0小时0分0秒"},
        // Past the target the elapsed time counts up, every part positive.
        {"yyyy", -90 * kMinute, "0天1小时30分0秒"},
        {"yyyy", -36 * kHour, "1天12小时0分0秒"},
        {"nyyy", -36 * kHour, "36小时0分0秒"},
        {"nnny", -(kDay + kSecond), "86401秒"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(render::CountLine(Units(c.units), c.apart), c.expected)
            << c.units << " " << c.apart;
}

struct TargetCase {
    std::vector<std::string> texts;  // year .. second
    std::optional<QDateTime> target;
    std::string message;
};

// 29 February passes in the leap year 2028 but fails in 2027, and year 0, hour 24, minute 60 and
// second -1 all fail. Text that is not an integer gets its own message naming the field, as the
// month written in characters and the empty second show.
TEST(CountdownTarget, SixTextsFormALocalDateAndTime) {
    const std::vector<TargetCase> cases = {
        {{"2027", "2", "28", "23", "59", "59"}, QDateTime({2027, 2, 28}, {23, 59, 59}), ""},
        {{"2028", "2", "29", "0", "0", "0"}, QDateTime({2028, 2, 29}, {0, 0, 0}), ""},
        {{"2027", "2", "29", "0", "0", "0"}, std::nullopt, "目标日期：“2027-02-29”不是有效的日期"},
        {{"2027", "13", "1", "0", "0", "0"}, std::nullopt, "目标日期：“2027-13-01”不是有效的日期"},
        {{"0", "1", "1", "0", "0", "0"}, std::nullopt, "目标日期：“0-01-01”不是有效的日期"},
        {{"2027", "1", "1", "24", "0", "0"}, std::nullopt, "目标时间：“24:00:00”不是有效的时间"},
        {{"2027", "1", "1", "0", "60", "0"}, std::nullopt, "目标时间：“00:60:00”不是有效的时间"},
        {{"2027", "1", "1", "0", "0", "-1"}, std::nullopt, "目标时间：“00:00:-1”不是有效的时间"},
        {{"2027", "一", "1", "0", "0", "0"}, std::nullopt, "起始日期的月：“一”不是有效的整数值"},
        {{"2027", "1", "1", "0", "0", ""}, std::nullopt, "起始时间的秒：“”不是有效的整数值"},
    };
    for (const auto& c : cases) {
        core::Jis j;
        j.daod_nian = c.texts[0];
        j.daod_yue = c.texts[1];
        j.daod_ri = c.texts[2];
        j.daod_shi = c.texts[3];
        j.daod_fen = c.texts[4];
        j.daod_miao = c.texts[5];
        const auto target = render::CountdownTarget(j);
        if (c.target) {
            ASSERT_TRUE(target.ok()) << c.texts[1];
            EXPECT_EQ(target.value(), *c.target);
        } else {
            ASSERT_TRUE(!target.ok()) << c.message;
            EXPECT_EQ(target.failure().message, c.message);
        }
    }
}

struct PlaceCase {
    const char* name;
    std::string fixed;
    std::string count;
    uint8_t twoLines;
    int w, h;
    std::vector<PlacedText> expected;
};

TEST(CountdownLayout, OneLineAndTwo) {
    const std::vector<PlaceCase> cases = {
        // 32 + 48 in 128: gap 16; the count after the fixed text and two gaps.
        {"one line", "距离", "1天2秒", 0, 128, 32, {{16, 8, "距离"}, {64, 8, "1天2秒"}}},
        {"no unit shown", "距离", "", 0, 128, 32, {{48, 8, "距离"}}},
        {"no fixed text", "", "1天2秒", 0, 128, 32, {{40, 8, "1天2秒"}}},
        {"wider than the window",
         "距离距离",
         "12345678",
         0,
         100,
         16,
         {{0, 0, "距离距离"}, {64, 0, "12345678"}}},
        {"two lines", "距离", "1天2秒", 1, 128, 64, {{48, 10, "距离"}, {40, 36, "1天2秒"}}},
        {"two lines, no unit", "距离", "", 1, 128, 64, {{48, 16, "距离"}}},
        {"two lines, too narrow",
         "距离距离距离",
         "1",
         1,
         64,
         16,
         {{0, 0, "距离距离距离"}, {28, 16, "1"}}},
    };
    const testsupport::FakeMeasures measures;
    for (const auto& c : cases) {
        core::Jis j;
        j.gud = c.fixed;
        j.duoh = c.twoLines;
        EXPECT_EQ(render::CountdownLayout(j, c.count, {}, c.w, c.h, measures), c.expected)
            << c.name;
    }
}

// A countdown that renders without error: all four units shown, one line, target 2027-01-01
// 00:00:00.
core::Jis Countdown() {
    core::Jis j = core::NewJis();
    j.gud = "距离";
    j.tians = j.xiaos = j.fenz = j.miao = 1;
    j.duoh = 0;
    j.zit = "宋体";
    j.dax = "12";
    j.yans = "黄";
    j.daod_nian = "2027";
    j.daod_yue = "1";
    j.daod_ri = "1";
    j.daod_shi = "0";
    j.daod_fen = "0";
    j.daod_miao = "0";
    return j;
}

// Each pointer to member spoils one field: the size "x", day 32 or minute "a". RenderCountdown
// must fail and the 3x3 marker picture must keep its size and colour.
TEST(CountdownRenderer, BadTargetOrSizeChangesNothing) {
    const testsupport::FakeMeasures measures;
    for (auto [field, text] : std::vector<std::pair<std::string core::Jis::*, std::string>>{
             {&core::Jis::dax, "x"}, {&core::Jis::daod_ri, "32"}, {&core::Jis::daod_fen, "a"}}) {
        core::Jis j = Countdown();
        Pictures().Picture(j) = platform::Bitmap(3, 3);
        Pictures().Picture(j).Fill(0x0A0B0C);
        j.*field = text;
        EXPECT_FALSE(render::RenderCountdown(j, 64, 16, QDateTime::currentDateTime(), measures,
                                             Pictures().Picture(j))
                         .ok());
        EXPECT_EQ(Pictures().Picture(j).Width(), 3);
        EXPECT_EQ(Pictures().Picture(j).Pixel(1, 1), 0x0A0B0Cu);
    }
}

class CountdownPixels : public testing::Test {
  protected:
    void SetUp() override { testsupport::EnsureQtApp<QGuiApplication>(); }
};

// With real font measures at a 160x20 size, every pixel must be either 0 or 0x00FFFF, the value
// this test expects for the text colour. More than 30 lit pixels show that text was drawn.
TEST_F(CountdownPixels, YellowTextOnBlack) {
    const render::CanvasFontMeasures measures;
    core::Jis j = Countdown();
    const QDateTime now(QDate(2026, 12, 30), QTime(12, 0, 0));
    ASSERT_TRUE(testsupport::Succeeded(
        render::RenderCountdown(j, 160, 20, now, measures, Pictures().Picture(j))));
    int lit = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 160; ++x) {
            const uint32_t p = Pictures().Picture(j).Pixel(x, y);
            ASSERT_TRUE(p == 0u || p == 0x00FFFFu) << x << "," << y;
            lit += p != 0;
        }
    EXPECT_GT(lit, 30);
}

}  // namespace
