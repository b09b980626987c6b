/*
 * Tests for the player's content renderers, all drawing into the program document's picture store:
 * a GIF split into frames and loaded again one by one, a clock that follows its style and the
 * current screen's mode, and strip and countdown pictures. Each test gets a fresh temporary folder
 * as the app directory, a fresh global clock layout and no current screen; TearDown puts the
 * directory and the earlier layout back and deletes any screen the test added. Dialogs are
 * scripted, so a test can check that no message was shown.
 */
#include "render/content_renderers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <stdexcept>

#include "../support/qt_app.h"
#include "../support/tiny_gif.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "platform/app_dir.h"
#include "platform/dialogs.h"

namespace {

// The pictures the renderers fill here: the program document's, as the
// entry points without a store use.
[[maybe_unused]] core::PictureStore& Pictures() {
    return core::ProgramDocument().Pictures();
}

class PlayerContentRenderers : public testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureQtApp<QGuiApplication>();
        platform::SetAppDirForTesting(temp.path().toStdString());
        // CurrentClockLayout is global and RenderDateTime writes it, so the test works on its own
        // layout and TearDown moves the saved one back for later tests.
        previousLayout = std::move(core::CurrentClockLayout);
        core::CurrentClockLayout = std::make_unique<core::ClockLayout>();
        // With no current screen, a screen left current by another test cannot set the mode that
        // the first clock render in a test runs under.
        core::ProgramDocument().SetCurrentScreenFromNode(nullptr);
        window.w = 40;
        window.h = 20;
    }
    void TearDown() override {
        platform::SetAppDirForTesting({});
        core::CurrentClockLayout = std::move(previousLayout);
        // screenNode stays null unless a test added a screen, so the document's screens end up as
        // they were before the test.
        if (screenNode != nullptr) core::ProgramDocument().Delete(*screenNode);
    }

    QTemporaryDir temp;
    std::unique_ptr<core::ClockLayout> previousLayout;
    core::DocumentNode* screenNode = nullptr;
    core::Neir window;
    render::ContentRenderers renderers;
    platform::ScopedScriptedDialogs dialogs;
};

// The GIF has two 2x2 solid frames with colour indices 1 and 2, so ExtractGifFrames should report
// 2 frames and 1 extracted, and loading frame index 1 should give its colour, 0x00FF00.
TEST_F(PlayerContentRenderers, AnimationFramesFromTheGifFolder) {
    const QString gif = temp.filePath("a.gif");
    QFile file(gif);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(testsupport::TinyGif(
        2, 2, {testsupport::SolidFrame(2, 2, 1), testsupport::SolidFrame(2, 2, 2)}));
    file.close();
    core::Dongh item = core::NewDongh(gif.toStdString(), "S");
    core::ItemPlay state;
    renderers.ExtractGifFrames(Pictures(), window, item, state);
    ASSERT_EQ(state.frameCount, 2);
    EXPECT_EQ(state.extracted, 1);
    renderers.LoadFrame(Pictures(), window, item, 1);
    EXPECT_EQ(Pictures().Picture(item).Pixel(1, 1), 0x00FF00u);

    try {  // past the frames: no file
        renderers.LoadFrame(Pictures(), window, item, 2);
        ADD_FAILURE() << "a missing frame loads";
    } catch (const std::runtime_error& error) {
        // The error must name the frame file that is missing, made from the item name S and index
        // 2.
        EXPECT_NE(std::string(error.what()).find("S-2.bmp"), std::string::npos);
    }
}

// The first style lays the hour hand over the whole 40x20 window. The second, on a two-colour
// offline screen, draws placeholders, so 23:59:59 and 00:00:00 give the same pixels, while the
// hour field still gets a rectangle.
TEST_F(PlayerContentRenderers, ClocksFollowTheirStyleAndTheScreenMode) {
    core::Shiz clock = core::NewShiz();
    clock.fengg = "模拟时钟";
    renderers.RenderDateTime(Pictures(), window, clock,
                             QDateTime(QDate(2026, 1, 1), QTime(3, 0, 0)));
    EXPECT_EQ(core::CurrentClockLayout->analogRects[core::kHourHand],
              (core::ClockRect{0, 0, 40, 20}));
    EXPECT_EQ(Pictures().Picture(clock).Width(), 40);

    clock.fengg = "2009/01/01";
    clock.fenh = "单行";
    core::Scrn screen;
    screen.MS = "脱机+双色";
    screenNode = &core::ProgramDocument().AddScreen(screen);
    core::ProgramDocument().SetCurrentScreenFromNode(screenNode);
    renderers.RenderDateTime(Pictures(), window, clock,
                             QDateTime(QDate(2026, 1, 1), QTime(23, 59, 59)));
    // copy() takes the pixels out, so the next render cannot change this snapshot.
    const QImage offline = Pictures().Picture(clock).Image().copy();
    renderers.RenderDateTime(Pictures(), window, clock,
                             QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0)));
    EXPECT_EQ(Pictures().Picture(clock).Image(), offline);  // placeholders, whatever the time
    EXPECT_NE(core::CurrentClockLayout->fieldRects[core::kFieldHour].w, 0);
}

TEST_F(PlayerContentRenderers, StripAndCountdownDrawnAndBadSettingsKeepThePicture) {
    core::DHWenb line = core::NewDHWenb();
    line.stream = "杜\r\n";
    renderers.PrepareStrip(Pictures(), window, line);
    EXPECT_EQ(Pictures().Picture(line).Width(), 40);

    core::Jis countdown = core::NewJis();
    countdown.daod_nian = "2030";
    countdown.daod_yue = countdown.daod_ri = "1";
    countdown.daod_shi = countdown.daod_fen = countdown.daod_miao = "0";
    renderers.RenderCountdown(Pictures(), window, countdown, QDateTime::currentDateTime());
    EXPECT_EQ(Pictures().Picture(countdown).Width(), 40);
    // The fill marks the old picture: month 13 is not a date, so the second render must leave the
    // marker in place and show no dialog.
    Pictures().Picture(countdown).Fill(0x112233);
    countdown.daod_yue = "13";
    renderers.RenderCountdown(Pictures(), window, countdown, QDateTime::currentDateTime());
    EXPECT_EQ(Pictures().Picture(countdown).Pixel(0, 0), 0x112233u);
    EXPECT_TRUE(dialogs->messages.empty());
}

}  // namespace
