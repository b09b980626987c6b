/*
 * Owns the three playback QTimers and starts and stops the global pacing thread PaceThread, which
 * has PlayFrame run in the GUI thread every tb_sd plus 25 ms. Each start takes the current screen
 * from the selection, sizes its frame bitmap, locks editing and draws the screen through
 * DrawScreenToPlay before pacing begins. A refused draw unlocks editing and starts nothing.
 * StopPlaying tears down in a set order: the send thread, the pacing thread and the timers, then
 * the screen's play state is reset and the main window is told through hooks. Playing depends on
 * PaceThread alone.
 */
#include "render/play_controls.h"

#include <exception>

#include "core/globals.h"
#include "core/project_document.h"
#include "platform/dialogs.h"
#include "render/current_pictures.h"
#include "render/font_measures.h"
#include "render/globals.h"
#include "render/pace_thread.h"
#include "render/play_reset.h"

namespace render {

namespace {

void Call(const std::function<void()>& hook) {
    if (hook) hook();
}

}  // namespace

int EditButtonHeight(int currentHeight) {
    return currentHeight == kFoldedHeight ? kEditingHeight : kFoldedHeight;
}

int PlayingFoldHeight(int currentHeight) {
    return currentHeight == kPlayingHeight ? kEditingHeight : kPlayingHeight;
}

PlayControls::PlayControls(core::ProjectDocument& tree, Player& player, PlayControlHooks hooks,
                           QObject* parent)
    : QObject(parent), tree_(tree), player_(player), hooks_(std::move(hooks)) {
    Timer1.setInterval(1000);
    Timer4.setInterval(100);
    Timer5.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, [this] { player_.Timer1Timer(); });
    // Timer4 stops itself once Timer4Timer reports false; the next start turns it on again.
    connect(&Timer4, &QTimer::timeout, this, [this] {
        if (!player_.Timer4Timer()) Timer4.stop();
    });
    connect(&Timer5, &QTimer::timeout, this, [this] {
        const std::string text = player_.Timer5Timer();
        // The frame-rate text reaches the status bar only when a hook is installed.
        if (hooks_.statusText) hooks_.statusText(text);
    });
}

PlayControls::~PlayControls() {
    StopPacing();
}

bool PlayControls::Playing() const {
    // StartBare and StartForSend also count as playing; running timers alone do not.
    return PaceThread != nullptr;
}

void PlayControls::StartPacing() {
    Timer1.start();
    // A screen speed of 15 gives a 40 ms interval; with no current screen the interval is 25 ms.
    const unsigned interval = static_cast<unsigned>(
        (core::CurrentScreen() != nullptr ? core::CurrentScreen()->tb_sd : 0) + 25);
    // Assigning replaces any thread in the slot, and the old thread's destructor requests its end
    // and joins it.
    PaceThread = std::make_unique<mytimer>(
        false, interval, this, [this] { PlayFrame(); },
        [this](const std::string& why) { PacingFailed(why); });
    Timer4.start();
    Timer5.start();
}

void PlayControls::StartPreview() {
    if (Playing() || tree_.Empty()) return;
    Call(hooks_.hideHandles);
    // No screen taken from the selection stops here, before editing is locked.
    if (!tree_.TakeCurrentScreenFromSelection()) return;
    platform::Bitmap& frame = core::ProgramDocument().Pictures().Frame(*core::CurrentScreen());
    if (frame.Width() != core::CurrentScreen()->w || frame.Height() != core::CurrentScreen()->h)
        frame.SetSize(core::CurrentScreen()->w, core::CurrentScreen()->h);
    Call(hooks_.lockEditing);
    // A refused draw has already shown its message and unlocked editing, so no pacing starts.
    if (!DrawScreenToPlay().ok()) return;
    StartPacing();
    if (hooks_.playingChanged) hooks_.playingChanged(true);
}

