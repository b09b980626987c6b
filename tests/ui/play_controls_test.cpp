// The play controls on the main window's real toolbar, menu and keys, with the
// real pacing thread: 预览, 暂停, 停止, 舞台模式, the stage keys, the locked
// editing, the window heights and the frames reaching the preview.
#include "render/play_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStatusBar>
#include <QTest>
#include <chrono>
#include <memory>

#include "../support/event_loop_wait.h"
#include "app_support.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "render/globals.h"
#include "ui/forms.h"
#include "ui/globals.h"

namespace {

// The pictures the renderers fill here: the program document's, as the
// entry points without a store use.
[[maybe_unused]] core::PictureStore& Pictures() {
    return core::ProgramDocument().Pictures();
}

class PlayControlsTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    PlayControlsTest() {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        dialogs->messages.clear();
        main().show();
        opening_ = main().height();
        program_ = &doc().AddProgram(doc().Screen(0), core::NewProgram());
        doc().Select(program_);
        main().PanelUpdate();
        main().AddWindowClick(core::WindowCommand::DateTime);
        window_ = doc().Selected();
        sendEnabled_ = menu().ToolButton13->isEnabled();  // the send may be locked
        render::StageMode = 0;
        render::StageHold = 0;
    }
    ~PlayControlsTest() override {
        main().ToolButton15Click();
        forms_.reset();
    }

    ui::TForm1& main() { return forms_->Main(); }
    ui::MainMenu& menu() { return main().menu; }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }
    bool Playing() { return main().PlayControls().Playing(); }
    QLabel& Picture() { return *ui::Form2->PictureOf(window_->Id()); }

    void ExpectPlaying() {
        EXPECT_TRUE(Playing());
        EXPECT_FALSE(menu().ToolButton12->isEnabled());
        EXPECT_FALSE(menu().ToolButton13->isEnabled());
        EXPECT_EQ(main().height(), render::kPlayingHeight);
        EXPECT_FALSE(ui::Form2->Panel1.isVisible()) << "no handles while playing";
        EXPECT_TRUE(main().PlayControls().Timer4.isActive());
    }
    void ExpectStopped() {
        EXPECT_FALSE(Playing());
        EXPECT_TRUE(menu().ToolButton12->isEnabled());
        EXPECT_EQ(menu().ToolButton13->isEnabled(), sendEnabled_) << "as before";
        EXPECT_EQ(main().height(), opening_) << "the height before 预览";
        EXPECT_FALSE(main().PlayControls().Timer1.isActive());
        EXPECT_TRUE(ui::Form2->Panel1.isVisible()) << "the selected window's handles again";
    }

    // Pixels of the window's picture on the preview (or of a picture) that
    // are not black, inside its outline.
    int LitPixels() { return LitPixels(Picture().pixmap().toImage()); }
    static int LitPixels(const QImage& shown) {
        int lit = 0;
        for (int y = 3; y < shown.height() - 3; ++y)
            for (int x = 3; x < shown.width() - 3; ++x) lit += qGray(shown.pixel(x, y)) > 0 ? 1 : 0;
        return lit;
    }

    std::unique_ptr<ui::Forms> forms_;
    bool sendEnabled_ = false;
    int opening_ = 0;
    core::DocumentNode* program_ = nullptr;
    core::DocumentNode* window_ = nullptr;
};

