// A build takes every window as its record holds it at that moment: a picture
// drawn before the record changed is drawn again, a picture drawn from the
// record as it is is taken as it is, and a window that cannot be drawn stops
// the build with its name and the reason.
#include <gtest/gtest.h>

#include <QDateTime>
#include <functional>

#include "compile/standard_hooks.h"
#include "compile_fixture.h"
#include "render/window_renderers.h"

namespace compiletest {
namespace {

class CurrentPicturesTest : public CompileTest {
  protected:
    // The program's renderers, counting how often the build asks them.
    compile::BuildOptions RealOptions() {
        compile::BuildOptions options = Options();
        options.hooks = compile::StandardContentHooks(
            [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); });
        auto strip = options.hooks.renderStrip;
        options.hooks.renderStrip = [this, strip](core::PictureStore& p, core::Neir& w) {
            ++draws_;
            return strip(p, w);
        };
        auto still = options.hooks.renderStaticText;
        options.hooks.renderStaticText = [this, still](core::PictureStore& p, core::Neir& w) {
            ++draws_;
            return still(p, w);
        };
        return options;
    }

    // The bytes of a build of `screen`, or none when it fails.
    std::vector<uint8_t> Built(core::DocumentNode& screen) {
        const auto result = Build(screen, RealOptions());
        EXPECT_EQ(result.state, compile::OfflineBuild::State::Done) << result.error;
        return ReadBytes(OutPath());
    }

    // The data part of the file: everything after the header sector, whose
    // build time differs from build to build.
    static std::vector<uint8_t> Data(const std::vector<uint8_t>& file) {
        if (file.size() <= encode::kSectorSize) return {};
        return {file.begin() + encode::kSectorSize, file.end()};
    }

    int draws_ = 0;
};

struct KindCase {
    const char* label;
    core::WindowCommand command;
    // Writes a text into the window's record.
    std::function<void(core::Neir&, const std::string&)> write;
    // Makes the record one its renderer refuses.
    std::function<void(core::Neir&)> spoil;
};

const KindCase kKinds[] = {
    {"single line", core::WindowCommand::SingleLineText,
     [](core::Neir& w, const std::string& text) { w.Content<core::DHWenb>()->stream = text; },
     [](core::Neir& w) { w.Content<core::DHWenb>()->dax = "大"; }},
    {"static text", core::WindowCommand::StaticText,
     [](core::Neir& w, const std::string& text) { w.Content<core::JZWenb>()->stream = text; },
     [](core::Neir& w) { w.Content<core::JZWenb>()->dax = "大"; }},
};

core::Result<void> DrawAsThePreviewDoes(core::Neir& window) {
    return window.Content<core::DHWenb>() != nullptr ? render::RenderSingleLineWindow(window)
                                                     : render::RenderStaticTextWindow(window);
}

// The preview drew the first text; the record changed since and nothing drew
// it again (a drawing that waits for the keys to pause). The build draws the
// record as it is: its data equals a build of a project that only ever held
// the new text.
TEST_F(CurrentPicturesTest, APictureDrawnBeforeTheRecordChangedIsDrawnAgain) {
    for (const KindCase& kind : kKinds) {
        SCOPED_TRACE(kind.label);
        tree_.Clear();
        auto& screen = AddScreen("脱机+单色", "QM-D", 64, 32);
        core::Neir& window = AddWindow(AddProgram(screen), kind.command, 0, 0, 64, 32, "窗");
        kind.write(window, "AB");
        ASSERT_TRUE(DrawAsThePreviewDoes(window).ok());
        const std::vector<uint8_t> first = Data(Built(screen));
        EXPECT_EQ(draws_, 0) << "a picture drawn from the record as it is is taken";

        kind.write(window, "XYZW 1234 XYZW");
        const std::vector<uint8_t> changed = Data(Built(screen));
        EXPECT_EQ(draws_, 1);
        EXPECT_NE(changed, first);

        tree_.Clear();
        auto& fresh = AddScreen("脱机+单色", "QM-D", 64, 32);
        kind.write(AddWindow(AddProgram(fresh), kind.command, 0, 0, 64, 32, "窗"),
                   "XYZW 1234 XYZW");
        EXPECT_EQ(changed, Data(Built(fresh)));
        draws_ = 0;
    }
}

// The record changed to what its renderer refuses: the build stops, naming
// the window and the renderer's reason, and leaves no file, instead of
// sending the picture drawn before.
TEST_F(CurrentPicturesTest, AWindowThatCannotBeDrawnStopsTheBuildWithItsName) {
    for (const KindCase& kind : kKinds) {
        SCOPED_TRACE(kind.label);
        tree_.Clear();
        auto& screen = AddScreen("脱机+单色", "QM-D", 64, 32);
        core::Neir& window = AddWindow(AddProgram(screen), kind.command, 0, 0, 64, 32, "新闻");
        kind.write(window, "AB");
        ASSERT_TRUE(DrawAsThePreviewDoes(window).ok());
        kind.spoil(window);
        const auto refused = DrawAsThePreviewDoes(window);
        ASSERT_FALSE(refused.ok());

        std::filesystem::remove(OutPath());
        const auto result = Build(screen, RealOptions());
        EXPECT_EQ(result.state, compile::OfflineBuild::State::Failed);
        EXPECT_EQ(result.error, "窗口“新闻”无法绘制：" + refused.failure().message);
        EXPECT_TRUE(NoFileLeft());
    }
}

// A text emptied since it was drawn has nothing to show: the build writes no
// page of the old text.
TEST_F(CurrentPicturesTest, AnEmptiedSingleLineBuildsNoPageOfTheOldText) {
    auto& screen = AddScreen("脱机+单色", "QM-D", 64, 32);
    core::Neir& window =
        AddWindow(AddProgram(screen), core::WindowCommand::SingleLineText, 0, 0, 64, 32, "窗");
    window.Content<core::DHWenb>()->stream = "a text of several pages";
    ASSERT_TRUE(render::RenderSingleLineWindow(window).ok());
    Built(screen);
    ASSERT_GT(Check().programs.at(0).windows.at(0).pages, 0u);

    window.Content<core::DHWenb>()->stream.clear();
    Built(screen);
    EXPECT_EQ(Check().programs.at(0).windows.at(0).pages, 0u);
}

}  // namespace
}  // namespace compiletest
