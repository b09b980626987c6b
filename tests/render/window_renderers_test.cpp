/*
 * Tests the window renderers, which draw a window's content record into its own picture in a
 * PictureStore and then build the window's picture from that content plus the window's outline.
 * The fixture sets up one window of a given kind with a 单线 outline in 红 and hands back its typed
 * content record for the test to fill. Each test calls a renderer and reads pixels from the
 * content picture (Picture) and from the window picture (Window). Date-time rendering also writes
 * clock rectangles into a ClockLayout. The screen mode decides whether a digital clock draws
 * placeholder digits or the real time.
 */
#include "render/window_renderers.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>

#include "../support/qt_app.h"
#include "../support/result_checks.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "fake_measures.h"
#include "render/digital_clock_renderer.h"

namespace {

// The pictures the renderers fill here: the program document's, as the
// entry points without a store use.
[[maybe_unused]] core::PictureStore& Pictures() {
    // This is the program document's store, the same one the entry points without arguments at the
    // end of the file draw into.
    return core::ProgramDocument().Pictures();
}

// Red sits in the low byte, as the renderers write colours: 0x0000FF is red and 0x00FFFF is
// yellow.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kYellow = 0x00FFFF;

class WindowRenderers : public testing::Test {
  protected:
    void SetUp() override { testsupport::EnsureQtApp<QGuiApplication>(); }

    template <class Record>
    Record& Window(core::WindowKind kind, int w, int h) {
        // Each call resets the one window field by field and gives it a fresh content record for
        // `kind`, so a test may call it again for another kind, as the static-text test does for
        // its countdown.
        window.typet = core::TypetOfKind(kind);
        window.w = w;
        window.h = h;
        window.Biank = "单线";
        window.BiankColor = "红";
        window.content = core::NewContentFor(kind);
        return *window.Content<Record>();
    }

    // The window of an emptied text: no content picture, black inside its
    // red outline, whatever it showed before.
    template <class Record>
    void ExpectEmptied(const Record& record) {
        const platform::Bitmap* content = Pictures().Find(record);
        // A content picture that was never made and one of width zero both count as nothing to
        // play.
        EXPECT_TRUE(content == nullptr || content->Width() == 0) << "nothing to play";
        const platform::Bitmap& shown = Pictures().Window(window).picture;
        ASSERT_EQ(shown.Width(), window.w);
        ASSERT_EQ(shown.Height(), window.h);
        EXPECT_EQ(shown.Pixel(0, 0), kRed);
        // The loops skip the one-pixel ring the 单线 outline takes. ASSERT_EQ stops at the first
        // pixel that is not black, so a failure reports one pixel, not every one.
        for (int y = 1; y < window.h - 1; ++y)
            for (int x = 1; x < window.w - 1; ++x)
                ASSERT_EQ(shown.Pixel(x, y), 0u) << x << "," << y;
    }

