/*
 * Plays the current screen one frame per call to show. Each call first makes sure the play program
 * belongs to the current screen; otherwise it restarts from the first program and resets all play
 * state. A program whose played flag is set is only stepped past. An unplayed program has each
 * window ticked and stays unplayed until every window reports done. The timer handlers feed shared
 * counters: Timer1 sets ClockTick so clocks redraw on the next frame, Timer4 counts stays down,
 * and Timer5 reports frame rates.
 */
#include "render/player.h"

#include <Qt>

#include "core/globals.h"
#include "core/project_document.h"
#include "core/record_texts.h"
#include "render/effect_lists.h"
#include "render/globals.h"
#include "render/play_reset.h"

namespace render {

namespace {

// Hooks are optional; an empty std::function is skipped instead of throwing
// std::bad_function_call.
void Call(const std::function<void()>& hook) {
    if (hook) hook();
}

}  // namespace

bool IsDesktopMode(const std::string& mode) {
    return mode == core::texts::kModeSyncSingleDesktop || mode == core::texts::kModeSyncDualDesktop;
}

bool IsArbitraryPartitionMode(const std::string& mode) {
    return mode == core::texts::kModeOfflineSinglePartitioned ||
           mode == core::texts::kModeOfflineDualPartitioned;
}

bool IsStageKey(int qtKey) {
    return qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter || qtKey == Qt::Key_Space ||
           qtKey == Qt::Key_Right || qtKey == Qt::Key_Down || qtKey == Qt::Key_Equal ||
           qtKey == Qt::Key_Plus;
}

Player::Player(ContentRenderers& renderers, const PlaybackClock& clock, PlayerHooks hooks,
               std::function<uint32_t()> random)
    : renderers_(renderers), clock_(clock), hooks_(std::move(hooks)), random_(std::move(random)) {}

// A null play node after the last program fails this test. That failure is what sends the rotation
// back to the first program with a fresh reset.
bool Player::IsProgramOfCurrentScreen(const core::DocumentNode* node) const {
    return node != nullptr && node->Level() == core::NodeLevel::Program &&
           node->Parent() == core::CurrentScreenNode();
}

FrameReport Player::show() {
    FrameReport report;
    // The count is taken before any early return, so Timer5 reports every call, including those
    // that draw nothing.
    FramesDrawn += 1;
    core::Scrn* screen = core::CurrentScreen();
    if (screen == nullptr || core::CurrentScreenNode() == nullptr) return report;
    // While a group sync is active the rotation is frozen; only the desktop capture below still
    // runs.
    if (core::GroupSyncActive.load() == 0) {
        if (!IsProgramOfCurrentScreen(core::ProgramDocument().PlayProgramNode())) {
            core::DocumentNode& screenNode = *core::CurrentScreenNode();
            if (screenNode.ChildCount() == 0) {
                core::ProgramDocument().SetPlayProgramNode(nullptr);
                return report;  // no program: the frame only counts
            }
            core::ProgramDocument().SetPlayProgramNode(&screenNode.Child(0));
            // This reset draws no outlines, unlike the one used on stop.
            ResetScreenPlayState(screenNode, false);
        }
        core::DocumentNode& programNode = *core::ProgramDocument().PlayProgramNode();
        core::Prgrm& program = *programNode.Program();
        // The flag was left set by a frame in which every window finished. This frame only moves
        // on, and the next sibling is null after the last program.
        if (program.played != 0) {
            core::ProgramDocument().SetPlayProgramNode(programNode.NextSibling());
        } else {
            core::ProgramDocument().SetPlayWindowNode(
                programNode.ChildCount() > 0 ? &programNode.Child(0) : nullptr);
            if (hooks_.showProgramImages) hooks_.showProgramImages(&programNode);
            // The flag is set before the loop and cleared by any window that is not yet done. A
            // program is therefore left only after a frame in which all of its windows are done.
            program.played = 1;
            report.program = static_cast<int>(programNode.Index());
            core::PictureStore& pictures = programNode.Tree().Pictures();
            core::PlayStore& play = programNode.Tree().Play();
            // The effect list depends on the screen's mode and type, while effectScratch_ carries
            // effect work from one frame to the next.
            TickContext context{renderers_,
                                clock_,
                                {&pictures.Frame(*screen),
                                 ChooseEffectList(screen->MS, screen->Type), random_, &pictures,
                                 &effectScratch_},
                                play};
            for (const auto& windowNode : programNode.Children()) {
                core::ProgramDocument().SetPlayWindowNode(windowNode.get());
                core::Neir& window = *windowNode->Window();
                // When both stage flags are 1, windows are held instead of ticked until a stage
                // key clears the hold.
                const bool held = StageMode == 1 && StageHold == 1;
                report.windows.push_back(held ? HeldWindow(window, play)
                                              : TickWindow(window, context));
                if (play.WindowOf(window).done == 0) program.played = 0;
            }
            // ClockTick is cleared after the windows used it, so a Timer1 tick makes the clocks
            // redraw in exactly one frame.
            ClockTick = 0;
            Call(hooks_.encodeScreenFrame);
        }
        // The pass past the last program is the frame that stepped to a null node; this signals
        // the end of the screen.
        if (IsArbitraryPartitionMode(screen->MS) &&
            core::ProgramDocument().PlayProgramNode() == nullptr)
            Call(hooks_.endOfScreen);
    }
    // Desktop modes capture and encode on every call, even when the rotation above was skipped.
    if (IsDesktopMode(screen->MS)) {
        Call(hooks_.captureDesktop);
        Call(hooks_.encodeScreenFrame);
    }
    return report;
}

void Player::Timer1Timer() {
    ClockTick = 1;
}

bool Player::Timer4Timer() {
    core::DocumentNode* screenNode = core::CurrentScreenNode();
    if (screenNode == nullptr || screenNode->ChildCount() == 0) return false;
    core::PlayStore& play = screenNode->Tree().Play();
    for (const auto& programNode : screenNode->Children())
        for (const auto& windowNode : programNode->Children()) {
            core::WindowPlay& state = play.Window(*windowNode->Window());
            // Stays stop at 0 and never wrap below it.
            if (state.stay > 0) state.stay -= 1;
        }
    return true;
}

std::string Player::Timer5Timer() {
    const std::string text =
        "每秒" + std::to_string(FramesDrawn) + "/" + std::to_string(core::FramesSent.load()) + "帧";
    // Both counters are cleared after the text is built, so each report covers one timer interval.
    FramesDrawn = 0;
    core::FramesSent = 0;
    return text;
}

}  // namespace render
