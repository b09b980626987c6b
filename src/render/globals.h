#pragma once
// Process-wide state of the player, touched in the GUI thread only (the pacing
// thread reads nothing here but its own slot's end request).

#include <cstdint>
#include <functional>
#include <memory>
#include <random>

namespace render {

class mytimer;

// Set once a second by Timer1: while set, the clock and countdown windows
// render again; cleared after each frame that ticked a program.
extern uint8_t ClockTick;
// 舞台模式: effect steps wait for a key or 暂停.
extern uint8_t StageMode;
// Set by the picture-text, text, single-line and static-text ticks after an
// effect step; in stage mode no window ticks while it is set.
extern uint8_t StageHold;
// Frames started since the last status text.
extern int32_t FramesDrawn;

// The running pacing thread, or none.
extern std::unique_ptr<mytimer> PaceThread;

// EncodeScreenFrame, installed by the frame encoder's layer: the current
// screen's bitmap to the card's frame planes (and to a running sender). Until
// it is installed the player's frames go nowhere.
extern std::function<void()> EncodeScreenFrameHook;

// The run time's 31-bit generator that "随机" draws from; never seeded.
std::minstd_rand& EffectRandom();

// The start values: ClockTick 1, the others 0. The pacing slot must be empty.
void InitPlaybackGlobals();

}  // namespace render