    // `window` is the one record every test builds through Window. The digital-clock tests pass
    // `fake`, whose measures give the exact rectangles they check; the others pass `measures`.
    core::Neir window;
    testsupport::FakeMeasures fake;
    render::CanvasFontMeasures measures;
};

// An analog clock whose hands the tests tell apart by colour: the hour hand is read as red, the
// minute hand as green and the second hand as yellow. Every setting is a string that the renderer
// must parse.
core::Shiz AnalogClock() {
    core::Shiz s = core::NewShiz();
    s.fengg = "模拟时钟";
    s.gud = "";
    s.gud_dax = "9";
    s.shib_x = "4";
    s.shib_y = "4";
    s.fenb_x = "1";
    s.fenb_y = "1";
    s.fenb_yans = "蓝";  // black on black: only the hands show
    s.shib_yans = "蓝";
    s.shiz_yans = "红";
    s.fenz_yans = "绿";
    s.miaoz_yans = "黄";
    return s;
}

TEST_F(WindowRenderers, AnalogHandsAtThreeAndSix) {
    core::Shiz& clock = Window<core::Shiz>(core::WindowKind::DateTime, 100, 100);
    clock = AnalogClock();
    core::ClockLayout layout;
    layout.fieldRects[2] = {5, 6, 7, 8};
    const QDateTime three(QDate(2026, 12, 12), QTime(3, 0, 0));
    ASSERT_TRUE(testsupport::Succeeded(
        render::RenderDateTimeWindow(window, Pictures(), "脱机+单色", layout, three, measures)));
    // An analog clock spreads every analogRects entry over the whole window, 0,0 by 100 by 100,
    // and leaves fieldRects alone, so the {5,6,7,8} set before survives.
    for (const auto& r : layout.analogRects) EXPECT_EQ(r, (core::ClockRect{0, 0, 100, 100}));
    EXPECT_EQ(layout.fieldRects[2], (core::ClockRect{5, 6, 7, 8}));
    // Hour hand to the right, minute hand and second hand straight up.
    EXPECT_EQ(Pictures().Picture(clock).Pixel(70, 50), kRed);
    // The centre of the 100 by 100 window is (50,50). At 3:00 the hour hand reaches (70,50) to the
    // right, while its mirror (30,50) stays black. Above the centre, (50,20) shows the second hand
    // lying over the minute hand, and (51,40), one pixel aside, shows only the green minute hand.
    // Nothing points down to (50,80).
    EXPECT_EQ(Pictures().Picture(clock).Pixel(30, 50), 0u);
    EXPECT_EQ(Pictures().Picture(clock).Pixel(50, 20),
              kYellow);  // the second hand over the minute hand
    EXPECT_EQ(Pictures().Picture(clock).Pixel(51, 40), kGreen);
    EXPECT_EQ(Pictures().Picture(clock).Pixel(50, 80), 0u);
    // The image is the content with the red outline.
    EXPECT_EQ(Pictures().Window(window).picture.Pixel(0, 0), kRed);
    EXPECT_EQ(Pictures().Window(window).picture.Pixel(70, 50), kRed);
    // The content picture has no outline: its corner stays black while the window picture's corner
    // is red.
    EXPECT_EQ(Pictures().Picture(clock).Pixel(0, 0), 0u);

    // At 6:00 the hour hand points down to (50,70), and (70,50), red at 3:00, is black again, so
    // the second render redraws the content instead of painting over it. The empty mode string is
    // accepted for an analog clock.
    const QDateTime six(QDate(2026, 12, 12), QTime(6, 0, 0));
    ASSERT_TRUE(testsupport::Succeeded(
        render::RenderDateTimeWindow(window, Pictures(), "", layout, six, measures)));
    EXPECT_EQ(Pictures().Picture(clock).Pixel(50, 70), kRed);
    EXPECT_EQ(Pictures().Picture(clock).Pixel(70, 50), 0u);
}

// With shiz_yans set to 白, the test expects the hour hand in the colour set before it, the
// hour-mark colour shib_yans, here changed to 绿.
TEST_F(WindowRenderers, HandColourOutsideTheListKeepsTheColourBefore) {
    core::Shiz& clock = Window<core::Shiz>(core::WindowKind::DateTime, 100, 100);
    clock = AnalogClock();
    clock.shib_yans = "绿";
    clock.shiz_yans = "白";
    core::ClockLayout layout;
    ASSERT_TRUE(testsupport::Succeeded(render::RenderAnalogClockWindow(
        window, Pictures(), layout, QDateTime(QDate(2026, 1, 1), QTime(3, 0, 0)))));
    EXPECT_EQ(Pictures().Picture(clock).Pixel(70, 50), kGreen);  // the hour-mark colour
}

// "四" in shib_x does not parse as an integer, so rendering fails with a message naming the field
// and the value. The window picture, filled with 0x445566 beforehand, and analogRects[1], set to
// {1,1,1,1}, must both come back unchanged: nothing may be written before every number has parsed.
TEST_F(WindowRenderers, FailedRenderingLeavesTheImageAsItWas) {
    core::Shiz& clock = Window<core::Shiz>(core::WindowKind::DateTime, 20, 20);
    clock = AnalogClock();
    clock.shib_x = "四";
    Pictures().Window(window).picture = platform::Bitmap(20, 20);
    Pictures().Window(window).picture.Fill(0x445566);
    core::ClockLayout layout;
    layout.analogRects[1] = {1, 1, 1, 1};
    EXPECT_EQ(testsupport::FailureMessage(render::RenderDateTimeWindow(
                  window, Pictures(), "", layout, QDateTime::currentDateTime(), measures)),
              "时标宽度：“四”不是有效的整数值");
    EXPECT_EQ(Pictures().Window(window).picture.Pixel(10, 10), 0x445566u);
    EXPECT_EQ(layout.analogRects[1], (core::ClockRect{1, 1, 1, 1}));
}

TEST_F(WindowRenderers, DigitalStyleUsesTheScreenModeForPlaceholders) {
    core::Shiz& clock = Window<core::Shiz>(core::WindowKind::DateTime, 64, 16);
    clock.fengg = "2009/01/01";
    clock.nianf = "2";
    clock.fenh = "单行";
    clock.gouc_n = clock.gouc_y = clock.gouc_r = clock.gouc_xq = "n";
    clock.gouc_f = clock.gouc_m = "n";
    clock.gouc_s = "y";
    clock.dax = "12";
    clock.yans = "红";
    core::ClockLayout layout;
    const QDateTime late(QDate(2026, 12, 12), QTime(23, 59, 59));
    ASSERT_TRUE(testsupport::Succeeded(
        render::RenderDateTimeWindow(window, Pictures(), "脱机+双色", layout, late, fake)));
    // With the fake measures the hour field of this 64 by 16 single-row clock sits at x 24, 16 by
    // 16.
    EXPECT_EQ(layout.fieldRects[core::kFieldHour], (core::ClockRect{24, 0, 16, 16}));
    EXPECT_EQ(Pictures().Window(window).picture.Width(), 64);
    // copy() gives the offline pixels an image of their own, so later renders into the store
    // cannot change what the comparisons use.
    const QImage offline = Pictures().Picture(clock).Image().copy();
    // A second record with the same settings, drawn directly for a time with zero hours: its
    // picture is what "00" placeholders look like, and the offline mode 脱机+双色 must match it
    // although the time is 23:59:59.
    core::Shiz placeholders = clock;
    ASSERT_TRUE(testsupport::Succeeded(
        render::RenderDigitalClock(placeholders, 64, 16, QDateTime(QDate(2000, 1, 1), {}), false,
                                   layout, fake, Pictures().Picture(placeholders))));
    EXPECT_EQ(Pictures().Picture(placeholders).Image(), offline);  // "00" drawn, not "23"
    ASSERT_TRUE(testsupport::Succeeded(
        render::RenderDateTimeWindow(window, Pictures(), "同步+单色", layout, late, fake)));
    // 同步+单色 draws the real 23:59:59 instead, so the picture must differ.
    EXPECT_NE(Pictures().Picture(clock).Image(), offline);
}

// Six characters at size 12 make a content picture wider than the 40-pixel window. With 翻页 the
// window must show the first page: inside the outline, each window pixel equals the content pixel
// at the same coordinates.
TEST_F(WindowRenderers, SingleLineImageShowsTheFirstPage) {
    core::DHWenb& line = Window<core::DHWenb>(core::WindowKind::SingleLineText, 40, 16);
    line.stream = "杜杜杜杜杜杜\r\n";
    line.zit = "宋体";
    line.dax = "12";
    line.yans = "绿";
    line.bj = "黑";
    line.offset = "0";
    line.tj = "翻页";
    ASSERT_TRUE(
        testsupport::Succeeded(render::RenderSingleLineWindow(window, Pictures(), measures)));
    ASSERT_GT(Pictures().Picture(line).Width(), 40);
    EXPECT_EQ(Pictures().Window(window).picture.Width(), 40);
    EXPECT_EQ(Pictures().Window(window).picture.Height(), 16);
    for (int y = 1; y < 15; ++y)
        for (int x = 1; x < 39; ++x)
            ASSERT_EQ(Pictures().Window(window).picture.Pixel(x, y),
                      Pictures().Picture(line).Pixel(x, y))
                << x << "," << y;
    EXPECT_EQ(Pictures().Window(window).picture.Pixel(0, 0), kRed);

    // An emptied text empties the window, as it plays: black inside the outline.
    Pictures().Window(window).picture.Fill(0x777777);
    line.stream.clear();
    ASSERT_TRUE(
        testsupport::Succeeded(render::RenderSingleLineWindow(window, Pictures(), measures)));
    ExpectEmptied(line);
}

TEST_F(WindowRenderers, StaticTextAndCountdownReachTheImage) {
    core::JZWenb& text = Window<core::JZWenb>(core::WindowKind::StaticText, 32, 16);
    text.stream = "杜\r\n";
    text.dax = "12";
    text.yans = "黄";
    text.bj = "黑";
    ASSERT_TRUE(
        testsupport::Succeeded(render::RenderStaticTextWindow(window, Pictures(), measures)));
    EXPECT_EQ(Pictures().Window(window).picture.Pixel(0, 0), kRed);
    EXPECT_EQ(Pictures().Window(window).picture.Pixel(5, 5), Pictures().Picture(text).Pixel(5, 5));

    Pictures().Window(window).picture.Fill(0x777777);
    text.stream.clear();
    ASSERT_TRUE(
        testsupport::Succeeded(render::RenderStaticTextWindow(window, Pictures(), measures)));
    ExpectEmptied(text);

    core::Jis& countdown = Window<core::Jis>(core::WindowKind::Countdown, 64, 16);
    countdown.dax = "12";
    countdown.daod_nian = "2030";
    countdown.daod_yue = "1";
    countdown.daod_ri = "1";
    countdown.daod_shi = countdown.daod_fen = countdown.daod_miao = "0";
    ASSERT_TRUE(testsupport::Succeeded(
        render::RenderCountdownWindow(window, Pictures(), QDateTime::currentDateTime(), measures)));
    EXPECT_EQ(Pictures().Window(window).picture.Width(), 64);
    // The window keeps the countdown's 64 by 16 size, and the outline reaches the far corner
    // (63,15).
    EXPECT_EQ(Pictures().Window(window).picture.Pixel(63, 15), kRed);
}

// typet is set by hand and no content is made, so neither renderer finds its record. Both still
// report success, and the window's picture stays empty.
TEST_F(WindowRenderers, WindowWithoutItsRecordIsLeftAlone) {
    window.typet = "计时";
    window.w = 8;
    window.h = 8;
    core::ClockLayout layout;
    EXPECT_TRUE(testsupport::Succeeded(
        render::RenderCountdownWindow(window, Pictures(), QDateTime::currentDateTime(), measures)));
    EXPECT_TRUE(testsupport::Succeeded(render::RenderDateTimeWindow(
        window, Pictures(), "", layout, QDateTime::currentDateTime(), measures)));
    EXPECT_TRUE(Pictures().Window(window).picture.IsEmpty());
}

}  // namespace

