#pragma once
// The player: plays the programs of the current screen one frame at a time.
// A frame picks the program whose turn it is, ticks each of its windows, and
// hands the composed screen bitmap to the frame encoder. Programs take turns:
// a program is left in the frame after the one in which all of its windows
// have shown their content once. Everything runs in the calling (GUI) thread,
// so tests and the probe play it frame by frame.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/document_tree.h"
#include "render/content_renderers.h"
#include "render/effect_scratch.h"
#include "render/window_ticks.h"

namespace render {

// What the player calls outside its layer.
struct PlayerHooks {
    // EncodeScreenFrame: the screen bitmap to the frame encoder.
    std::function<void()> encodeScreenFrame;
    // The desktop under the preview window into the screen bitmap (desktop
    // modes); the encoder is called after it.
    std::function<void()> captureDesktop;
    // The pass past the last program of an arbitrary-partition screen: ends a
    // send's offline build when one is running.
    std::function<void()> endOfScreen;
    // TForm1::imageXY: shows the window images of one program.
    std::function<void(core::DocumentNode*)> showProgramImages;
};

// One frame: the index of the program whose windows ticked (none when the
// rotation only moved on) and what each of its windows did.
struct FrameReport {
    std::optional<int> program;
    std::vector<WindowStep> windows;
};

class Player {
  public:
    // `random` draws the 31-bit numbers "随机" picks with.
    Player(ContentRenderers& renderers, const PlaybackClock& clock, PlayerHooks hooks,
           std::function<uint32_t()> random);

    // TForm1::show: one frame of the current screen. Throws what a tick throws
    // (a stay or play count that is no number, a frame that cannot be read).
    FrameReport show();

    // Timer1: the clocks render again at the next frame.
    void Timer1Timer();
    // Timer4: one 100 ms step off every window's stay on the current screen;
    // false when the screen has no program (the timer switches itself off).
    bool Timer4Timer();
    // Timer5: "每秒<frames drawn>/<frames sent>帧", both counters cleared.
    std::string Timer5Timer();

    const PlayerHooks& InstalledHooks() const { return hooks_; }

  private:
    bool IsProgramOfCurrentScreen(const core::DocumentNode* node) const;

    ContentRenderers& renderers_;
    const PlaybackClock& clock_;
    PlayerHooks hooks_;
    std::function<uint32_t()> random_;
    EffectScratch effectScratch_;  // the effect steps' working memory, kept between frames
};

// The modes whose frames are the desktop and whose offline file a send builds
// from the frames.
bool IsDesktopMode(const std::string& mode);
bool IsArbitraryPartitionMode(const std::string& mode);

// Whether a key clears the stage hold: Enter, Space, Right, Down and the
// plus/equals key.
bool IsStageKey(int qtKey);

}  // namespace render
