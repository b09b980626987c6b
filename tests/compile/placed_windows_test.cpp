// Windows that reach into their program's flowing border are read inside
// it: the records of a project read hold where the windows are shown, played,
// built and sent. The build of the file read, the build of the same windows
// placed inside the border and `probe compile` of the file give the same
// bytes.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "../support/probe_run.h"
#include "compile_fixture.h"
#include "core/project_xml_file.h"

namespace compiletest {
namespace {

using Place = std::array<int32_t, 4>;

struct Window {
    Place file;
    Place placed;  // inside the 8 cells thick border of a 256 x 64 screen
};
constexpr Window kWindows[] = {
    {{0, 0, 100, 32}, {8, 8, 100, 32}},
    {{100, 0, 156, 32}, {100, 8, 148, 32}},
    {{0, 32, 256, 32}, {8, 32, 240, 24}},
};

class PlacedWindowsTest : public CompileTest {
  protected:
    // The screen with one bordered program, its windows at `file` or at
    // `placed` places.
    core::DocumentNode& BorderedScreen(bool placed) {
        tree_.Clear();
        core::DocumentNode& screen = AddScreen("脱机+单色", "QM-E", 256, 64);
        core::DocumentNode& program = AddProgram(screen);
        program.Program()->bk = "顺时针";
        program.Program()->rim_w = 24;
        program.Program()->rim_h = 8;
        for (const Window& window : kWindows) {
            const Place& p = placed ? window.placed : window.file;
            AddWindow(program, core::WindowCommand::StaticText, p[0], p[1], p[2], p[3]);
        }
        return screen;
    }

    std::vector<uint8_t> Built(core::DocumentNode& screen) {
        const auto result = Build(screen);
        EXPECT_EQ(result.state, compile::OfflineBuild::State::Done) << result.error;
        return ReadBytes(OutPath());
    }

    static std::vector<Place> Records(const core::DocumentNode& screen) {
        std::vector<Place> places;
        for (const auto& window : screen.Child(0).Children()) {
            const core::Neir& w = *window->Window();
            places.push_back({w.x, w.y, w.w, w.h});
        }
        return places;
    }
};

TEST_F(PlacedWindowsTest, WindowsInTheBorderAreReadAndBuiltInsideIt) {
    const std::vector<uint8_t> placed = Built(BorderedScreen(true));
    ASSERT_FALSE(placed.empty());

    BorderedScreen(false);
    const auto file = Work() / "file.qm";
    ASSERT_TRUE(core::WriteProjectXmlFile(tree_.Tree(), file.string()).ok());
    tree_.Clear();
    ASSERT_TRUE(core::LoadProjectFile(tree_, file.string()).ok());
    ASSERT_EQ(tree_.ScreenCount(), 1u);
    core::DocumentNode& screen = tree_.Screen(0);
    std::vector<Place> inside;
    for (const Window& window : kWindows) inside.push_back(window.placed);
    EXPECT_EQ(Records(screen), inside) << "read, the records hold where the windows play";
    EXPECT_FALSE(tree_.Modified()) << "making a project whole is no edit";
    const std::vector<uint8_t> fromFile = Built(screen);
    EXPECT_TRUE(fromFile == placed) << "built where they are shown and sent: " << fromFile.size()
                                    << " bytes against " << placed.size();
    EXPECT_EQ(Records(screen), inside) << "the build leaves the records as they were";
}

// `probe compile` builds the file as the program's 发送 does. Real renderers
// draw here, in both builds.
TEST_F(PlacedWindowsTest, ProbeCompileOfTheFileBuildsWhatTheProgramBuilds) {
    const auto build = [this](bool placed) {
        core::DocumentNode& screen = BorderedScreen(placed);
        for (const auto& window : screen.Child(0).Children())
            window->Window()->Content<core::JZWenb>()->stream = "AB\r\n";
        const auto file = Work() / (placed ? "placed.qm" : "file.qm");
        EXPECT_TRUE(core::WriteProjectXmlFile(tree_.Tree(), file.string()).ok());
        const auto out = Work() / (placed ? "placed.bin" : "file.bin");
        const auto run = testsupport::RunProbe(
            VORLENTA_PROBE,
            {"compile", QString::fromStdString(file.string()), QString::fromStdString(out.string()),
             "--at", "2026-01-02 03:04:05", "--work", QString::fromStdString(Work().string())});
        EXPECT_EQ(run.status, 0) << run.out;
        return ReadBytes(out);
    };
    const std::vector<uint8_t> placed = build(true);
    ASSERT_FALSE(placed.empty());
    EXPECT_TRUE(build(false) == placed);
}

}  // namespace
}  // namespace compiletest