namespace {

// The entry points without arguments take the mode from the program document's current screen and
// write into the shared core::CurrentClockLayout. The test therefore adds a 脱机+单色 screen, makes it
// current and puts a fresh layout in place; at the end it deletes the screen and restores the old
// layout.
TEST_F(WindowRenderers, FormEntriesTakeTheCurrentScreenAndTheSharedLayout) {
    core::Shiz& clock = Window<core::Shiz>(core::WindowKind::DateTime, 96, 32);
    clock.fengg = "2009/01/01";
    clock.fenh = "单行";
    clock.dax = "12";
    clock.gouc_n = clock.gouc_y = clock.gouc_r = clock.gouc_xq = "n";
    clock.gouc_s = clock.gouc_f = clock.gouc_m = "y";
    core::Scrn screen;
    screen.MS = "脱机+单色";
    core::ProjectDocument& document = core::ProgramDocument();
    core::DocumentNode& screenNode = document.AddScreen(screen);
    document.SetCurrentScreenFromNode(&screenNode);
    auto previousLayout = std::move(core::CurrentClockLayout);
    core::CurrentClockLayout = std::make_unique<core::ClockLayout>();

    ASSERT_TRUE(testsupport::Succeeded(render::RenderDateTimeWindow(window)));
    const QImage placeholders = Pictures().Picture(clock).Image().copy();
    // gouc_s is "y", so the second field gets a rectangle of nonzero width in the shared layout.
    EXPECT_NE(core::CurrentClockLayout->fieldRects[core::kFieldSecond].w, 0);
    EXPECT_EQ(Pictures().Window(window).picture.Width(), 96);

    // Drawn again with "00" digits at any time in an offline mode.
    ASSERT_TRUE(testsupport::Succeeded(render::RenderDigitalClockWindow(window)));
    EXPECT_EQ(Pictures().Picture(clock).Image(), placeholders);

    // Switching the same record to 模拟时钟 makes the next render an analog one, whose second-hand
    // rectangle spans the whole 96 by 32 window.
    clock.fengg = "模拟时钟";
    ASSERT_TRUE(testsupport::Succeeded(render::RenderDateTimeWindow(window)));
    EXPECT_EQ(core::CurrentClockLayout->analogRects[core::kSecondHand],
              (core::ClockRect{0, 0, 96, 32}));

    document.Delete(screenNode);
    core::CurrentClockLayout = std::move(previousLayout);
}

}  // namespace
