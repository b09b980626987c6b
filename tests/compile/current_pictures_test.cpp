// A build takes every window as its record holds it at that moment: a picture
// drawn before the record changed is drawn again, a picture drawn from the
// record as it is is taken as it is, and a window that cannot be drawn stops
// the build with its name and the reason.
#include <gtest/gtest.h>

#include <QDateTime>
#include <functional>

#include "../support/tiny_gif.h"
#include "compile/play_once.h"
#include "compile/standard_hooks.h"
#include "compile_fixture.h"
#include "platform/dialogs.h"
#include "render/gif_frames.h"
#include "render/table_document.h"
#include "render/table_item.h"
#include "render/window_renderers.h"
#include "tabledoc/grid_members.h"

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

// Tables and animations keep what the preview drew from their files (a
// table's pages, a GIF's frame files). A file changed since is taken as it is
// now by a build in every offline mode: the bytes equal those of a project
// that never drew the old file. A file that can no longer be drawn stops the
// build with the window's name.
class StoredPagesTest : public CurrentPicturesTest {
  protected:
    struct Kind {
        const char* label;
        core::WindowCommand command;
        // Writes version `v` (0, 1) of the window's file and points its item at it.
        std::function<void(StoredPagesTest&, core::Neir&, int v)> write;
        // Draws the window as the preview does, keeping what it drew.
        std::function<void(StoredPagesTest&, core::DocumentNode&)> draw;
        // Spoils the window's file.
        std::function<void(StoredPagesTest&)> spoil;
    };

    std::string TablePath() const { return (Work() / "t.biaog").string(); }
    std::string GifPath() const { return (Work() / "a.gif").string(); }

    void WriteTable(core::Neir& window, int version) {
        tabledoc::Grid grid = render::NewTableGrid({});
        tabledoc::GridModel& model = grid.Model();
        tabledoc::RowSetCount(model, 3 + version);
        tabledoc::ColumnSetCount(model, 3);
        render::ApplyEditorGridDefaults(model, {});
        tabledoc::CellSetValue(model, 1, 1, version == 0 ? "甲" : "乙 22");
        tabledoc::CellSetBackColor(model, 2, 2, version == 0 ? 0x0000FF : 0x00FF00);
        ASSERT_TRUE(render::SaveTableGrid(grid, TablePath()).ok());
        auto& items = *window.Items<core::Biaog>();
        if (items.Size() == 0) items.Append(core::NewBiaog(TablePath()));
    }
    void WriteGif(core::Neir& window, int version) {
        const QByteArray bytes =
            version == 0
                ? testsupport::TinyGif(8, 8, {testsupport::SolidFrame(8, 8, 1)})
                : testsupport::TinyGif(
                      8, 8, {testsupport::SolidFrame(8, 8, 2), testsupport::SolidFrame(8, 8, 3)});
        std::ofstream(GifPath(), std::ios::binary | std::ios::trunc)
            .write(bytes.constData(), bytes.size());
        auto& items = *window.Items<core::Dongh>();
        if (items.Size() == 0) items.Append(core::NewDongh(GifPath(), "a"));
    }

    // A screen of one program of one second holding one window of `kind`.
    core::DocumentNode& OneWindow(const std::string& mode, const Kind& kind, int version) {
        tree_.Clear();
        auto& screen = AddScreen(mode, "QM-D", 64, 32);
        screen.Screen()->sd_size = "100000";
        auto& program = AddProgram(screen);
        program.Program()->Time = "1";
        kind.write(*this, AddWindow(program, kind.command, 0, 0, 64, 32, "窗"), version);
        return screen;
    }
    static core::DocumentNode& WindowOf(core::DocumentNode& screen) {
        return screen.Child(0).Child(0);
    }

    compile::WholeBuildResult BuildIn(core::DocumentNode& screen) {
        return Build(screen, RealOptions(),
                     compile::StandardPlayScreenOnce(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))));
    }
    std::vector<uint8_t> BuiltIn(core::DocumentNode& screen) {
        const auto result = BuildIn(screen);
        EXPECT_EQ(result.state, compile::OfflineBuild::State::Done) << result.error;
        return Data(ReadBytes(OutPath()));
    }

    static const Kind kTable;
    static const Kind kAnimation;
    platform::ScopedScriptedDialogs dialogs_;
};

