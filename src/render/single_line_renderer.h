#pragma once
// The single-line text window's strip: one line as high as the window and one
// or more window widths wide. A text narrower than the window is centred on
// one page; a wider one is broken into justified window-wide pages, or drawn
// as one run when the window's effect scrolls it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/content_records.h"
#include "core/document_limits.h"
#include "core/result.h"
#include "platform/bitmap.h"
#include "render/font_measures.h"
#include "render/text_settings.h"

namespace render {

// A part of the strip drawn on its own: `width` columns from `left`, with its
// texts placed relative to its own left edge and cut at its edges.
struct StripPiece {
    int left = 0;
    int width = 0;
    std::vector<PlacedText> texts;

    bool operator==(const StripPiece&) const = default;
};

// A text whose line breaks take the cell of "a" and draw nothing, its
// segments measured once for its width and its drawing.
struct MeasuredRun {
    struct Segment {
        std::string text;
        LineMeasure measure;
    };
    std::vector<Segment> segments;  // the texts between the breaks
    int breakWidth = 0;             // a break's: the cell of "a"

    // None when a segment cannot be drawn.
    std::optional<int64_t> Width() const;
};

MeasuredRun MeasureRun(const platform::FontSpec& font, const std::string& text,
                       const FontMeasures& measures);

struct StripLayout {
    enum class Kind { Centred, Pages, Run };
    Kind kind = Kind::Centred;
    int width = 0;
    std::vector<StripPiece> pieces;
    int tailWidth = 0;
    std::optional<int> digitWidth;   // set by the run only
    std::optional<MeasuredRun> run;  // the run's text, drawn as it was measured
};

// Whether the effect scrolls the text as one run.
bool ScrollsAsRun(const std::string& effect);

// Width of a text whose line breaks take the cell of "a" and draw nothing;
// none when a part of it cannot be drawn.
std::optional<int64_t> TextRunWidth(const platform::FontSpec& font, const std::string& text,
                                    const FontMeasures& measures);

// The strip of `text` for a width x height window moved up by half of
// `offset`, drawn in `font`, with the window's effect `effect`. A text of
// any width is laid out whole, but one that cannot be drawn or whose strip
// would pass an int's count of columns, which is refused with the reason.
core::Result<StripLayout> SingleLineLayout(const std::string& text, const platform::FontSpec& font,
                                           int offset, const std::string& effect, int width,
                                           int height, const FontMeasures& measures);

// The record's lines joined by CR LF, none after the last, without the
// characters the text layout cannot shape.
std::string SingleLineText(const core::DHWenb& record);

using core::kMaxSingleLineChars;

// Why a single-line window cannot take `text` (UTF-8): its length past the
// most characters it draws, both counted. None when it can.
std::optional<std::string> SingleLineTooLong(const std::string& text);

// The first kMaxSingleLineChars characters of `text` (UTF-8), or all of it.
std::string_view SingleLineStart(std::string_view text);

// A strip drawn from a record, with what its play needs beside it.
struct DrawnStrip {
    platform::Bitmap strip;  // two colours: the text's on the background
    int tailWidth = 0;
    std::optional<int> digitWidth;  // a run's only
};

// The strip of the record's text for a width x height window; none for an
// empty text. It reads its arguments only and changes nothing, so it may run
// on a thread of its own with a copy of the record. A text longer than a
// window draws is refused before it is converted; a size or offset that is
// no whole number gives its message.
core::Result<std::optional<DrawnStrip>> DrawSingleLine(const core::DHWenb& record, int width,
                                                       int height, const FontMeasures& measures);

// `drawn` becomes the strip in `into`, its widths the record's.
void KeepStrip(DrawnStrip drawn, core::DHWenb& record, platform::Bitmap& into);

// Rebuilds the record's strip into `strip` (a two-colour bitmap: the text's
// colour on the background), and its `tailWidth` and (for a run)
// `digitWidth`. An empty text leaves them all as they were; a size or
// offset that is no whole number gives its message and leaves them as they
// were.
core::Result<void> RenderSingleLine(core::DHWenb& record, int width, int height,
                                    const FontMeasures& measures, platform::Bitmap& strip);

}  // namespace render
