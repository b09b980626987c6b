#pragma once
// Drawing on a Bitmap the way the renderers and effects expect: rectangles are
// (left, top, right, bottom) with right and bottom exclusive, a line leaves
// its end point out, a pen of width w covers the offsets -(w/2)..(w-1)/2
// across its path, and nothing is smoothed (an LED is on or off).
// Lines, fills and copies are plain pixel loops; shapes and text go through
// QPainter with antialiasing off. No QPainter stays open between calls, so the
// bitmap's rows can be read and written directly at any time.

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/fonts.h"
#include "platform/text_parts.h"

namespace platform {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const Rect&) const = default;
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// How a copy combines source and destination pixels.
enum class RasterOp {
    Copy,  // destination := source
    And,   // destination := destination AND source, byte by byte
};

// Whether the pixel (x, y) lies in the elliptic region bounded by rect: its
// centre lies inside the ellipse inscribed in the rectangle.
bool EllipticRegionContains(const Rect& bounds, int x, int y);

// The columns [left, right) of one row that a shape covers.
struct RowRun {
    int left = 0;
    int right = 0;
    bool IsEmpty() const { return right <= left; }
    bool operator==(const RowRun&) const = default;
};

// The pixels Canvas::Ellipse(bounds) covers with a 1-pixel pen and a solid
// brush (both in one colour), as one run for each row of `rows` (rows 0 to
// rows.size() - 1 of the bitmap, unclipped sideways).
void EllipseRuns(const Rect& bounds, std::span<RowRun> rows);

// Copies source rectangle `from` of `source` into rectangle `to` of `dest`,
// scaling by nearest pixel when the sizes differ. Both rectangles are clipped
// to their bitmaps; source and destination may be the same bitmap.
void CopyPixels(Bitmap& dest, const Rect& to, const Bitmap& source, const Rect& from,
                RasterOp op = RasterOp::Copy);

// d[i] &= s[i] for `bytes` bytes; the two ranges do not overlap.
void AndBytes(uint8_t* d, const uint8_t* s, size_t bytes);

// The two radials of a pie, as Canvas::Pie takes them.
struct PieEnds {
    Point start;
    Point end;
};

// Paints white on `mask` (any QImage format QPainter paints) at the pixels
// that Canvas::Pie(bounds, start, end) with a 1-pixel pen and a solid brush
// would paint, for each of the pies; the other pixels are left as they are.
// Painting a 32-bit mask is far cheaper than painting the 24-bit colour
// bitmap, and covers exactly the same pixels.
void MarkPies(QImage& mask, const Rect& bounds, std::span<const PieEnds> pies);

// A text measured once in a font as the canvas draws it, so that its width
// and its drawing come from one cut and measure (a long text's cost).
struct MeasuredLine {
    FontSpec font;
    QString text;  // as drawn
    MeasuredText measured;
};

MeasuredLine MeasureLine(const FontSpec& font, std::string_view utf8);

class Canvas {
  public:
    explicit Canvas(Bitmap& bitmap) : bitmap_(bitmap) {}

    Bitmap& Target() { return bitmap_; }

    void SetPen(uint32_t color, int width = 1);
    uint32_t PenColor() const { return penColor_; }
    int PenWidth() const { return penWidth_; }

    // A solid brush fills shapes and the background of text.
    void SetBrush(uint32_t color);
    // A clear brush leaves shapes unfilled and draws text transparently.
    void SetBrushClear() { brushSolid_ = false; }
    uint32_t BrushColor() const { return brushColor_; }
    bool BrushSolid() const { return brushSolid_; }

    void SetFont(const FontSpec& font) { font_ = font; }
    const FontSpec& Font() const { return font_; }

    // Fills the rectangle with the brush colour (nothing with a clear brush),
    // or with the colour given.
    void FillRect(const Rect& rect);
    void FillRect(const Rect& rect, uint32_t color);

    void MoveTo(int x, int y) { pen_ = {x, y}; }
    // A line from the pen position to (x, y), (x, y) itself left out; the pen
    // position moves there.
    void LineTo(int x, int y);
    Point PenPosition() const { return pen_; }

    // Outlined with the pen, filled with the brush, inside the bounds.
    void Rectangle(const Rect& bounds);
    void Ellipse(const Rect& bounds);
    void RoundRect(const Rect& bounds, int cornerWidth, int cornerHeight);
    // The sector of the ellipse from the radial through `start`
    // counter-clockwise to the radial through `end`; equal radials give the
    // whole ellipse.
    void Pie(const Rect& bounds, Point start, Point end);
    // A closed polygon, filled alternately (odd-even).
    void Polygon(std::span<const Point> points);

    // Text with its top-left cell corner at (x, y), in the font's colour; with
    // a solid brush the text's cell is filled with the brush colour first.
    // A text of any width is drawn whole, but one past Qt's reach that has
    // no cut keeping its glyphs in place (platform/text_parts.h), which
    // draws nothing but its cell.
    void TextOut(int x, int y, std::string_view utf8);
    // The same for a text measured in the canvas's font.
    void TextOut(int x, int y, const MeasuredLine& line);
    // The advance of a text of any width; none for one that cannot be drawn.
    std::optional<int64_t> TextAdvance(std::string_view utf8) const;
    // The width held at most in an int; one that cannot be drawn is as wide.
    QSize TextExtent(std::string_view utf8) const;
    int TextWidth(std::string_view utf8) const { return TextExtent(utf8).width(); }
    int TextHeight(std::string_view utf8) const { return TextExtent(utf8).height(); }

    // Copies `from` of source into `to` of this canvas, scaling when the sizes
    // differ.
    void CopyRect(const Rect& to, const Bitmap& source, const Rect& from,
                  RasterOp op = RasterOp::Copy) {
        CopyPixels(bitmap_, to, source, from, op);
    }

  private:
    bool FillThinBox(const Rect& bounds);
    void Stamp(int x, int y);
    // Paints with QPainter on the bitmap, made 24-bit first.
    template <typename Draw>
    void Paint(Draw draw);
    // Text in a colour a two-colour bitmap holds, drawn without widening it.
    void TextOutTwoColour(int x, int y, const QString& text, const QFont& font,
                          const MeasuredText& measured);

    Bitmap& bitmap_;
    uint32_t penColor_ = 0;
    int penWidth_ = 1;
    uint32_t brushColor_ = 0xFFFFFF;
    bool brushSolid_ = true;
    FontSpec font_;
    Point pen_;
};

}  // namespace platform