core::Result<void> PlayControls::DrawScreenToPlay() {
    // The play shows every window as its record holds it now.
    core::DocumentNode& screenNode = *tree_.CurrentScreenNode();
    // An installed checkScreen replaces the plain drawing of the current pictures.
    auto drawn = hooks_.checkScreen
                     ? hooks_.checkScreen(screenNode)
                     : DrawCurrentPictures(screenNode, tree_.Pictures(), CanvasFontMeasures());
    if (!drawn.ok()) {
        platform::ShowMessage(drawn.failure().message);
        Call(hooks_.unlockEditing);
    }
    return drawn;
}

void PlayControls::StartBare() {
    Call(hooks_.hideHandles);
    if (!tree_.TakeCurrentScreenFromSelection()) return;
    core::Scrn& screen = *core::CurrentScreen();
    // Unlike StartPreview, this resizes every time and does not check Playing.
    core::ProgramDocument().Pictures().Frame(screen).SetSize(screen.w, screen.h);
    Call(hooks_.lockEditing);
    StopPacing();  // one pacing thread at a time
    if (!DrawScreenToPlay().ok()) return;
    // Timer5 and playingChanged are left alone, so the frame-rate text and buttons stay as they
    // were.
    Timer1.start();
    Timer4.start();
    PaceThread = std::make_unique<mytimer>(
        false, static_cast<unsigned>(screen.tb_sd + 25), this, [this] { PlayFrame(); },
        [this](const std::string& why) { PacingFailed(why); });
}

void PlayControls::StartForSend() {
    core::DocumentNode* selected = tree_.Selected();
    // Only a program-level selection sets the play program; otherwise the earlier one stays.
    if (selected != nullptr && selected->Level() == core::NodeLevel::Program)
        core::ProgramDocument().SetPlayProgramNode(selected);
    StopPacing();
    StartPacing();
}

void PlayControls::Pause() {
    // Clearing StageHold lets the next stage step through, as a stage key does in KeyDown.
    StageHold = 0;
}

void PlayControls::ToggleStageMode() {
    // Any value other than 1 becomes 1.
    StageMode = StageMode == 1 ? 0 : 1;
}

void PlayControls::KeyDown(int qtKey) {
    if (IsStageKey(qtKey)) StageHold = 0;
}

void PlayControls::Stop() {
    StopPlaying(true);
}

void PlayControls::StopKeepingControls() {
    StopPlaying(false);
}

void PlayControls::StopPlaying(bool giveControlsBack) {
    // The send counters are zeroed before the send thread is joined.
    core::SectorsWritten = 0;
    core::SectorsSent = 0;
    core::StopAndJoin(core::SendThread);
    Call(hooks_.unlockEditing);
    Timer1.stop();
    StopPacing();
    Timer4.stop();
    // The reduced stop keeps Timer5 running and leaves the buttons and height as they are.
    if (giveControlsBack) {
        Timer5.stop();
        if (hooks_.playingChanged) hooks_.playingChanged(false);
    }
    core::DocumentNode* selected = tree_.Selected();
    if (selected != nullptr && selected->Level() == core::NodeLevel::Window)
        Call(hooks_.showHandles);
    // The play state is reset only when a current screen exists.
    if (core::CurrentScreenNode() != nullptr)
        ResetScreenPlayState(*core::CurrentScreenNode(), true);
    Call(hooks_.stopped);
    Call(hooks_.imagesChanged);
}

void PlayControls::StopThreads() {
    core::StopAndJoin(core::SendThread);
    StopPacing();
    Call(hooks_.unlockEditing);
    Timer1.stop();
    Timer4.stop();
}

void PlayControls::PlayFrame() {
    // Inside a frame, Stop's end request also wakes the pacing thread's wait on this frame, so the
    // join in StopPacing returns. Only std::exception is caught.
    try {
        player_.show();
        Call(hooks_.imagesChanged);
    } catch (const std::exception& error) {
        Stop();
        platform::ShowRefusal(error.what());
    }
}

void PlayControls::PacingFailed(const std::string& why) {
    Stop();
    // The reason follows kPlayBroke in one message.
    platform::ShowRefusal(kPlayBroke + why);
}

}  // namespace render
