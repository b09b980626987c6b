/*
 * Tests the pacing thread and the play controls built on it. render::PaceThread holds a
 * render::mytimer whose thread asks, at each interval, for a frame callback that runs in the GUI
 * object's thread; render::StopPacing ends it and sets the global back to null. The Controls
 * fixture wraps the playtest::Playback player in render::PlayControls, whose hooks append words to
 * log_ so a test can check the order of lock, playing, unlock and stopped. Seams from
 * platform::WorkerFaultSeams make the pacing thread throw, and ScopedScriptedDialogs gathers the
 * texts said, which are read back through Texts().
 */
#include "render/pace_thread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <atomic>
#include <new>
#include <stdexcept>
#include <thread>

#include "../support/event_loop_wait.h"
#include "../support/qt_app.h"
#include "../support/scoped_hook.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "platform/dialogs.h"
#include "platform/worker_faults.h"
#include "playback_fixture.h"
#include "render/font_measures.h"
#include "render/globals.h"
#include "render/play_controls.h"
#include "render/window_renderers.h"

namespace {

// Runs the event loop for at least ms milliseconds so that frames queued by the pacing thread
// reach the GUI thread; each processEvents call is capped at 5 ms, so the wait can only run a
// little past ms.
void PumpFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// With a 25 ms interval, 300 ms of pumping leaves room for several frames; the check asks only for
// more than one.
TEST(PaceThread, PlaysFramesInTheGuiThread) {
    testsupport::EnsureQtApp<QGuiApplication>();
    QObject gui;
    int frames = 0;
    // Starts true and is ANDed on every frame, so a single frame run outside the GUI thread leaves
    // it false for good.
    bool inGuiThread = true;
    render::PaceThread = std::make_unique<render::mytimer>(false, 25, &gui, [&] {
        ++frames;
        inGuiThread = inGuiThread && QThread::currentThread() == gui.thread();
    });
    PumpFor(300);
    // Besides ending the thread, StopPacing has to set render::PaceThread back to null, which the
    // last check reads.
    render::StopPacing();
    EXPECT_GT(frames, 1);
    EXPECT_TRUE(inGuiThread);
    EXPECT_EQ(render::PaceThread, nullptr);
}

// The thread has asked for a frame the GUI thread has not begun: stopping
// neither waits on that frame nor plays it afterwards.
TEST(PaceThread, AFrameAskedForBeforeTheEndIsNotPlayed) {
    testsupport::EnsureQtApp<QGuiApplication>();
    QObject gui;
    int frames = 0;
    // Interval 0 makes the thread ask for a frame at once; no events are pumped before the stop,
    // so that request is still queued when StopPacing runs.
    render::PaceThread = std::make_unique<render::mytimer>(false, 0, &gui, [&] { ++frames; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the request is queued
    render::StopPacing();
    // Pumping after the stop would deliver the queued frame if the stop had left it live; frames
    // staying 0 shows that it was dropped.
    PumpFor(50);
    EXPECT_EQ(frames, 0);
}

// The interval is a day, so only the end request can end the thread's wait;
// the bound of the join is against a hang only.
TEST(PaceThread, AnEndRequestCutsTheWaitShort) {
    testsupport::EnsureQtApp<QGuiApplication>();
    QObject gui;
    // A stack object here, not the global: the wait below has to finish before it is destroyed at
    // the end of the scope.
    render::mytimer thread(false, 24 * 3600 * 1000, &gui, [] {});
    thread.RequestEnd();
    // 600'000 ms is ten minutes, far more than an end request should need, so a false result can
    // only mean a hang.
    EXPECT_TRUE(thread.wait(QDeadlineTimer(600'000)));
}

// Each hook appends one word and a trailing space to log_, so a whole sequence of callbacks
// compares as a single string such as "lock playing unlock stopped ".
class Controls : public playtest::Playback {
  protected:
    void SetUp() override {
        testsupport::EnsureQtApp<QGuiApplication>();
        Playback::SetUp();
        render::PlayControlHooks hooks;
        hooks.lockEditing = [this] { log_ += "lock "; };
        hooks.unlockEditing = [this] { log_ += "unlock "; };
        hooks.playingChanged = [this](bool playing) { log_ += playing ? "playing " : "stopped "; };
        hooks.statusText = [this](const std::string& text) { status_ = text; };
        controls_ = std::make_unique<render::PlayControls>(tree_, *player_, hooks);
    }
    // controls_ is released before the base tears down the tree and the player it was built on.
    void TearDown() override {
        controls_.reset();
        Playback::TearDown();
    }
    std::unique_ptr<render::PlayControls> controls_;
    std::string log_;
    std::string status_;
};

TEST_F(Controls, PreviewPlaysUntilStopAndStopEndsAtOnce) {
    core::DocumentNode& program = Program();
    Pictures(program, {playtest::ItemSpec{"左覆盖", "0", 0, "一级"}});
    controls_->StartPreview();
    EXPECT_TRUE(controls_->Playing());
    // A preview has to start all three timers; Stop below has to leave all three inactive.
    EXPECT_TRUE(controls_->Timer1.isActive() && controls_->Timer4.isActive() &&
                controls_->Timer5.isActive());
    controls_->StartPreview();  // while playing: nothing
    PumpFor(300);
    EXPECT_GT(encoded_, 1);
    controls_->Stop();
    EXPECT_FALSE(controls_->Playing());
    EXPECT_FALSE(controls_->Timer1.isActive() || controls_->Timer4.isActive() ||
                 controls_->Timer5.isActive());
    // Editing is locked for the play and unlocked by Stop, and the playing state is reported on
    // each side, in that order.
    EXPECT_EQ(log_, "lock playing unlock stopped ");
    // encoded_ not growing after the stop shows that no frame still in flight was played late.
    const int afterStop = encoded_;
    PumpFor(100);
    EXPECT_EQ(encoded_, afterStop);
}

// A stay of "abc" is not an integer, so the first frame throws, as the Rotation test of the same
// text shows; the controls must end the play and show exactly one dialog.
TEST_F(Controls, AFrameThatFailsStopsPlaybackAndSaysWhyOnce) {
    platform::ScopedScriptedDialogs dialogs;
    core::DocumentNode& program = Program();
    Pictures(program, {playtest::ItemSpec{"翻页", "abc"}});
    controls_->StartPreview();
    PumpFor(300);
    EXPECT_FALSE(controls_->Playing());
    // Refused before the first frame, naming the window and the field.
    const std::string window = program.Child(0).Window()->Name;
    // The dialog wraps the number error with the window's name and the field it came from.
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"窗口“" + window +
                                                         "”的停留：“abc”不是有效的整数值"});
}

// What the pacing thread throws ends the pacing and is said in the GUI
// thread with its reason, once; no frame is asked for after it.
TEST(PaceThread, AFailureOnTheThreadIsDeliveredInTheGuiThreadSayingWhy) {
    testsupport::EnsureQtApp<QGuiApplication>();
    // The seam throws std::bad_alloc inside the pacing thread before any frame is asked for.
    const testsupport::ScopedHook seam(platform::WorkerFaultSeams().pacing,
                                       std::function<void()>([] { throw std::bad_alloc(); }));
    QObject gui;
    int frames = 0;
    std::vector<std::string> said;
    bool inGuiThread = false;
    // The fifth argument is a failure callback that receives the reason as text; the test records
    // each call and the thread it ran in.
    render::mytimer pacing(
        false, 0, &gui, [&] { ++frames; },
        [&](const std::string& why) {
            said.push_back(why);
            inGuiThread = QThread::currentThread() == gui.thread();
        });
    // Waits for the failure to be said and then for the thread to finish; the processEvents after
    // it lets a second delivery arrive, if there were one, before said is checked for exactly one
    // entry.
    ASSERT_TRUE(testsupport::WaitFor("the failure said", [&] { return !said.empty(); }));
    ASSERT_TRUE(pacing.wait(10000));
    QCoreApplication::processEvents();
    // A std::bad_alloc is said as "内存不足", not with its what() text.
    EXPECT_EQ(said, std::vector<std::string>{"内存不足"});
    EXPECT_TRUE(inGuiThread);
    // No frame was run, although the interval is 0: the throw comes before any frame request.
    EXPECT_EQ(frames, 0);
}

TEST_F(Controls, APacingThreadThatFailsStopsThePlayAndSaysWhyOnce) {
    platform::ScopedScriptedDialogs dialogs;
    const testsupport::ScopedHook seam(
        platform::WorkerFaultSeams().pacing,
        std::function<void()>([] { throw std::runtime_error("节拍坏了"); }));
    Pictures(Program(), {playtest::ItemSpec{"左覆盖", "0", 0, "一级"}});
    controls_->StartPreview();
    ASSERT_TRUE(testsupport::WaitFor("the play stopped", [&] { return !controls_->Playing(); }));
    QCoreApplication::processEvents();
    // A std::runtime_error is said with its what() text after the "播放未能继续：" prefix, once.
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"播放未能继续：节拍坏了"});
    EXPECT_EQ(log_, "lock playing unlock stopped ");
    // The failure path also sets the global pacing thread back to null, just as StopPacing does.
    EXPECT_EQ(render::PaceThread, nullptr);
}

// A play shows every window as its record holds it when it starts: a text
// changed since its strip was drawn is drawn again, and a window its renderer
// refuses keeps the play from starting, named with the reason, and editing is
// unlocked again. 预览 and the bare preview start alike.
TEST_F(Controls, APreviewStartsFromTheRecordsAsTheyAreOrNamesTheWindowItCannotDraw) {
    platform::ScopedScriptedDialogs dialogs;
    core::DocumentNode& program = Program();
    // A 32 x 16 single-line text window on the fixture's screen, added to the program so that a
    // start sees it.
    auto made = core::NewWindow(core::WindowCommand::SingleLineText, *screenNode_->Screen());
    made->Name = "新闻";
    made->w = 32;
    made->h = 16;
    core::Neir& line = *tree_.AddWindow(program, std::move(made)).Window();
    core::DHWenb& text = *line.Content<core::DHWenb>();
    // A reference into the picture store: its width is read again after the start, so the start
    // has to redraw into this same picture.
    const platform::Bitmap& strip = tree_.Pictures().Picture(text);
    // The original dax is kept so that each pass of the loop can restore it after the pass that
    // sets "大".
    const std::string size = text.dax;
    // One row for each start method, called through a member-function pointer; startLog holds the
    // hook words each start must log when it plays.
    const struct {
        const char* what;
        void (render::PlayControls::*start)();
        const char* startLog;  // what the start tells the window when it plays
    } starts[] = {
        {"预览", &render::PlayControls::StartPreview, "lock playing "},
        {"bare", &render::PlayControls::StartBare, "lock "},
    };
    for (const auto& c : starts) {
        SCOPED_TRACE(c.what);
        text.dax = size;
        text.stream = "AB";
        // Drawn once with "AB" so that the strip has a short width to compare against.
        ASSERT_TRUE(
            render::RenderSingleLineWindow(line, tree_.Pictures(), render::CanvasFontMeasures())
                .ok());
        const int shortWidth = strip.Width();
        // The text is lengthened without a redraw, so only the redraw made by the start can widen
        // the strip.
        text.stream = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        tree_.Select(&program);
        log_.clear();
        ((*controls_).*c.start)();
        EXPECT_TRUE(controls_->Playing());
        EXPECT_EQ(log_, c.startLog);
        EXPECT_GT(strip.Width(), shortWidth);
        controls_->Stop();
        EXPECT_TRUE(dialogs->messages.empty());

        // With dax set to "大" the renderer refuses; rendering once directly gives the failure
        // message that the dialog has to repeat.
        text.dax = "大";
        const auto refused =
            render::RenderSingleLineWindow(line, tree_.Pictures(), render::CanvasFontMeasures());
        ASSERT_FALSE(refused.ok());
        log_.clear();
        ((*controls_).*c.start)();
        EXPECT_FALSE(controls_->Playing());
        // For both starts a refused window logs only lock and unlock, with no playing, and
        // Playing() stays false.
        EXPECT_EQ(log_, "lock unlock ");
        EXPECT_EQ(dialogs->Texts(),
                  std::vector<std::string>{"窗口“新闻”无法绘制：" + refused.failure().message});
        // Cleared so that the next start in the table begins with no messages.
        dialogs->messages.clear();
    }
}

TEST_F(Controls, StageKeysAndPauseReleaseTheHoldAndTheModeToggles) {
    controls_->ToggleStageMode();
    EXPECT_EQ(render::StageMode, 1);
    // Each of these six keys releases the hold; Key_Left, checked after the loop, leaves it set.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Right, Qt::Key_Down,
                          Qt::Key_Equal}) {
        render::StageHold = 1;
        controls_->KeyDown(key);
        EXPECT_EQ(render::StageHold, 0) << key;
    }
    render::StageHold = 1;
    controls_->KeyDown(Qt::Key_Left);
    EXPECT_EQ(render::StageHold, 1);
    // Pause releases the hold in the same way a stage key does.
    controls_->Pause();
    EXPECT_EQ(render::StageHold, 0);
    // A second toggle brings StageMode back to 0, which also leaves the global as later tests
    // expect.
    controls_->ToggleStageMode();
    EXPECT_EQ(render::StageMode, 0);
}

