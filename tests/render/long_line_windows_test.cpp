// A line wider than the 2^25 pixels Qt lays out whole in the windows that
// draw a line of text whole: a static text spread over its window and a
// countdown's fixed text show the line's start, as a short line of the same
// glyphs does; a line that wide that cannot be cut is refused. A large font
// makes such a line of fewer characters.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <string>

#include "../support/qt_app.h"
#include "../support/result_checks.h"
#include "core/project_document.h"
#include "platform/fonts.h"
#include "render/countdown_renderer.h"
#include "render/font_measures.h"
#include "render/single_line_renderer.h"
#include "render/static_text_renderer.h"
#include "render/text_settings.h"

namespace {

constexpr int64_t kReach = int64_t{1} << 25;  // pixels in Qt's 26.6 fixed point
constexpr const char* kPoints = "48";
constexpr int kWidth = 64;
constexpr int kHeight = 64;

class LongLineWindows : public testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureQtApp<QGuiApplication>();
        platform::InstallFontSubstitutions();
    }
};

// Enough "W" of 宋体 at kPoints to pass the reach.
std::string PastTheReach() {
    platform::FontSpec spec;
    spec.size = std::stoi(kPoints);
    const double w = QFontMetricsF(platform::MakeFont(spec)).horizontalAdvance("W");
    return std::string(static_cast<size_t>(kReach / w) + 2000, 'W');
}

// Wider than the window, short of the reach.
std::string Short() {
    return std::string(40, 'W');
}

core::JZWenb StaticLine(const std::string& text, const char* alignment) {
    core::JZWenb r = core::NewJZWenb();
    r.stream = text;
    r.duiq = alignment;
    r.zit = "宋体";
    r.dax = kPoints;
    return r;
}

core::Jis Countdown(const std::string& fixedText) {
    core::Jis j = core::NewJis();
    j.gud = fixedText;
    j.tians = j.xiaos = j.fenz = j.miao = 1;
    j.duoh = 0;
    j.zit = "宋体";
    j.dax = kPoints;
    j.daod_nian = "2027";
    j.daod_yue = j.daod_ri = "1";
    j.daod_shi = j.daod_fen = j.daod_miao = "0";
    return j;
}

QDateTime Now() {
    return QDateTime(QDate(2026, 12, 30), QTime(12, 0, 0));
}

platform::Bitmap Static(const std::string& text, const char* alignment) {
    core::JZWenb r = StaticLine(text, alignment);
    platform::Bitmap picture;
    EXPECT_TRUE(testsupport::Succeeded(
        render::RenderStaticText(r, kWidth, kHeight, render::CanvasFontMeasures(), picture)));
    return picture;
}

platform::Bitmap CountdownPicture(const std::string& fixedText) {
    core::Jis j = Countdown(fixedText);
    platform::Bitmap picture;
    EXPECT_TRUE(testsupport::Succeeded(
        render::RenderCountdown(j, kWidth, kHeight, Now(), render::CanvasFontMeasures(), picture)));
    return picture;
}

bool HasInk(const platform::Bitmap& picture) {
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (picture.Pixel(x, y) != picture.Pixel(0, 0)) return true;
    return false;
}

TEST_F(LongLineWindows, AStaticLineSpreadOverItsWindowShowsItsStart) {
    const platform::Bitmap start = Static(Short(), "平分");
    ASSERT_TRUE(HasInk(start));
    EXPECT_EQ(Static(PastTheReach(), "平分").Image(), start.Image());
}

TEST_F(LongLineWindows, ACountdownsFixedTextShowsItsStart) {
    const platform::Bitmap start = CountdownPicture(Short());
    ASSERT_TRUE(HasInk(start));
    EXPECT_EQ(CountdownPicture(PastTheReach()).Image(), start.Image());
}

// Direction controls reach across the whole line: it has no cut that keeps
// its glyphs in place.
TEST_F(LongLineWindows, ALineThatCannotBeCutIsRefusedWithTheReason) {
    const std::string line = "\u202E" + PastTheReach();
    const render::CanvasFontMeasures measures;
    const std::string reason =
        "文字宽于 33554432 像素，其中从右到左的文字、方向控制符或制表符使它不能分段绘制";

    core::DHWenb single = core::NewDHWenb();
    single.stream = line;
    single.dax = kPoints;
    platform::Bitmap strip;
    EXPECT_EQ(testsupport::FailureMessage(
                  render::RenderSingleLine(single, kWidth, kHeight, measures, strip)),
              reason);

    for (const char* alignment : {"居中", "右对齐", "平分"}) {
        core::JZWenb r = StaticLine(line, alignment);
        platform::Bitmap picture;
        EXPECT_EQ(testsupport::FailureMessage(
                      render::RenderStaticText(r, kWidth, kHeight, measures, picture)),
                  reason)
            << alignment;
    }

    core::Jis j = Countdown(line);
    platform::Bitmap picture;
    EXPECT_EQ(testsupport::FailureMessage(
                  render::RenderCountdown(j, kWidth, kHeight, Now(), measures, picture)),
              reason);
}

}  // namespace
