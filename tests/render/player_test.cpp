/*
 * Drives the player one frame at a time through the Playback fixture and checks the rotation:
 * which program each frame ticks, when windows count as done, page stays counted by Timer4Timer,
 * effect progress by speed, play counts, stage mode, clock redraws, desktop capture and the end of
 * an arbitrary-partition build. It also checks stays and numbers parsed from text, and that a save
 * after a pass writes the same bytes as a save before it. Frame returns a FrameReport whose
 * optional fields are empty when a window did nothing that tick, and render globals such as
 * FramesDrawn, StageMode and StageHold are read and set directly.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "core/project_binary_writer.h"
#include "core/project_document.h"
#include "core/project_xml_writer.h"
#include "playback_fixture.h"
#include "render/play_numbers.h"
#include "render/play_reset.h"

namespace {

using playtest::ItemSpec;
using Playback = playtest::Playback;

// The program index of each frame, -1 for a frame that only moves on.
std::vector<int> Programs(Playback* test, render::FrameReport (Playback::*frame)(), int count) {
    std::vector<int> programs;
    // Calls the fixture's Frame through a member pointer and maps a report with no program, a
    // frame that only moves on, to -1.
    for (int i = 0; i < count; ++i) programs.push_back((test->*frame)().program.value_or(-1));
    return programs;
}

// Frame is protected in Playback; re-exposing it as public lets &Rotation::Frame be passed to
// Programs.
class Rotation : public Playback {
  public:
    using Playback::Frame;
};

TEST_F(Rotation, AScreenWithoutProgramsOnlyCountsFrames) {
    // With no programs every frame still adds to FramesDrawn but encodes nothing.
    EXPECT_FALSE(Frame().program.has_value());
    EXPECT_FALSE(Frame().program.has_value());
    EXPECT_EQ(encoded_, 0);
    EXPECT_EQ(render::FramesDrawn, 2);
    EXPECT_FALSE(player_->Timer4Timer());  // switches itself off
}

TEST_F(Rotation, EmptyProgramsPlayOneFrameEachAndTheRotationStartsOver) {
    Program();
    Program();
    // Each empty program takes one ticking frame, then one frame moves on, so two programs
    // alternate 0, -1, 1, -1 and start again at 0.
    EXPECT_EQ(Programs(this, &Rotation::Frame, 6), (std::vector<int>{0, -1, 1, -1, 0, -1}));
    // 6 frames hold 3 ticking ones (programs 0, 1, 0), so 3 encodes.
    EXPECT_EQ(encoded_, 3);  // only frames that ticked a program are encoded
}

TEST_F(Rotation, ClockOnlyProgramsAreLeftAfterOneFrame) {
    core::DocumentNode& program = Program();
    AddWindow(program, "时间", 16, 8, std::make_unique<core::Shiz>(core::NewShiz()));
    AddWindow(program, "计时", 16, 8, std::make_unique<core::Jis>(core::NewJis()));
    const render::FrameReport first = Frame();
    ASSERT_EQ(first.windows.size(), 2u);
    EXPECT_TRUE(first.windows[0].done && first.windows[1].done);
    EXPECT_FALSE(first.windows[0].item.has_value());
    // After both clock windows are done on the first frame, the next frame moves on (-1) and the
    // one after ticks program 0 again.
    EXPECT_EQ(Programs(this, &Rotation::Frame, 2), (std::vector<int>{-1, 0}));
}

TEST_F(Rotation, TheLongerWindowDecidesAndTheShorterStartsAgain) {
    core::DocumentNode& program = Program();
    Pictures(program, {ItemSpec{}});
    Pictures(program, {ItemSpec{}, ItemSpec{}});
    // Trace: window 0 has one item, window 1 has two. f0 shows item 0 in both; f1 has window 0
    // done and window 1 on item 1; f2 restarts window 0 while window 1 is done, so the program
    // ends there and the next frame moves on.
    const auto f0 = Frame();
    EXPECT_EQ(f0.windows[0].item, 0);
    EXPECT_EQ(f0.windows[1].item, 0);
    const auto f1 = Frame();
    EXPECT_FALSE(f1.windows[0].item.has_value());  // done, starts over next tick
    EXPECT_TRUE(f1.windows[0].done);
    EXPECT_EQ(f1.windows[1].item, 1);
    EXPECT_FALSE(f1.windows[1].done);
    const auto f2 = Frame();
    EXPECT_EQ(f2.windows[0].item, 0);  // playing its content again
    EXPECT_TRUE(f2.windows[1].done);
    EXPECT_EQ(f2.program, 0);
    EXPECT_FALSE(Frame().program.has_value());  // finished: the rotation moves on
}

// A stay of "3" over two pages: page 0 shows, the next three frames only count down the stay while
// Timer4Timer stays true, and the fifth frame shows page 1.
TEST_F(Rotation, PagesStayForTheirTimeCountedByTimer4) {
    MakePlayer(2);
    core::DocumentNode& program = Program();
    core::Neir& window = Pictures(program, {ItemSpec{"翻页", "3"}});
    const auto f0 = Frame();
    EXPECT_EQ(f0.windows[0].page, 0);
    EXPECT_EQ(f0.windows[0].pages, 2);
    EXPECT_EQ(f0.windows[0].stay, 3);
    // The flat renderers colour each page by item and page index, so (0, 0) here and (0, 1) after
    // the stay show which page is drawn.
    EXPECT_EQ(tree_.Pictures().Window(window).picture.Pixel(3, 3), render::FlatPageColour(0, 0));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Frame().windows[0].item.has_value());  // staying
        EXPECT_TRUE(player_->Timer4Timer());
    }
    const auto f4 = Frame();
    EXPECT_EQ(f4.windows[0].page, 1);
    EXPECT_EQ(tree_.Pictures().Window(window).picture.Pixel(3, 3), render::FlatPageColour(0, 1));
}

TEST_F(Rotation, EffectStepsAdvanceTheProgressBySpeed) {
    core::DocumentNode& program = Program();
    Pictures(program, {ItemSpec{"左覆盖", "0", 0, "五级"}});  // 16 wide, step 5
    std::vector<int> progress;
    std::vector<bool> complete;
    for (int i = 0; i < 5; ++i) {
        const auto f = Frame();
        progress.push_back(*f.windows[0].progress);
        complete.push_back(*f.windows[0].complete);
    }
    // Progress grows by 5 per frame; 15 is still below the width of 16, so only the frame at 20
    // reports complete.
    EXPECT_EQ(progress, (std::vector<int>{0, 5, 10, 15, 20}));
    EXPECT_EQ(complete, (std::vector<bool>{false, false, false, false, true}));
}

TEST_F(Rotation, PlayCountsRepeatAnAnimationWithItsStayBetween) {
    MakePlayer(3);
    core::DocumentNode& program = Program();
    // Play count "2" and stay "2" over the three pages set by MakePlayer(3).
    core::Neir& window = Animation(program, "2", "2");
    std::vector<int> frames;
    // The bound of 10 keeps the loop finite if done were never set; the expected trace needs 9
    // frames.
    for (int i = 0; i < 10 && tree_.Play().WindowOf(window).done == 0; ++i) {
        const auto f = Frame();
        frames.push_back(f.windows[0].page.value_or(-1));
        // Called after each frame, as the pacing does, so the stay between plays is counted down.
        player_->Timer4Timer();
    }
    // 0 1 2, a stay (two steps, one counted off before each frame), 0 1 2, a
    // stay, done in the next tick.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, -1, 0, 1, 2, -1, -1}));
}

TEST_F(Rotation, APlayCountBelowOnePlaysOnce) {
    MakePlayer(2);
    core::DocumentNode& program = Program();
    // A play count of "0" is treated as one play.
    core::Neir& window = Animation(program, "0", "0");
    Frame();
    Frame();
    EXPECT_EQ(tree_.Play().WindowOf(window).done, 0);
    Frame();
    // Two pages take two frames, and done is set on the third, which finds the single play over.
    EXPECT_EQ(tree_.Play().WindowOf(window).done, 1);
}

TEST_F(Rotation, ClearingBeforeAPageBlanksTheWindowFirst) {
    for (const uint8_t qc : {0, 1}) {
        core::DocumentNode& program = Program();
        // The second item is a cover at progress 0, so it draws nothing over what is already in
        // the window: the first item's colour when qc is 0, and 0 when qc 1 blanks the window
        // first.
        core::Neir& window = Pictures(program, {ItemSpec{}, ItemSpec{"左覆盖", "0", qc}});
        Frame();  // the first item, whole
        Frame();  // the second: a cover at progress 0 draws nothing
        EXPECT_EQ(tree_.Pictures().Window(window).picture.Pixel(8, 4),
                  qc ? 0u : render::FlatPageColour(0, 0));
        // Removing the program lets the next pass start again from a screen with one program.
        tree_.Delete(program);
    }
}

TEST_F(Rotation, StopResetsAndPreviewGoesOnAtTheProgramThatWasPlaying) {
    Program();
    core::DocumentNode& second = Program();
    core::Neir& window = Pictures(second, {ItemSpec{"左覆盖"}});
    // After program 0, a move-on frame, then program 1, the document's play program is the second
    // one.
    EXPECT_EQ(Programs(this, &Rotation::Frame, 3), (std::vector<int>{0, -1, 1}));
    EXPECT_EQ(core::ProgramDocument().PlayProgramNode(), &second);
    render::ResetScreenPlayState(*screenNode_, true);  // what 停止 does
    // The reset blanks the played window to 0.
    EXPECT_EQ(tree_.Pictures().Window(window).picture.Pixel(8, 4), 0u);
    const auto f = Frame();
    EXPECT_EQ(f.program, 1);
    EXPECT_EQ(f.windows[0].progress, 0);  // the item starts from its beginning
}

TEST_F(Rotation, ADeletedProgramRestartsTheRotationAtTheFirst) {
    Program();
    core::DocumentNode& second = Program();
    Pictures(second, {ItemSpec{"左覆盖"}});
    Programs(this, &Rotation::Frame, 3);
    // Deleting the program being played clears PlayProgramNode, so the next frame starts at
    // program 0 instead of following a dead node.
    tree_.Delete(second);
    EXPECT_EQ(core::ProgramDocument().PlayProgramNode(), nullptr);
    EXPECT_EQ(Frame().program, 0);
}

TEST_F(Rotation, StageModeLetsOneEffectStepThroughPerKey) {
    core::DocumentNode& program = Program();
    Pictures(program, {ItemSpec{"左覆盖", "0", 0, "一级"}});
    Pictures(program, {ItemSpec{"左覆盖", "0", 0, "一级"}});
    render::StageMode = 1;
    const auto f0 = Frame();
    EXPECT_EQ(f0.windows[0].progress, 0);
    EXPECT_FALSE(f0.windows[1].progress.has_value());  // the first window holds the stage
    const auto f1 = Frame();
    EXPECT_FALSE(f1.windows[0].progress.has_value());
    EXPECT_EQ(encoded_, 2);  // frames still go out
    EXPECT_TRUE(render::IsStageKey(Qt::Key_Space));
    render::StageHold = 0;  // Space
    const auto f2 = Frame();
    EXPECT_EQ(f2.windows[0].progress, 1);
    EXPECT_FALSE(f2.windows[1].progress.has_value());
    EXPECT_FALSE(render::IsStageKey(Qt::Key_A));
}

TEST_F(Rotation, WindowsThatCannotPlayCountAsDone) {
    MakePlayer(0);  // items give no page and animations no frame
    core::DocumentNode& program = Program();
    Pictures(program, {ItemSpec{}, ItemSpec{}});
    Animation(program, "1", "0");
    AddWindow(program, "温湿度");
    AddWindow(program, "单行文本", 16, 8);  // no content record
    AddWindow(program, "静止文本", 16, 8);
    Pictures(program, {ItemSpec{}}, 0, 8);  // no width
    const auto f0 = Frame();
    ASSERT_EQ(f0.windows.size(), 6u);
    EXPECT_TRUE(f0.windows[2].done && f0.windows[3].done && f0.windows[4].done &&
                f0.windows[5].done);
    EXPECT_FALSE(f0.windows[0].item.has_value());
    // The lists pass over their pageless items in the same tick.
    EXPECT_TRUE(f0.windows[0].done);
    EXPECT_TRUE(f0.windows[1].done);
    EXPECT_FALSE(Frame().program.has_value());
}

TEST_F(Rotation, StaysAreClampedAndBadNumbersStopTheFrameWithTheirText) {
    // StayOf clamps to 0 to 65535 and accepts a leading +; PlayCountOf raises a negative count to
    // 1; SpeedStep reads "三级" as 3 and "快" as 10.
    EXPECT_EQ(render::StayOf("-1"), 0);
    EXPECT_EQ(render::StayOf("65536"), 65535);
    EXPECT_EQ(render::StayOf("+12"), 12);
    EXPECT_EQ(render::PlayCountOf("-3"), 1);
    EXPECT_EQ(render::SpeedStep("三级"), 3);
    EXPECT_EQ(render::SpeedStep("快"), 10);
    core::DocumentNode& program = Program();
    Pictures(program, {ItemSpec{"翻页", "abc"}});
    // The number error is not caught by the player: it leaves Frame as a std::runtime_error
    // carrying the quoted text.
    try {
        Frame();
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "“abc”不是有效的整数值");
    }
}

// A "随机" effect is resolved with the fixture's random source, and the report carries the effect
// actually chosen, not "随机".
TEST_F(Rotation, RandomIsResolvedAndReported) {
    core::DocumentNode& program = Program();
    Pictures(program, {ItemSpec{"随机"}});
    random_ = 21;  // 21 mod 49 + 1 = entry 22, "左移", which the old pick never reached
    EXPECT_EQ(Frame().windows[0].effect, "左移");
}

TEST_F(Rotation, TimersTickClocksAndCountTheFrameRate) {
    core::DocumentNode& program = Program();
    AddWindow(program, "时间", 16, 8, std::make_unique<core::Shiz>(core::NewShiz()));
    Frame();  // ClockTick starts set
    Frame();
    Frame();
    EXPECT_EQ(renderers_->clockRenders, 1);  // the third frame redraws the old picture
    // Timer1Timer sets the clock tick again, so only the next frame redraws the clock and the one
    // after reuses the picture.
    player_->Timer1Timer();
    Frame();
    Frame();
    EXPECT_EQ(renderers_->clockRenders, 2);
    render::FramesDrawn = 20;
    core::FramesSent = 20;
    // Timer5Timer formats frames drawn over frames sent and sets both counters back to 0.
    EXPECT_EQ(player_->Timer5Timer(), "每秒20/20帧");
    EXPECT_EQ(render::FramesDrawn, 0);
    EXPECT_EQ(core::FramesSent, 0);
}

TEST_F(Rotation, DesktopModesHandTheCaptureToTheEncoderAfterEachFrame) {
    core::CurrentScreen()->MS = "同步+单色(桌面)";
    Program();
    Frame();  // ticks: composed frame, then the capture
    EXPECT_EQ(encoded_, 2);
    EXPECT_EQ(captured_, 1);
    Frame();  // moves on: the capture alone
    EXPECT_EQ(encoded_, 3);
    EXPECT_EQ(captured_, 2);
}

TEST_F(Rotation, ThePassPastTheLastProgramEndsAnArbitraryPartitionBuild) {
    core::CurrentScreen()->MS = "脱机+双色(任意分区)";
    Program();
    Frame();
    EXPECT_EQ(endsOfScreen_, 0);
    Frame();
    // Only the frame that moves on past the last program calls the end-of-screen hook; the ticking
    // frame before it does not.
    EXPECT_EQ(endsOfScreen_, 1);
    Frame();  // a preview starts the rotation again
    EXPECT_EQ(core::ProgramDocument().PlayProgramNode(), &screenNode_->Child(0));
}

}  // namespace

namespace {

// What a save writes: the project file in both forms, read back as bytes.
std::pair<QByteArray, QByteArray> Saved(const core::DocumentTree& tree, const QTemporaryDir& dir) {
    // The binary form is written to a file in the temporary folder and read back; the XML form is
    // made in memory.
    const std::filesystem::path file = dir.filePath("saved.qm").toStdString();
    EXPECT_TRUE(core::SaveBinaryProject(file, tree).ok);
    const auto xml = core::WriteProjectXml(tree);
    EXPECT_TRUE(xml.ok());
    QFile binary(QString::fromStdString(file.string()));
    EXPECT_TRUE(binary.open(QIODevice::ReadOnly));
    // A failed XML write gives an empty array, so the comparison still runs after the failed
    // EXPECT.
    return {xml.ok() ? xml.value() : QByteArray(), binary.readAll()};
}

// Playing counts with the player, never in the records a save writes: the
// files saved after a pass are the files saved before it, byte for byte.
TEST_F(Rotation, ASaveAfterPlayingEqualsTheSaveBeforeIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    core::DocumentNode& program = Program();
    // The second item is a "左移" with a stay of "2", so the pass goes through effects and stays,
    // not only whole pages.
    Pictures(program, {ItemSpec{}, ItemSpec{.tj = "左移", .tl = "2"}});
    Animation(program, "2", "1");
    core::DHWenb line = core::NewDHWenb();
    line.tj = "左移";
    AddWindow(program, "单行文本", 16, 8, std::make_unique<core::DHWenb>(std::move(line)));
    AddWindow(program, "静止文本", 16, 8, std::make_unique<core::JZWenb>(core::NewJZWenb()));
    Pictures(Program(), {ItemSpec{}});
    // The player is replaced after the windows are built, so all of them play over three pages;
    // the before save comes after it.
    MakePlayer(3);
    const auto before = Saved(tree_.Tree(), dir);

    // Timer4Timer after each frame counts the stays down, as in the animation test, so 12 frames
    // get through items, plays and stays.
    for (int i = 0; i < 12; ++i) {
        Frame();
        player_->Timer4Timer();
    }
    // A non-empty play store shows that play state was recorded during the pass, so equal saves
    // mean it stayed out of the saved records.
    ASSERT_GT(tree_.Play().Size(), 0u) << "the pass counted";
    const auto after = Saved(tree_.Tree(), dir);
    EXPECT_EQ(after.first, before.first) << "the XML project";
    EXPECT_EQ(after.second, before.second) << "the binary project";
}

}  // namespace
