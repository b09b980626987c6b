#pragma once
// The static text window's content: a few still lines, centred as a block,
// each line aligned left, right, centred or spread over equal cells.

#include <optional>
#include <string>
#include <vector>

#include "core/content_records.h"
#include "core/result.h"
#include "platform/bitmap.h"
#include "render/font_measures.h"
#include "render/text_settings.h"

namespace render {

struct StaticTextSettings {
    int lineSpacing = 1;  // pixels between lines, plus one
    int charSpacing = 1;  // pixels between characters, plus one
    std::string alignment;
    platform::FontSpec font;
};

// Where each character (or, for "平分" with a line as wide as the window, each
// whole line) of `lines` goes on a width x height bitmap; a line whose width
// the alignment needs and that cannot be drawn is refused.
core::Result<std::vector<PlacedText>> StaticTextLayout(const std::vector<std::string>& lines,
                                                       const StaticTextSettings& settings,
                                                       int width, int height,
                                                       const FontMeasures& measures);

// Draws the record's lines into `picture` at width x height. An empty text
// leaves the picture as it was (nullopt, nothing drawn); a spacing or size that
// is no whole number gives its message and leaves the picture as it was.
core::Result<void> RenderStaticText(core::JZWenb& record, int width, int height,
                                    const FontMeasures& measures, platform::Bitmap& picture);

}  // namespace render
