#pragma once
// The analog date/time window on the preview: the face and the three hands at
// the time given, drawn with the geometry the clock compiler sends the card.

#include <QDateTime>
#include <optional>
#include <string>

#include "core/clock_layout.h"
#include "core/content_records.h"
#include "core/result.h"
#include "platform/bitmap.h"

namespace render {

// Draws the clock at `now` into `picture` at width x height and sets
// the four analog rectangles of `layout` to the whole window. A size that is
// no whole number gives its message and changes nothing.
core::Result<void> RenderAnalogClock(core::Shiz& clock, int width, int height, const QDateTime& now,
                                     core::ClockLayout& layout, platform::Bitmap& picture);

}  // namespace render
