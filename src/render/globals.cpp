/*
 * Defines the player's shared values and the table editor's border. InitPlaybackGlobals restores
 * the start values, and the border pair packs the three border values into a TableBorder and back.
 */
#include "render/globals.h"

#include <algorithm>

#include "render/pace_thread.h"

namespace render {

uint8_t ClockTick = 1;
uint8_t StageMode = 0;
uint8_t StageHold = 0;
int32_t FramesDrawn = 0;
std::unique_ptr<mytimer> PaceThread;
std::function<void()> EncodeScreenFrameHook;

std::minstd_rand& EffectRandom() {
    static std::minstd_rand generator;
    return generator;
}

void InitPlaybackGlobals() {
    ClockTick = 1;
    StageMode = 0;
    StageHold = 0;
    FramesDrawn = 0;
}

uint32_t TableBorderColor = 0x00FFFF;
uint8_t TableBorderStyle = 0;
uint8_t TableBorderWidth = 1;

TableBorder CurrentTableBorder() {
    return {TableBorderColor, TableBorderStyle, TableBorderWidth};
}

void SetCurrentTableBorder(const TableBorder& border) {
    TableBorderColor = border.color;
    // Clamped so an int style or width such as 300 becomes 255 rather than wrapping to 44 in the
    // byte.
    TableBorderStyle = static_cast<uint8_t>(std::clamp(border.style, 0, 255));
    TableBorderWidth = static_cast<uint8_t>(std::clamp(border.width, 0, 255));
}

}  // namespace render
