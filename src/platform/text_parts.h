#pragma once
// Texts wider than Qt's text layout reaches. Qt holds a text's advance and
// the places of its glyphs in 26.6 fixed point, an int of 64ths of a pixel:
// past 2^25 pixels the width it gives comes back wrapped (negative, or far
// too short) and the glyphs beyond land back near the text's start. Such a
// text is measured and drawn in parts, each far inside that range.
//
// A cut leaves every glyph where one layout of the whole text puts it. It
// lies between two graphemes (never inside a surrogate pair or before a
// combining mark) whose glyphs stay as they are when shaped together (no
// ligature or contextual form reaches across it), with left-to-right
// writing on both sides (a right-to-left run is ordered as a whole; a text
// with direction controls is not cut at all), and after the text's last tab
// (a tab stops at a distance from where the drawing starts). A part's place
// is the advance of the parts before it, each taken with the grapheme that
// follows it, so a kerning pair across a cut moves the rest of the text as
// it does in one layout.

#include <QFont>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

namespace platform {

// Qt's reach in pixels: places of glyphs and advances stay inside +-2^25.
inline constexpr int64_t kTextLayoutReach = int64_t{1} << 25;

// Places and advances in 64ths of a pixel, as Qt keeps them.
inline constexpr int64_t kSubpixels = 64;

struct TextPart {
    qsizetype from = 0;  // UTF-16 units of the text
    qsizetype length = 0;
    int64_t origin = 0;   // from the text's origin
    int64_t advance = 0;  // with the grapheme after the part

    bool operator==(const TextPart&) const = default;
};

struct TextCut {
    std::vector<TextPart> parts;  // one for an empty text
    int64_t advance = 0;          // of the whole text
    // False when some cut does not keep the glyphs in place: the parts then
    // tell the text's width near enough to know it is out of Qt's reach, but
    // draw it unlike one layout.
    bool sound = true;
};

// The most UTF-16 units a part takes in `font`: so few that no part nears
// Qt's reach even in the largest font Qt draws, so many that a long text
// takes few parts.
qsizetype PartLength(const QFont& font);

// `text` in parts of at most `partLength` units (longer only where a
// grapheme is longer), measured in `font`.
TextCut CutText(const QString& text, const QFont& font, qsizetype partLength);

// The advance in whole pixels, rounded as Qt rounds its fixed point.
inline int64_t WholePixels(int64_t subpixels) {
    return (subpixels + kSubpixels / 2) / kSubpixels;
}

// A text as the canvas measures and draws it.
struct MeasuredText {
    // In pixels; none for a text past Qt's reach that has no cut keeping
    // its glyphs in place (see above), which is not drawn.
    std::optional<int64_t> advance;
    // The parts of a text whose advance passes `reach`; none for a text Qt
    // lays out whole, measured and drawn by Qt as it always is.
    std::optional<TextCut> cut;
};

// `text` in `font`: Qt's own advance while it is below `reach` pixels (at
// most kTextLayoutReach, less the room the drawing needs around the text),
// else measured in parts.
MeasuredText MeasureText(const QString& text, const QFont& font, int64_t reach);

// A text drawn as one part of `advance` pixels.
TextCut WholeText(const QString& text, int64_t advance);

// Draws the parts of `text` that reach columns [left, right) of the
// painter's device, the text's origin (its baseline's start) at `origin`.
void DrawTextParts(QPainter& painter, const QString& text, const TextCut& cut, QPointF origin,
                   double left, double right);

}  // namespace platform
