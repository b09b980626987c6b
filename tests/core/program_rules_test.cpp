// The program panel's rules without widgets: enabled states after its check
// boxes, the panel fill's order, and the border clamp of a style change.
#include "core/program_rules.h"

#include <gtest/gtest.h>

#include "core/new_window.h"
#include "core/picture_store.h"
#include "core/project_document.h"
#include "core/project_whole.h"
#include "core/window_placement.h"

namespace {

using core::ProgramCheck;
using core::ProgramPanelEnables;

TEST(ProgramEnables, EachCheckBoxGovernsItsGroup) {
    ProgramPanelEnables e;
    e = core::AfterProgramCheck(e, ProgramCheck::WaitUntilPlayed, true);
    EXPECT_FALSE(e.playTime);
    e = core::AfterProgramCheck(e, ProgramCheck::WaitUntilPlayed, false);
    EXPECT_TRUE(e.playTime);

    // 定时播放 enables all eleven, whatever the narrower boxes show.
    e = core::AfterProgramCheck(e, ProgramCheck::Schedule, true);
    EXPECT_EQ(e, (ProgramPanelEnables{true, true, true, true, true}));
    e = core::AfterProgramCheck(e, ProgramCheck::ByDate, false);
    EXPECT_EQ(e, (ProgramPanelEnables{true, true, false, true, true}));
    e = core::AfterProgramCheck(e, ProgramCheck::ByWeekday, false);
    e = core::AfterProgramCheck(e, ProgramCheck::ByTime, false);
    EXPECT_EQ(e, (ProgramPanelEnables{true, true, false, false, false}));
    e = core::AfterProgramCheck(e, ProgramCheck::ClearBefore, true);
    EXPECT_EQ(e, (ProgramPanelEnables{true, true, false, false, false}));
    e = core::AfterProgramCheck(e, ProgramCheck::Schedule, false);
    EXPECT_EQ(e, (ProgramPanelEnables{true, false, false, false, false}));
}

TEST(ProgramEnables, TheFillRunsOnlyTheCheckBoxesThatChange) {
    core::Prgrm program = core::NewProgram();
    program.Over = 1;
    program.dsbf = 1;  // 按日期 etc. stay unchecked
    const ProgramPanelEnables e = core::FillProgramEnables({}, {}, program);
    EXPECT_FALSE(e.playTime);
    EXPECT_EQ(e, (ProgramPanelEnables{false, true, true, true, true}))
        << "定时播放 enables every schedule box; the unchanged boxes run nothing";

    // Next a program with the date only: 定时播放 stays checked (no rule), 按日期
    // becomes checked (its rule), 等待 becomes unchecked.
    core::Prgrm next = core::NewProgram();
    next.Over = 0;
    next.dsbf = 1;
    next.arq = 1;
    const ProgramPanelEnables after = core::FillProgramEnables(e, core::ChecksOf(program), next);
    EXPECT_EQ(after, (ProgramPanelEnables{true, true, true, true, true}));

    core::Prgrm off = core::NewProgram();
    off.Over = 0;
    const ProgramPanelEnables none = core::FillProgramEnables(after, core::ChecksOf(next), off);
    EXPECT_EQ(none, (ProgramPanelEnables{true, false, false, false, false}));
}

struct ClampFixture {
    core::ProjectDocument document;
    core::DocumentNode* program = nullptr;

    ClampFixture() {
        core::Scrn screen = core::NewScreen();
        screen.Type = "QM-E";
        screen.w = 400;
        screen.h = 128;
        core::DocumentNode& s = document.AddScreen(screen);
        program = &document.AddProgram(s, core::NewProgram());
    }
    core::Neir& AddWindow(int x, int y, int w, int h) {
        auto window =
            core::NewWindow(core::WindowCommand::PictureText, *program->Parent()->Screen());
        window->x = x;
        window->y = y;
        window->w = w;
        window->h = h;
        return *document.AddWindow(*program, std::move(window)).Window();
    }
    void SetBorder(const std::string& style, int rimH) {
        document.Edit(*program, core::fields::kBorder, [&](core::DocumentNode& n) {
            n.Program()->bk = style;
            n.Program()->rim_h = static_cast<uint8_t>(rimH);
        });
    }
};

core::WindowRect RectOf(const core::Neir& w) {
    return {w.x, w.y, w.w, w.h};
}

TEST(BorderClamp, AStillBorderOfEightShrinksAWholeScreenWindowAtOnce) {
    ClampFixture f;
    core::Neir& whole = f.AddWindow(0, 0, 400, 128);
    core::Neir& beyond = f.AddWindow(450, 20, 10, 10);
    core::Neir& inside = f.AddWindow(20, 20, 10, 10);
    f.SetBorder("静止", 8);
    EXPECT_EQ(RectOf(whole), (core::WindowRect{8, 8, 384, 112}));
    // The rule writes the record only: the picture is sized by the view that
    // shows it.
    const core::PreviewImage& image = f.document.Pictures().Window(whole);
    EXPECT_EQ(image.left, 0);
    EXPECT_EQ(image.picture.Width(), 400);
    EXPECT_EQ(RectOf(beyond).left, 8) << "a window beyond the screen comes back to the margin";
    EXPECT_EQ(RectOf(inside), (core::WindowRect{20, 20, 10, 10}));
    // "无" afterwards: margin 0, nothing exceeds the screen, nothing moves.
    f.SetBorder("无", 8);
    EXPECT_EQ(RectOf(whole), (core::WindowRect{8, 8, 384, 112}));
}

}  // namespace