TEST_F(PlayControlsTest, ToolbarAndMenuStartAndStopAPreview) {
    struct Way {
        const char* name;
        std::function<void()> start;
        std::function<void()> stop;
    } const ways[] = {
        {"toolbar", [this] { menu().ToolButton12->click(); },
         [this] { menu().ToolButton15->click(); }},
        {"menu", [this] { menu().N24->trigger(); }, [this] { menu().N27->trigger(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.start();
        ExpectPlaying();
        // Frames come from the pacing thread and reach the preview.
        const int before = render::FramesDrawn;
        // The bound is against a hang only: a busy machine draws late.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while ((render::FramesDrawn <= before || LitPixels() == 0) &&
               std::chrono::steady_clock::now() < deadline)
            QTest::qWait(10);
        EXPECT_GT(render::FramesDrawn, before);
        EXPECT_GT(LitPixels(), 0) << "the clock's frames are on the preview";
        way.stop();
        ExpectStopped();
        // The clock shows its picture again, not the black of the play's reset
        // (drawn anew for the time once the play is over, so not compared with
        // one instant's picture here; the windows whose picture stands still
        // are compared in the test below).
        EXPECT_GT(LitPixels(), 0);
    }
}

// 停止 ends a preview with every window showing what it showed before 预览,
// the item a list window showed included, rather than black inside its
// outline.
TEST_F(PlayControlsTest, AfterStopEveryWindowShowsWhatItShowedBeforeThePreview) {
    const std::string file = (Dir() / "red.bmp").string();
    QImage red(64, 32, QImage::Format_RGB888);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(file)));
    std::vector<core::DocumentNode*> windows;
    main().AddWindowClick(core::WindowCommand::PictureText);
    windows.push_back(doc().Selected());
    doc().AddItem(*windows.back(), core::NewTuw(file));
    main().itemList->TreeView2Update();  // the item clicked in the list
    main().AddWindowClick(core::WindowCommand::StaticText);
    windows.push_back(doc().Selected());
    doc().Edit(*windows.back(), core::fields::kContent, [](core::DocumentNode& n) {
        n.Window()->Content<core::JZWenb>()->stream = "AB\r\n";
    });
    std::vector<QImage> before;
    for (core::DocumentNode* window : windows) {
        const QImage shown = ui::Form2->PictureOf(window->Id())->pixmap().toImage();
        ASSERT_GT(LitPixels(shown), 0) << window->Window()->Name << " shows something before 预览";
        before.push_back(shown);
    }

    menu().ToolButton12->click();
    const int frames = render::FramesDrawn;
    ASSERT_TRUE(
        testsupport::WaitFor("frames played", [&] { return render::FramesDrawn > frames + 2; }));
    menu().ToolButton15->click();
    ExpectStopped();
    for (size_t i = 0; i < windows.size(); ++i) {
        const QLabel& picture = *ui::Form2->PictureOf(windows[i]->Id());
        EXPECT_TRUE(picture.isVisible()) << windows[i]->Window()->Name;
        EXPECT_TRUE(picture.pixmap().toImage() == before[i])
            << windows[i]->Window()->Name << " shows what it showed before 预览";
    }
}

TEST_F(PlayControlsTest, APreviewStartsNothingWhileOneRunsAndTheRateShowsEverySecond) {
    menu().ToolButton12->click();
    menu().N24->trigger();  // the menu item does what the disabled button would
    EXPECT_TRUE(Playing());
    QTest::qWait(1200);
    EXPECT_TRUE(main().statusBar()->currentMessage().startsWith("每秒"))
        << main().statusBar()->currentMessage().toStdString();
    EXPECT_EQ(main().statusBar()->objectName(), "StatusBar1");
}

