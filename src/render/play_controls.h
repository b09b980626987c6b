#pragma once
// The play controls behind the main window's buttons and menu items: 预览,
// 暂停, 停止, 舞台模式 and the stage keys, the playback timers and the pacing
// thread. The main window wires its controls to these entry points and gives
// the hooks that touch its widgets.

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "core/project_document.h"
#include "core/result.h"
#include "render/player.h"

namespace render {

// Main window heights: while playing, after a stop, and folded by 编辑.
inline constexpr int kPlayingHeight = 121;
inline constexpr int kEditingHeight = 450;
inline constexpr int kFoldedHeight = 111;

// A play whose pacing failed stops, saying these words and why.
inline constexpr char kPlayBroke[] = "播放未能继续：";

// 编辑 (ToolButton10): 111 becomes 450, any other height 111.
int EditButtonHeight(int currentHeight);
// The fold of the playing window: 121 becomes 450, any other height 121.
int PlayingFoldHeight(int currentHeight);

// What the controls do to the main window's widgets.
struct PlayControlHooks {
    std::function<void()> hideHandles;  // HideHandles
    std::function<void()> showHandles;  // ShowHandles (a window is selected)
    // LockEditing / UnlockEditing: the preview images' mouse handlers and the
    // rich-text editor's change handler off and on again.
    std::function<void()> lockEditing;
    std::function<void()> unlockEditing;
    // Playing: 预览 and 发送 disabled, height 121; stopped: enabled, height 450.
    std::function<void(bool playing)> playingChanged;
    // StatusBar1's simple text (the frame rate once a second).
    std::function<void(const std::string&)> statusText;
    // The windows' images were drawn anew (a frame, the reset of 停止): the
    // preview shows them again.
    std::function<void()> imagesChanged;
    // The play stopped: its reset left every window black inside its
    // outline, and the windows show what the store holds for them again.
    std::function<void()> stopped;
    // The check a play runs before its first frame: the screen's fields a
    // play cannot do without and every window drawn as its record holds it
    // now, refused in the build's words. Start-up installs the one check
    // every play and delivery asks; without it (the controls tested alone)
    // only the windows are drawn.
    std::function<core::Result<void>(core::DocumentNode& screenNode)> checkScreen;
};

class PlayControls : public QObject {
  public:
    PlayControls(core::ProjectDocument& tree, Player& player, PlayControlHooks hooks,
                 QObject* parent = nullptr);
    ~PlayControls() override;

    // 预览 (ToolButton12, N24): starts a preview of the selection's screen.
    // Nothing happens while a pacing thread runs or when the tree is empty.
    void StartPreview();
    // The send's start of the player: PlayProgramNode from the selected
    // program (if it is one), the pacing thread and the timers. The send
    // itself locks editing and sets the buttons.
    void StartForSend();
    // A bare preview: the selection's screen (the first node when nothing is
    // selected) plays with the clocks and stays counting, but the frame-rate
    // text, the buttons and the window height are left as they are. A window
    // that cannot be drawn stops it as it stops 预览.
    void StartBare();
    // 暂停 (ToolButton14, N26): lets one stage step through.
    void Pause();
    // 停止 (ToolButton15, N27; also the send's end): stops the sender and the
    // pacing thread (joining both), the timers, unlocks editing and resets the
    // screen that was playing.
    void Stop();
    // The reduced stop: the transfer and pacing threads end (joined), editing
    // is unlocked and the clock and stay timers stop; the frame-rate text,
    // the buttons and the played screen stay as they are.
    void StopThreads();
    // 停止 without giving the buttons and the height back and with the
    // frame-rate text left running.
    void StopKeepingControls();
    // 舞台模式 (N34).
    void ToggleStageMode();
    // TForm1::FormKeyDown: a stage key clears the hold; the key goes on.
    void KeyDown(int qtKey);

    // One frame as the pacing thread asks for it. A frame that fails stops
    // playback as 停止 does and shows its message once.
    void PlayFrame();

    bool Playing() const;

    QTimer Timer1;  // 1000 ms: the clocks tick
    QTimer Timer4;  // 100 ms: the stay countdowns
    QTimer Timer5;  // 1000 ms: the frame-rate text

    const PlayControlHooks& InstalledHooks() const { return hooks_; }

  private:
    void StartPacing();
    // The current screen checked as each start of a play checks it before
    // its first frame (checkScreen); a refusal is shown with its reason and
    // editing unlocked again.
    core::Result<void> DrawScreenToPlay();
    void StopPlaying(bool giveControlsBack);
    // The pacing thread failed: the play stops as 停止 does and says why.
    void PacingFailed(const std::string& why);

    core::ProjectDocument& tree_;
    Player& player_;
    PlayControlHooks hooks_;
};

}  // namespace render