const StoredPagesTest::Kind StoredPagesTest::kTable{
    "table", core::WindowCommand::Table,
    [](StoredPagesTest& t, core::Neir& w, int v) { t.WriteTable(w, v); },
    [](StoredPagesTest&, core::DocumentNode& node) {
        auto& item = node.Window()->Items<core::Biaog>()->At(0);
        ASSERT_TRUE(
            render::RenderTableItemOfWindow(node, item, render::MissingTable::Refused).ok());
    },
    [](StoredPagesTest& t) { std::ofstream(t.TablePath(), std::ios::trunc) << "not a table"; }};

const StoredPagesTest::Kind StoredPagesTest::kAnimation{
    "animation", core::WindowCommand::Animation,
    [](StoredPagesTest& t, core::Neir& w, int v) { t.WriteGif(w, v); },
    [](StoredPagesTest& t, core::DocumentNode& node) {
        auto& item = node.Window()->Items<core::Dongh>()->At(0);
        render::ExtractGifFrames(item, t.tree_.Play().Item(item));
        ASSERT_EQ(t.tree_.Play().Item(item).frameCount, 1);
    },
    [](StoredPagesTest& t) { std::ofstream(t.GifPath(), std::ios::trunc) << "GIF89a, no more"; }};

constexpr const char* kOfflineModes[] = {"脱机+单色", "脱机+双色", "脱机+单色(任意分区)"};

TEST_F(StoredPagesTest, AFileChangedSinceThePreviewDrewItIsBuiltAsItIsNow) {
    for (const Kind* kind : {&kTable, &kAnimation}) {
        for (const char* mode : kOfflineModes) {
            SCOPED_TRACE(std::string(kind->label) + " " + mode);
            core::DocumentNode& screen = OneWindow(mode, *kind, 0);
            kind->draw(*this, WindowOf(screen));
            const std::vector<uint8_t> first = BuiltIn(screen);

            kind->write(*this, *WindowOf(screen).Window(), 1);
            const std::vector<uint8_t> changed = BuiltIn(screen);
            EXPECT_NE(changed, first) << "the build took what was drawn before";

            core::DocumentNode& fresh = OneWindow(mode, *kind, 1);
            EXPECT_TRUE(changed == BuiltIn(fresh)) << "differs from a build of the file as it is";
        }
    }
}

TEST_F(StoredPagesTest, AFileThatCannotBeDrawnNowStopsTheBuildWithTheWindowsName) {
    for (const Kind* kind : {&kTable, &kAnimation}) {
        for (const char* mode : kOfflineModes) {
            SCOPED_TRACE(std::string(kind->label) + " " + mode);
            core::DocumentNode& screen = OneWindow(mode, *kind, 0);
            kind->draw(*this, WindowOf(screen));
            BuiltIn(screen);
            kind->spoil(*this);
            dialogs_->messages.clear();

            std::filesystem::remove(OutPath());
            const auto result = BuildIn(screen);
            EXPECT_EQ(result.state, compile::OfflineBuild::State::Failed);
            EXPECT_EQ(result.error.rfind("窗口“窗”无法绘制：", 0), 0u) << result.error;
            EXPECT_GT(result.error.size(), std::string("窗口“窗”无法绘制：").size());
            EXPECT_TRUE(NoFileLeft());
            EXPECT_TRUE(dialogs_->messages.empty()) << "the build says it, not a box";
        }
    }
}

// The GIF replaced since its frames were written, and a frame file given a
// second name, which the writer refuses to replace: the build stops naming
// the window, the frame file and the reason in every offline mode, rather
// than building the earlier GIF's frames left under those names.
TEST_F(StoredPagesTest, AFrameFileThatCannotBeWrittenStopsTheBuildNamingIt) {
    for (const char* mode : kOfflineModes) {
        SCOPED_TRACE(mode);
        core::DocumentNode& screen = OneWindow(mode, kAnimation, 0);
        kAnimation.draw(*this, WindowOf(screen));
        BuiltIn(screen);
        kAnimation.write(*this, *WindowOf(screen).Window(), 1);
        const std::filesystem::path frame = Work() / "gif" / "a-0.bmp";
        const std::filesystem::path secondName = Work() / "second name.bmp";
        std::filesystem::create_hard_link(frame, secondName);
        dialogs_->messages.clear();

        std::filesystem::remove(OutPath());
        const auto result = BuildIn(screen);
        std::filesystem::remove(secondName);
        EXPECT_EQ(result.state, compile::OfflineBuild::State::Failed);
        EXPECT_EQ(result.error,
                  "窗口“窗”无法绘制：无法写入文件“" + frame.string() + "”：有多个硬链接");
        EXPECT_TRUE(NoFileLeft());
        EXPECT_TRUE(dialogs_->messages.empty()) << "the build says it, not a box";
    }
}

}  // namespace
}  // namespace compiletest
