// A single-line window's strip is drawn apart from the GUI thread once the
// keys pause: a key typed while a drawing runs is taken at once, the drawing
// of the text before it is never shown, and the text as it is now is drawn
// next.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "../support/event_loop_wait.h"
#include "app_support.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "render/drawn_source.h"
#include "ui/single_line_panel.h"
#include "ui/window_picture_listener.h"

namespace {

// Draws a strip of the window's size in one colour, the count of drawings
// it began: each drawing waits until the test lets it end.
class HeldDrawer {
  public:
    // The drawings from now on run out of memory, as a strip too large for
    // what is left does.
    std::atomic<bool> runOutOfMemory = false;

    ui::StripDrawing::Drawn Draw(const core::DHWenb& record, int width, int height) {
        std::unique_lock lock(mutex_);
        texts_.push_back(record.stream);
        if (runOutOfMemory) throw std::bad_alloc();
        const auto colour = static_cast<uint32_t>(texts_.size());
        began_ = texts_.size();
        opened_.wait(lock, [this] { return open_; });
        platform::Bitmap strip(width, height);
        strip.Fill(colour);
        return std::optional<render::DrawnStrip>(render::DrawnStrip{std::move(strip), 0, {}});
    }
    void Open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    size_t Began() const { return began_; }
    std::vector<std::string> Texts() {
        const std::lock_guard lock(mutex_);
        return texts_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    std::vector<std::string> texts_;
    std::atomic<size_t> began_ = 0;
};

class StripDrawingTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    StripDrawingTest() {
        core::DocumentNode& screen = doc().AddScreen(core::NewScreen());
        core::DocumentNode& program = doc().AddProgram(screen, core::NewProgram());
        window_ = &doc().AddWindow(
            program, core::NewWindow(core::WindowCommand::SingleLineText, *screen.Screen()));
        panel_.Fill(*window_);
        panel_.Memo1.setFocus();
    }
    ~StripDrawingTest() override { drawer_.Open(); }

    core::ProjectDocument& doc() { return core::ProgramDocument(); }
    core::DHWenb& Record() { return *window_->Window()->Content<core::DHWenb>(); }
    // The colour of the strip kept, and of the preview's middle.
    uint32_t Shown() {
        const platform::Bitmap& strip = doc().Pictures().Picture(Record());
        return strip.IsEmpty() ? 0 : strip.Pixel(0, 0);
    }
    uint32_t Previewed() {
        const platform::Bitmap& preview = doc().Pictures().Window(*window_->Window()).picture;
        return preview.IsEmpty() ? 0 : preview.Pixel(preview.Width() / 2, preview.Height() / 2);
    }
    // The keys, their pause not yet over: the listener's timer never ends it
    // by itself, however long the machine takes to run the test's waits.
    void Type(const char* keys) {
        QTest::keyClicks(&panel_.Memo1, keys);
        pictures_.Timer2.stop();
    }
    // The keys, then the pause the listener's timer waits for, ended here.
    void TypeAndPause(const char* keys) {
        Type(keys);
        pictures_.Timer2Timer();
    }

