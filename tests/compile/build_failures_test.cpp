// A build that cannot finish leaves no file: a refused screen, a full disk,
// a failed render, 停止 in the middle, an arbitrary-partition file larger
// than the card or a card size that is no number.
#include <gtest/gtest.h>

#include "compile/page_pictures.h"
#include "compile/standard_hooks.h"
#include "compile/unattended_override.h"
#include "compile_fixture.h"
#include "encode/offline_file_sink.h"

namespace compiletest {
namespace {

// Builds a monochrome screen whose one picture-text window holds `a.bmp`, and sets `fakes_.pages`
// to 4. The failure tests below use it so that a build has pages to get through.
core::DocumentNode& ScreenWithPages(CompileTest& test, const std::string& mode = "脱机+单色") {
    auto& screen = test.AddScreen(mode);
    auto& program = test.AddProgram(screen);
    auto& window = test.AddWindow(program, core::WindowCommand::PictureText);
    window.Items<core::Tuw>()->Append(core::NewTuw("a.bmp"));
    test.fakes_.pages = 4;
    return screen;
}

// Each case is a screen the build must refuse: width 60, scan `9扫`, and a `同步` mode. `renders`
// staying 0 shows the refusal comes before any content is drawn. `tree_.Clear()` keeps each case
// to its own screen.
TEST_F(CompileTest, RefusedScreenIsRefusedBeforeAnythingIsCreated) {
    struct Case {
        const char* label;
        int width;
        const char* scan;
        const char* mode;
    };
    const Case cases[] = {
        {"width not a multiple of 8", 60, "16扫", "脱机+单色"},
        {"scan without a layout", 64, "9扫", "脱机+单色"},
        {"a synchronous mode has no offline data", 64, "16扫", "同步+单色"},
    };
    for (const Case& c : cases) {
        tree_.Clear();
        auto& screen = AddScreen(c.mode, "QM-D", c.width, 32, c.scan);
        AddWindow(AddProgram(screen), core::WindowCommand::StaticText);
        const auto result = Build(screen);
        EXPECT_EQ(result.state, compile::OfflineBuild::State::Failed) << c.label;
        EXPECT_FALSE(result.error.empty()) << c.label;
        EXPECT_TRUE(NoFileLeft()) << c.label;
        EXPECT_EQ(fakes_.renders, 0) << c.label;
    }
}

// A file sink on a disk that fills up after `room` sectors.
class FullDiskSink : public encode::FileSectorSink {
  public:
    FullDiskSink(std::string path, uint32_t room) : FileSectorSink(std::move(path)), room_(room) {}

  protected:
    bool DoAppend(std::span<const uint8_t, encode::kSectorSize> sector) override {
        if (SectorsWritten() >= room_) {
            Fail(encode::kWriteFailedMessage);
            return false;
        }
        return FileSectorSink::DoAppend(sector);
    }

