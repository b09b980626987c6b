#pragma once
// Process-wide state of the renderers and the player, touched in the GUI
// thread only (the pacing thread reads nothing here but its own slot's end
// request). The renderers themselves take it as parameters; only their
// text-shaped entry points read it.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>

#include "render/table_border.h"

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

// The table editor's current border (one for every table).
extern uint32_t TableBorderColor;
extern uint8_t TableBorderStyle;
extern uint8_t TableBorderWidth;

TableBorder CurrentTableBorder();
void SetCurrentTableBorder(const TableBorder& border);

}  // namespace render
