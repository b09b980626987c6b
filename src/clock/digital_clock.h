#pragma once
// The blocks of a digital date/time window: block 0 (the window's header and
// its background with every shown field blanked) and the glyph tables of the
// shown fields, one image per value the field can take.

#include <array>
#include <string>

#include "clock/clock_blocks.h"
#include "core/content_records.h"
#include "core/window_records.h"
#include "platform/bitmap.h"

namespace clocks {

// The texts of a field's images in value order.
std::vector<std::string> FieldTexts(core::ClockField field);

// Whether a field is shown: its flag is exactly "y".
bool FieldShown(const core::Shiz& clock, core::ClockField field);

// The field's block rectangle on the screen (the window's position plus the
// field's rectangle of the layout), clipped to the screen.
BlockRect FieldBlockRect(const ClockFormat& format, const core::Neir& window,
                         const core::ClockRect& field);

// Whether the working bitmap is cleared before image n of a field. The
// per-window compiler clears before every value of the numeric fields; the
// weekday, and every field of the screen-wide compiler, are cleared before
// the first value only and each further value is drawn over the one before.
bool ClearsBeforeValue(const ClockFormat& format, core::ClockField field, std::size_t n);

// Block 0, from the window's rendered picture (the window's size). Sets the
// digital-part flag.
bool WriteBackgroundBlock(ClockBlockWriter& writer, const core::Neir& window,
                          const core::Shiz& clock, const platform::Bitmap& picture);

// Blocks 1..7 of the shown fields, drawn in `zit` at `fontSize` points.
bool CompileClockFields(ClockBlockWriter& writer, const core::Neir& window, const core::Shiz& clock,
                        int fontSize);

}  // namespace clocks