  private:
    uint32_t room_;
};

TEST_F(CompileTest, FullDiskStopsWithTheWriteMessageAndNoFile) {
    auto& screen = ScreenWithPages(*this);
    const auto out = OutPath();
    bool wroteSome = false;
    const auto result = compile::BuildOfflineFile(
        screen,
        [out, &wroteSome] {
            // The target owns the sink, and the commit and abandon lambdas reach it through a raw
            // pointer. That pointer stays valid only as long as the target keeps the sink.
            auto sink = std::make_unique<FullDiskSink>(out.string(), 6);
            FullDiskSink* file = sink.get();
            compile::OfflineTarget target;
            target.sink = std::move(sink);
            target.commit = [file] { return file->Commit(); };
            // Checks whether the temporary file exists before `Abandon` runs. The check after the
            // build then shows the partial file was removed, not that it was never made.
            target.abandon = [file, &wroteSome] {
                wroteSome = std::filesystem::exists(file->TemporaryPath());
                file->Abandon();
            };
            return target;
        },
        Options(), {});
    EXPECT_EQ(result.state, compile::OfflineBuild::State::Failed);
    EXPECT_EQ(result.error, encode::kWriteFailedMessage);
    EXPECT_TRUE(wroteSome);  // the partial file existed until the build gave up
    EXPECT_TRUE(NoFileLeft());
}

TEST_F(CompileTest, FailedRenderStopsTheBuildWithItsMessage) {
    auto& screen = ScreenWithPages(*this);
    // Makes the fake renderer fail with this message. The build must report it unchanged as its
    // error.
    fakes_.failWith = "图片无法打开";
    const auto result = Build(screen);
    EXPECT_EQ(result.state, compile::OfflineBuild::State::Failed);
    EXPECT_EQ(result.error, "图片无法打开");
    EXPECT_TRUE(NoFileLeft());
}

TEST_F(CompileTest, StopMidBuildRemovesThePartialFile) {
    auto& screen = ScreenWithPages(*this);
    AddWindow(AddProgram(screen, "二"), core::WindowCommand::StaticText);
    int pages = 0;
    compile::BuildOptions options = Options();
    // The first call sets `pages` to 1 and allows another page. The second sets it to 2 and
    // refuses. One `Tick` then runs until that refusal and returns false.
    options.betweenPages = [&pages] { return ++pages < 2; };  // 停止 after the second page
    const auto out = OutPath();
    std::string error;
    auto build = compile::OfflineBuild::Start(
        screen, [out] { return compile::FileTarget(out); }, std::move(options), error);
    ASSERT_TRUE(build);
    EXPECT_FALSE(build->Tick());
    EXPECT_EQ(build->GetState(), compile::OfflineBuild::State::Stopped);
    // A stop ends in `Stopped` with an empty error, not `Failed`.
    EXPECT_TRUE(build->Error().empty());
    EXPECT_EQ(pages, 2);
    EXPECT_TRUE(NoFileLeft());
}

TEST_F(CompileTest, StopBetweenTicksRemovesThePartialFile) {
    auto& screen = ScreenWithPages(*this);
    AddWindow(AddProgram(screen, "二"), core::WindowCommand::StaticText);
    const auto out = OutPath();
    std::string error;
    auto build = compile::OfflineBuild::Start(
        screen, [out] { return compile::FileTarget(out); }, Options(), error);
    // True from `Tick` means work remains, and at that point exactly one temporary file for `out`
    // exists. `Stop` between ticks makes the next `Tick` return false and discard it.
    ASSERT_TRUE(build->Tick());
    EXPECT_EQ(testsupport::TemporariesOf(out).size(), 1u) << "the build under way";
    build->Stop();
    EXPECT_FALSE(build->Tick());
    EXPECT_EQ(build->GetState(), compile::OfflineBuild::State::Stopped);
    EXPECT_TRUE(NoFileLeft());
}

TEST_F(CompileTest, PartitionCapacityRefusalsRemoveTheFile) {
    struct Case {
        const char* sdSize;
        compile::OfflineBuild::State state;
        std::string message;
    };
    // A card size that is too small, or one that is not a number, ends in `Stopped` with a message
    // rather than `Failed`. A non-number's text is appended to the message. Only `4000` finishes,
    // and only then may a file remain.
    const Case cases[] = {
        {"1", compile::OfflineBuild::State::Stopped, compile::kCapacityMessage},
        {"abc", compile::OfflineBuild::State::Stopped,
         std::string(compile::kStorageSizeMessage) + "abc"},
        {"4000", compile::OfflineBuild::State::Done, ""},
    };
    for (const Case& c : cases) {
        tree_.Clear();
        auto& screen = AddScreen("脱机+单色(任意分区)");
        screen.Screen()->sd_size = c.sdSize;
        AddWindow(AddProgram(screen), core::WindowCommand::StaticText);
        const auto result = Build(screen);
        EXPECT_EQ(result.state, c.state) << c.sdSize;
        EXPECT_EQ(result.error, c.message) << c.sdSize;
        EXPECT_EQ(NoFileLeft(), c.state != compile::OfflineBuild::State::Done) << c.sdSize;
    }
}

TEST_F(CompileTest, OverridePicturesReplacePagesAndReadBlackBeyondTheirEdges) {
    const std::filesystem::path led = Work() / "led";
    std::filesystem::create_directories(led);
    // Builds one screen with program `P` and window `W`, with `Biank` set to `无`, and returns the
    // output bytes. When `own` is given, the `prepareTuw` hook puts a copy of that bitmap in the
    // picture store and sets `lastPage` to 1. With `withOverride`, the `led` folder is passed as
    // `overrides`.
    const auto build = [&](bool withOverride, const platform::Bitmap* own) {
        tree_.Clear();
        auto& screen = AddScreen();
        auto& program = AddProgram(screen, "P");
        auto& window = AddWindow(program, core::WindowCommand::PictureText, 0, 0, 32, 16, "W");
        window.Biank = "无";
        window.Items<core::Tuw>()->Append(core::NewTuw("a.bmp"));
        compile::BuildOptions options = Options();
        if (own != nullptr) {
            const platform::Bitmap picture = *own;
            options.hooks.prepareTuw = [picture](core::PictureStore& pictures, core::Neir&,
                                                 core::Tuw& item, compile::PictureReads&) {
                pictures.Picture(item) = picture;
                item.lastPage = 1;
                return core::Done();
            };
        }
        if (withOverride) options.overrides = led;
        EXPECT_EQ(Build(screen, std::move(options)).state, compile::OfflineBuild::State::Done);
        return ReadBytes(OutPath());
    };
    // An override of 20 x 24 pixels: both pages are cut from it, and what it
    // does not cover is black, as the same picture padded with black gives.
    platform::Bitmap small = FakePages(20, 12, 2);
    // `屏PW.bmp` is the screen, program and window names joined, as `OverridePath` joins them.
    small.Image().save(QString::fromStdString((led / "屏PW.bmp").string()));
    // Page p is rows p*16 .. p*16+15 of the source, whichever it is.
    platform::Bitmap expected(32, 32);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 20; ++x) expected.SetPixel(x, y, small.Pixel(x, y));
    const platform::Bitmap own = FakePages(32, 16, 2);
    const auto withOverride = build(true, &own);
    EXPECT_EQ(withOverride, build(false, &expected));
    EXPECT_NE(withOverride, build(false, &own));
    // Outside the unattended mode the file is not looked at.
    EXPECT_EQ(build(false, &own), build(false, &own));
}

// `OverridePath` gives a path only when the joined name stays inside the folder. Rejected cases
// are `..`, forward or back slashes, all names empty, and `屏.` plus `.节目`, which join to a stem
// holding `..`. A path that is given must have the folder itself as its parent.
TEST_F(CompileTest, OverrideNamesThatLeaveTheFolderAreNeverLookedUp) {
    struct Case {
        const char* screen;
        const char* program;
        const char* window;
        bool lookedUp;
    };
    const Case cases[] = {
        {"屏", "节目", "窗", true},    {"..", "节目", "窗", false},   {"屏", "a/b", "窗", false},
        {"屏", "节目", "/etc", false}, {"屏", "节目", "a\\b", false}, {"", "", "", false},
        {"屏.", ".节目", "窗", false},  // the joined stem holds ".."
    };
    for (const Case& c : cases) {
        const auto path =
            compile::OverridePath("/home/u/led", c.screen, c.program, c.window, ".bmp");
        EXPECT_EQ(path.has_value(), c.lookedUp) << c.screen << c.program << c.window;
        if (path) EXPECT_EQ(path->parent_path(), std::filesystem::path("/home/u/led"));
    }
}

}  // namespace
}  // namespace compiletest