    HeldDrawer drawer_;
    ui::WindowPictureListener pictures_{
        doc(), [this](const core::DHWenb& r, int w, int h) { return drawer_.Draw(r, w, h); }};
    QWidget host_;
    // The effect box, which the panel places in itself and owns.
    QComboBox* effects_ = new QComboBox(&host_);
    ui::SingleLinePanel panel_{doc(), *effects_, host_};
    core::DocumentNode* window_ = nullptr;
};

TEST_F(StripDrawingTest, AKeyIsTakenWhileADrawingRunsAndThatDrawingIsNeverShown) {
    TypeAndPause("a");
    ASSERT_TRUE(testsupport::WaitFor("the first drawing to begin",
                                     [this] { return drawer_.Began() == 1; }));
    ASSERT_TRUE(pictures_.DrawingApart());
    const int renders = pictures_.Renders();

    // The drawing is held; the key goes into the memo and the record now.
    Type("b");
    EXPECT_EQ(panel_.Memo1.toPlainText(), "ab");
    EXPECT_EQ(Record().stream, "ab");

    // The drawing of "a" ends after the text changed: it is thrown away.
    drawer_.Open();
    ASSERT_TRUE(testsupport::WaitFor("the first drawing to end",
                                     [this] { return !pictures_.DrawingApart(); }));
    EXPECT_EQ(pictures_.Renders(), renders);
    EXPECT_NE(Shown(), 1u) << "the strip of a text that is gone";
    EXPECT_NE(Previewed(), 1u);
    EXPECT_FALSE(
        doc().Pictures().IsDrawnFrom(Record(), render::SingleLineSource(*window_->Window())));

    // Once the keys pause again the text as it is now is drawn and shown.
    TypeAndPause("");
    ASSERT_TRUE(testsupport::WaitFor("the second drawing to be shown",
                                     [this] { return !pictures_.DrawingApart(); }));
    EXPECT_EQ(drawer_.Texts(), (std::vector<std::string>{"a", "ab"}));
    EXPECT_EQ(pictures_.Renders(), renders + 1);
    EXPECT_EQ(Shown(), 2u);
    EXPECT_EQ(Previewed(), 2u);
    EXPECT_TRUE(
        doc().Pictures().IsDrawnFrom(Record(), render::SingleLineSource(*window_->Window())));
}

// A drawing whose window goes while it runs shows nothing anywhere, and a
// later window's drawing goes on.
TEST_F(StripDrawingTest, ADrawingOfAWindowRemovedMeanwhileIsThrownAway) {
    TypeAndPause("a");
    ASSERT_TRUE(
        testsupport::WaitFor("the drawing to begin", [this] { return drawer_.Began() == 1; }));
    const int renders = pictures_.Renders();
    doc().Delete(*window_);
    window_ = nullptr;
    drawer_.Open();
    ASSERT_TRUE(
        testsupport::WaitFor("the drawing to end", [this] { return !pictures_.DrawingApart(); }));
    EXPECT_EQ(pictures_.Renders(), renders);
}

// A drawing that fails on its thread is said as a window that cannot be
// drawn; the program goes on, and the next drawing is shown.
TEST_F(StripDrawingTest, ADrawingThatRunsOutOfMemoryIsSaidNamingTheWindow) {
    drawer_.Open();
    drawer_.runOutOfMemory = true;
    const std::string name = window_->Window()->Name;
    TypeAndPause("a");
    ASSERT_TRUE(
        testsupport::WaitFor("the drawing to fail", [this] { return !pictures_.DrawingApart(); }));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, "窗口“" + name + "”无法绘制：内存不足");

    drawer_.runOutOfMemory = false;
    TypeAndPause("b");
    ASSERT_TRUE(
        testsupport::WaitFor("the next drawing", [this] { return !pictures_.DrawingApart(); }));
    EXPECT_EQ(Shown(), 2u);
}

class StripDrawingFailures : public ::testing::Test, public testsupport::StartUpFixture {};

// However a drawing fails, its failure is delivered from the loop, never
// thrown at the one who asked for it nor out of its thread, and the drawing
// is done with.
TEST_F(StripDrawingFailures, EveryFailureIsDeliveredAsWhyTheDrawingFailed) {
    const auto startThread = [](std::function<void()> body) {
        return std::thread(std::move(body));
    };
    const auto noThread = [](std::function<void()>) -> std::thread {
        throw std::system_error(EAGAIN, std::generic_category());
    };
    const auto drawn = []() -> ui::StripDrawing::Drawn {
        return std::optional<render::DrawnStrip>();
    };
    struct Case {
        const char* what;
        ui::StripDrawing::ThreadStart start;
        ui::StripDrawing::Draw draw;
        const char* reason;
    };
    const Case cases[] = {
        {"no thread can be made", noThread, drawn, "无法开始绘制：资源暂时不可用"},
        {"the drawing runs out of memory", startThread,
         []() -> ui::StripDrawing::Drawn { throw std::bad_alloc(); }, "内存不足"},
        {"the drawing throws its own failure", startThread,
         []() -> ui::StripDrawing::Drawn { throw std::runtime_error("字体无法加载"); },
         "字体无法加载"},
        {"the drawing throws what is no failure", startThread,
         []() -> ui::StripDrawing::Drawn { throw 7; }, "未知的错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::StripDrawing drawing(c.start);
        std::optional<ui::StripDrawing::Drawn> delivered;
        EXPECT_NO_THROW(
            drawing.Start(1, c.draw, [&](ui::StripDrawing::Drawn d) { delivered = std::move(d); }));
        ASSERT_TRUE(testsupport::WaitFor("the delivery", [&] { return delivered.has_value(); }));
        ASSERT_FALSE(delivered->ok());
        EXPECT_EQ(delivered->failure().message, c.reason);
        EXPECT_FALSE(drawing.Busy());
    }
}

}  // namespace
