// A single-line window's strip is drawn apart from the GUI thread once the
// keys pause: a key typed while a drawing runs is taken at once, the drawing
// of the text before it is never shown, and the text as it is now is drawn
// next.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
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
    ui::StripDrawing::Drawn Draw(const core::DHWenb& record, int width, int height) {
        std::unique_lock lock(mutex_);
        texts_.push_back(record.stream);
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

}  // namespace
