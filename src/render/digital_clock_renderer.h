#pragma once
// The digital date/time window: a date line, a weekday line and a time line,
// and where each shown field's changing characters lie, which the clock
// compiler blacks out for the card to draw the live values into.

#include <QDateTime>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/clock_layout.h"
#include "core/content_records.h"
#include "core/result.h"
#include "platform/bitmap.h"
#include "render/font_measures.h"
#include "render/text_settings.h"

namespace render {

// Whether a screen mode draws the clock's digits as placeholders ("00",
// "2000"): the four offline modes, where the card draws the live values.
bool DrawsClockPlaceholders(const std::string& screenMode);

struct DigitalClockLayout {
    std::vector<PlacedText> texts;
    std::array<core::ClockRect, core::kClockFieldCount> fieldRects{};
};

// The lines and field rectangles of `clock` on a width x height window at
// `now`, in `font`.
DigitalClockLayout DigitalClockLayoutOf(const core::Shiz& clock, const platform::FontSpec& font,
                                        int width, int height, const QDateTime& now,
                                        bool placeholders, const FontMeasures& measures);

// Draws the digital clock into `picture` at width x height and
// writes the seven field rectangles into `layout`. A size that is no whole
// number gives its message and changes nothing.
core::Result<void> RenderDigitalClock(core::Shiz& clock, int width, int height,
                                      const QDateTime& now, bool placeholders,
                                      core::ClockLayout& layout, const FontMeasures& measures,
                                      platform::Bitmap& picture);

}  // namespace render
