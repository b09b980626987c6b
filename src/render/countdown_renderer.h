#pragma once
// The countdown window: a fixed text and the time to a target moment in days,
// hours, minutes and seconds. Units switched off above the largest unit shown
// fold into it; past the target the elapsed time counts up, every part
// positive.

#include <QDateTime>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/content_records.h"
#include "core/project_xml_values.h"
#include "core/result.h"
#include "platform/bitmap.h"
#include "render/font_measures.h"
#include "render/text_settings.h"

namespace render {

// The target moment of the record's six texts, as a local date and time; a
// text that is no whole number, or numbers that form no date or time, give
// the conversion message.
core::Result<QDateTime> CountdownTarget(const core::Jis& countdown);

// The count line for `millisecondsApart` (the distance to the target either
// way), with the record's units shown.
std::string CountLine(const core::Jis& countdown, int64_t millisecondsApart);

// Where the fixed text and the count line go on a width x height window.
std::vector<PlacedText> CountdownLayout(const core::Jis& countdown, const std::string& count,
                                        const platform::FontSpec& font, int width, int height,
                                        const FontMeasures& measures);

// Draws the countdown at `now` into `picture` at width x height. A
// size or target that does not convert gives its message and changes nothing.
core::Result<void> RenderCountdown(core::Jis& countdown, int width, int height,
                                   const QDateTime& now, const FontMeasures& measures,
                                   platform::Bitmap& picture);

}  // namespace render