namespace compiletest {
namespace {

TEST_F(CompileTest, TransferWaitGoesOnOnlyForAReadyBuild) {
    struct Case {
        compile::OfflineOutcome outcome;
        bool goesOn;
    };
    // Each outcome is signalled, then waited for with a stop test that never fires. Only `Ready`
    // lets the wait return true.
    for (const Case c :
         {Case{compile::OfflineOutcome::Ready, true}, Case{compile::OfflineOutcome::Failed, false},
          Case{compile::OfflineOutcome::Stopped, false}}) {
        compile::SignalOfflineData(c.outcome, "x");
        EXPECT_EQ(compile::WaitForOfflineBuild([] { return false; }), c.goesOn);
    }
    // A stop request ends the wait for a build that never ends.
    int asked = 0;
    // `asked` counts the stop test's calls. It turns true on the third call, which ends the wait
    // with false.
    EXPECT_FALSE(compile::WaitForOfflineBuild([&] { return ++asked > 2; }));
}

}  // namespace
}  // namespace compiletest

namespace compiletest {
namespace {

TEST_F(CompileTest, UnreadablePictureStopsTheBuildNamingTheWindowTheFileAndWhy) {
    auto& screen = AddScreen();
    auto& window = AddWindow(AddProgram(screen), core::WindowCommand::PictureText, 0, 0, 32, 16,
                             "图片");
    const std::string missing = (Work() / "gone.bmp").string();
    window.Items<core::Tuw>()->Append(core::NewTuw(missing));
    compile::BuildOptions options = Options();
    // Uses the standard content hooks, so the missing file is actually opened and fails. The
    // message is then checked to name the window `图片`, the full missing path and the system's
    // reason.
    options.hooks = compile::StandardContentHooks([] { return QDateTime::currentDateTime(); });
    const auto result = Build(screen, std::move(options));
    EXPECT_EQ(result.state, compile::OfflineBuild::State::Failed);
    EXPECT_EQ(result.error, "窗口“图片”无法绘制：无法打开文件“" + missing + "”：没有那个文件或目录");
    EXPECT_TRUE(NoFileLeft());
}

}  // namespace
}  // namespace compiletest