TEST_F(PlayControlsTest, EditingIsLockedWhilePlaying) {
    const core::Neir& record = *window_->Window();
    const int left = record.x;
    main().ToolButton12Click();
    QTest::mousePress(&Picture(), Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(25, 5), Picture().mapToGlobal(QPointF(25, 5)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&Picture(), &move);
    QTest::mouseRelease(&Picture(), Qt::LeftButton, {}, QPoint(25, 5));
    EXPECT_EQ(main().Dragging, 0);
    EXPECT_EQ(record.x, left) << "no window moves while the screen plays";
    EXPECT_FALSE(main().HearsPictureMouse());

    main().ToolButton15Click();
    ASSERT_TRUE(main().HearsPictureMouse());
    QTest::mousePress(&Picture(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(main().Dragging, 1) << "editing is back";
    QTest::mouseRelease(&Picture(), Qt::LeftButton, {}, QPoint(5, 5));
}

TEST_F(PlayControlsTest, PauseStageModeAndTheStageKeys) {
    main().ToolButton12Click();
    menu().N34->trigger();
    EXPECT_EQ(render::StageMode, 1);
    render::StageHold = 1;
    menu().ToolButton14->click();
    EXPECT_EQ(render::StageHold, 0) << "暂停 lets one step through";
    render::StageHold = 1;
    menu().N26->trigger();
    EXPECT_EQ(render::StageHold, 0);

    struct Key {
        Qt::Key key;
        bool clears;
    } const keys[] = {{Qt::Key_Space, true}, {Qt::Key_Return, true}, {Qt::Key_Right, true},
                      {Qt::Key_Down, true},  {Qt::Key_Equal, true},  {Qt::Key_A, false},
                      {Qt::Key_Left, false}};
    for (const Key& k : keys) {
        SCOPED_TRACE(k.key);
        render::StageHold = 1;
        // Pressed on a control of the main window: the window sees it first.
        QTest::keyClick(&main().tree.TreeView1, k.key);
        EXPECT_EQ(render::StageHold, k.clears ? 0 : 1);
    }
    render::StageHold = 1;
    QTest::keyClick(ui::Form2, Qt::Key_Space);
    EXPECT_EQ(render::StageHold, 1) << "keys of other windows are theirs";
    menu().N34->trigger();
    EXPECT_EQ(render::StageMode, 0);
}

TEST_F(PlayControlsTest, EditFoldsTheWindowAndSimulateShowsOrHidesThePreview) {
    main().ToolButton12Click();
    ASSERT_EQ(main().height(), 121);
    menu().ToolButton10->click();
    EXPECT_EQ(main().height(), 111);
    menu().ToolButton10->click();
    EXPECT_EQ(main().height(), 450);

    ASSERT_TRUE(ui::Form2->isVisible());
    menu().ToolButton9->click();
    EXPECT_FALSE(ui::Form2->isVisible());
    menu().ToolButton9->click();
    EXPECT_TRUE(ui::Form2->isVisible());
}

TEST_F(PlayControlsTest, TheSendStartsThePlayerAtTheSelectedProgram) {
    core::DocumentNode& second = doc().AddProgram(doc().Screen(0), core::NewProgram());
    doc().Select(&second);
    main().PanelUpdate();
    main().StartPlaybackForSend();
    EXPECT_TRUE(Playing());
    EXPECT_EQ(doc().PlayProgramNode(), &second);
    EXPECT_FALSE(menu().ToolButton12->isEnabled());
    EXPECT_FALSE(menu().ToolButton13->isEnabled());
    EXPECT_EQ(main().height(), render::kPlayingHeight);
    EXPECT_FALSE(main().HearsPictureMouse()) << "editing is locked";
    menu().ToolButton15->click();
    EXPECT_FALSE(Playing());
    EXPECT_TRUE(main().HearsPictureMouse());
}

TEST_F(PlayControlsTest, AStopLeavesADisabledSendDisabled) {
    menu().ToolButton13->setEnabled(false);
    menu().ToolButton12->click();
    menu().ToolButton15->click();
    EXPECT_TRUE(menu().ToolButton12->isEnabled());
    EXPECT_FALSE(menu().ToolButton13->isEnabled());
}

TEST_F(PlayControlsTest, AFrameThatFailsStopsPlaybackAndSaysWhyOnce) {
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const std::string file = (Dir() / "a.bmp").string();
    ASSERT_TRUE(picture.save(QString::fromStdString(file), "BMP"));
    doc().Select(program_);
    main().AddWindowClick(core::WindowCommand::PictureText);
    core::Tuw item = core::NewTuw(file);
    item.tl = "abc";  // a stay that is no number
    doc().AddItem(*doc().Selected(), std::move(item));
    dialogs->messages.clear();
    menu().ToolButton12->click();
    for (int i = 0; i < 50 && Playing(); ++i) QTest::qWait(20);
    EXPECT_FALSE(Playing());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    // Refused before it plays, with the window and the field it is about.
    const std::string window = doc().Selected()->Window()->Name;
    EXPECT_EQ(dialogs->messages[0].text, "窗口“" + window + "”的停留：“abc”不是有效的整数值");
    EXPECT_EQ(main().height(), opening_) << "stopped as 停止 stops";
    EXPECT_TRUE(menu().ToolButton12->isEnabled());
}

// 预览 asks the check every play and delivery asks: a screen the play
// cannot honour (as a hand-edited project may hold it) is refused before the
// first frame in the build's words; what only the card needs does not stop
// a preview.
TEST_F(PlayControlsTest, APreviewOfAScreenThePlayCannotHonourIsRefusedInTheBuildsWords) {
    core::Scrn& screen = *doc().Screen(0).Screen();
    const core::Scrn asMade = screen;
    const std::string named = "显示屏“" + screen.Name + "”";
    const struct Case {
        const char* label;
        std::function<void(core::Scrn&)> spoil;
        std::string refusal;  // empty: it plays
    } cases[] = {
        {"a mode no build knows", [](core::Scrn& s) { s.MS = "乱码"; },
         named + "的模式：“乱码”不是可用的模式"},
        {"a model no encoder knows", [](core::Scrn& s) { s.Type = "QM-ZZ"; },
         "不支持的控制卡型号“QM-ZZ”!"},
        {"a scan the model cannot encode", [](core::Scrn& s) { s.SM = "99扫"; },
         "控制卡" + screen.Type + "不支持“99扫”与“" + screen.ZL + "”的组合!"},
        {"a width of 0", [](core::Scrn& s) { s.w = 0; },
         named + "的尺寸 0 x " + std::to_string(screen.h) + "：屏幕的宽度和高度必须大于0!"},
        {"a card address of three parts", [](core::Scrn& s) { s.IP = "1.2.3"; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        screen = asMade;
        c.spoil(screen);
        dialogs->messages.clear();
        menu().ToolButton12->click();
        if (c.refusal.empty()) {
            ExpectPlaying();
            EXPECT_TRUE(dialogs->messages.empty());
            menu().ToolButton15->click();
            continue;
        }
        EXPECT_FALSE(Playing());
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0].text, c.refusal);
        EXPECT_EQ(main().height(), opening_);
        EXPECT_TRUE(menu().ToolButton12->isEnabled());
    }
    screen = asMade;
}

TEST_F(PlayControlsTest, ClosingTheMainWindowWhilePlayingEndsThePacingThread) {
    main().ToolButton12Click();
    QTest::qWait(100);
    dialogs->replies = {platform::Reply::Yes};                  // 保存
    dialogs->fileAnswers = {{(Dir() / "closed.qm").string()}};  // the save at close's name
    EXPECT_TRUE(main().close());
    EXPECT_EQ(render::PaceThread, nullptr);
    EXPECT_FALSE(Playing());
}

// The spare play handlers no control reaches: a bare preview, the reduced
// stop, the stop that keeps the buttons, the fold and the preview toggle.
TEST_F(PlayControlsTest, BarePreviewPlaysWithoutTakingTheButtonsAndTheReducedStopEndsIt) {
    const int height = main().height();
    doc().Select(nullptr);
    main().SpeedButton20Click();
    EXPECT_TRUE(Playing());
    EXPECT_EQ(doc().Selected(), &doc().Screen(0)) << "the first node when none was selected";
    EXPECT_EQ(core::CurrentScreenNode(), &doc().Screen(0));
    const core::Scrn& screen = *doc().Screen(0).Screen();
    EXPECT_EQ(Pictures().Frame(screen).Width(), screen.w);
    EXPECT_EQ(Pictures().Frame(screen).Height(), screen.h);
    EXPECT_TRUE(main().PlayControls().Timer1.isActive());
    EXPECT_TRUE(main().PlayControls().Timer4.isActive());
    EXPECT_FALSE(main().PlayControls().Timer5.isActive()) << "no frame-rate text";
    EXPECT_TRUE(menu().ToolButton12->isEnabled());
    EXPECT_EQ(main().height(), height);
    EXPECT_FALSE(main().HearsPictureMouse()) << "editing is locked";

    main().SpeedButton18Click();
    EXPECT_FALSE(Playing());
    EXPECT_FALSE(main().PlayControls().Timer1.isActive());
    EXPECT_FALSE(main().PlayControls().Timer4.isActive());
    EXPECT_TRUE(main().HearsPictureMouse()) << "editing is unlocked";
}

TEST_F(PlayControlsTest, TheStopVariantKeepsTheButtonsTheHeightAndTheRateText) {
    main().ToolButton12Click();
    ExpectPlaying();
    main().SpeedButton19Click();
    EXPECT_FALSE(Playing());
    EXPECT_FALSE(main().PlayControls().Timer1.isActive());
    EXPECT_FALSE(main().PlayControls().Timer4.isActive());
    EXPECT_TRUE(main().PlayControls().Timer5.isActive());
    EXPECT_FALSE(menu().ToolButton12->isEnabled());
    EXPECT_EQ(main().height(), render::kPlayingHeight);
    EXPECT_TRUE(main().HearsPictureMouse());
    EXPECT_TRUE(ui::Form2->Panel1.isVisible()) << "the selected window's handles again";
    main().ToolButton15Click();  // 停止 gives them back
    ExpectStopped();
}

TEST_F(PlayControlsTest, TheSpareFoldAndPreviewButtons) {
    const std::pair<int, int> folds[] = {{121, 450}, {450, 121}, {111, 121}, {300, 121}};
    for (const auto& [from, to] : folds) {
        main().resize(main().width(), from);
        main().SpeedButton16Click();
        EXPECT_EQ(main().height(), to) << "from " << from;
    }
    ASSERT_TRUE(ui::Form2->isVisible());
    main().SpeedButton4Click();
    EXPECT_FALSE(ui::Form2->isVisible());
    main().SpeedButton4Click();
    EXPECT_TRUE(ui::Form2->isVisible());
}

}  // namespace
