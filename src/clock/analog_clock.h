#pragma once
// The blocks of an analog date/time window: the face (block 8) and the 60
// positions of the hour, minute and second hands (blocks 9, 10, 11). The
// images are drawn with the analog clock geometry the preview uses.

#include <string>
#include <variant>

#include "clock/analog_clock_geometry.h"
#include "clock/clock_blocks.h"
#include "core/content_records.h"
#include "core/window_records.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace clocks {

// The number texts of the face, converted before anything is written.
struct AnalogSizes {
    int textSize = 0;                      // gud_dax
    int hourMarkW = 0, hourMarkH = 0;      // shib_x, shib_y
    int minuteMarkW = 0, minuteMarkH = 0;  // fenb_x, fenb_y
};
// The sizes, or the class library's conversion message of the first text
// that is no number.
std::variant<AnalogSizes, std::string> AnalogSizesOf(const core::Shiz& clock);

enum class Hand { Hour = 0, Minute, Second };

// The face image on a bitmap of the window's size: text, minute marks, hour
// marks, outline.
void DrawAnalogFace(platform::Bitmap& face, const core::Neir& window, const core::Shiz& clock,
                    const AnalogSizes& sizes);

// One mark of w x h centred on `centre` in the shape text ("圆形", "方形",
// "圆角形"; any other draws nothing), full size or reduced, with the canvas's
// pen and brush.
void DrawClockMark(platform::Canvas& canvas, render::analog::Pt centre, const std::string& shape,
                   int w, int h, bool reduced);

// One hand at a position 0..59 in yellow, on a bitmap of the window's size
// (the caller clears it).
void DrawClockHand(platform::Bitmap& face, Hand hand, int position);

// Blocks 8..11; sets the analog-part flag.
bool CompileAnalogClock(ClockBlockWriter& writer, const core::Neir& window, const core::Shiz& clock,
                        const AnalogSizes& sizes);

}  // namespace clocks