TEST(PlayHeights, EditButtonFoldsAndUnfolds) {
    // Three heights cycle: playing folds, folded unfolds to editing, and editing folds again.
    EXPECT_EQ(render::EditButtonHeight(render::kPlayingHeight), render::kFoldedHeight);
    EXPECT_EQ(render::EditButtonHeight(render::kFoldedHeight), render::kEditingHeight);
    EXPECT_EQ(render::EditButtonHeight(render::kEditingHeight), render::kFoldedHeight);
}

}  // namespace

namespace {

TEST_F(Controls, StopResetsTheScreenThatWasPlaying) {
    // A second screen, apart from the fixture's, to show that the preview switches to the screen
    // of the selected program.
    core::Scrn other = core::NewScreen();
    other.w = 32;
    other.h = 16;
    core::DocumentNode& otherNode = tree_.AddScreen(other);
    core::DocumentNode& program = tree_.AddProgram(otherNode, core::NewProgram());
    auto window = std::make_unique<core::Neir>();
    window->typet = "图文";
    window->Biank = "单线";
    window->BiankColor = "红";
    window->w = 8;
    window->h = 4;
    core::Neir& played = *tree_.AddWindow(program, std::move(window)).Window();
    // The window's picture, its play state and the program's played flag are all set to non-reset
    // values so that Stop's reset can be seen on each one.
    tree_.Pictures().Window(played).picture.Fill(0x00FF00);
    tree_.Play().Window(played).done = 1;
    program.Program()->played = 1;
    tree_.Select(&program);
    controls_->StartPreview();
    // Starting a preview on a program of another screen makes that screen the current one.
    EXPECT_EQ(core::CurrentScreenNode(), &otherNode);
    controls_->Stop();
    EXPECT_EQ(program.Program()->played, 0);
    // The window's play record is read back through WindowOf after the reset.
    EXPECT_EQ(tree_.Play().WindowOf(played).done, 0);
    EXPECT_EQ(tree_.Pictures().Window(played).picture.Pixel(3, 2), 0u);         // black inside
    EXPECT_EQ(tree_.Pictures().Window(played).picture.Pixel(0, 0), 0x0000FFu);  // with its outline
}

}  // namespace
