#pragma once
// The blocks of an analog date/time window: the face (block 8) and the 60
// positions of the hour, minute and second hands (blocks 9, 10, 11), drawn
// with the analog clock geometry the preview uses.

#include "clock/clock_blocks.h"
#include "core/content_records.h"
#include "core/window_records.h"
#include "platform/bitmap.h"
#include "render/analog_clock_geometry.h"

namespace clocks {

// The face image on a bitmap of the window's size: text, minute marks, hour
// marks, then the window's outline.
void DrawAnalogFace(platform::Bitmap& face, const core::Neir& window,
                    const render::analog::FaceSettings& settings);

// One hand at position 0..59 in yellow, with a 1-pixel pen as the preview
// draws it, on a bitmap of the window's size (the caller clears it).
void DrawClockHand(platform::Bitmap& face, render::analog::Hand hand, int position);

// Blocks 8..11 of a window whose face settings have been read; sets the
// analog-part flag.
bool CompileAnalogClock(ClockBlockWriter& writer, const core::Neir& window, const core::Shiz& clock,
                        const render::analog::FaceSettings& settings);

}  // namespace clocks
