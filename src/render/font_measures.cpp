/*
 * Measures text through a canvas that draws on an empty bitmap and is set to the given font, for
 * extents and long widths. Line instead measures once with MeasureLine and keeps that result for
 * drawing.
 */
#include "render/font_measures.h"

#include <utility>

#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace render {

QSize CanvasFontMeasures::Extent(const platform::FontSpec& font, std::string_view utf8) const {
    platform::Bitmap none;
    platform::Canvas canvas(none);
    canvas.SetFont(font);
    return canvas.TextExtent(utf8);
}

std::optional<int64_t> CanvasFontMeasures::LongWidth(const platform::FontSpec& font,
                                                     std::string_view utf8) const {
    platform::Bitmap none;
    platform::Canvas canvas(none);
    canvas.SetFont(font);
    return canvas.TextAdvance(utf8);
}

LineMeasure CanvasFontMeasures::Line(const platform::FontSpec& font, std::string_view utf8) const {
    platform::MeasuredLine line = platform::MeasureLine(font, utf8);
    // The width is read before the line is moved into the result.
    const std::optional<int64_t> width = line.measured.advance;
    return {width, std::move(line)};
}

}  // namespace render
