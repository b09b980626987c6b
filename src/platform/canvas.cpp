#include "platform/canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "platform/shapeable_text.h"
#include "platform/shaped_line.h"
#include "platform/text_parts.h"

namespace platform {

namespace {

Rect Clip(const Rect& rect, const Bitmap& bitmap) {
    return {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, bitmap.Width()),
            std::min(rect.bottom, bitmap.Height())};
}

// Qt draws a 1-pixel outline of QRect(x, y, w, h) over w + 1 columns, so the
// exclusive bounds become a rectangle one pixel smaller.
QRect OutlineRect(const Rect& bounds) {
    return QRect(bounds.left, bounds.top, bounds.Width() - 1, bounds.Height() - 1);
}

// The angle, in degrees counter-clockwise from three o'clock, at which the
// radial through p meets the ellipse, as the parameter QPainter's arcs take.
double EllipseAngle(const Rect& bounds, Point p) {
    const double cx = (bounds.left + bounds.right) / 2.0;
    const double cy = (bounds.top + bounds.bottom) / 2.0;
    const double a = std::max(bounds.Width() / 2.0, 0.5);
    const double b = std::max(bounds.Height() / 2.0, 0.5);
    return std::atan2(-(p.y - cy) / b, (p.x - cx) / a) * 180.0 / M_PI;
}

// A box at most two pixels across has room for its outline only.
bool IsThinBox(const Rect& bounds) {
    return bounds.Width() <= 2 || bounds.Height() <= 2;
}

// Pixels of one scan row are 3 bytes each.
constexpr size_t kPixelBytes = 3;

// The part of the destination columns (or rows) [first, last) whose source
// column (row), as `map` gives it, lies in [0, size). The map never goes
// back, so the ones that land inside form one run.
template <typename Map>
std::pair<int, int> RunInside(int first, int last, int size, Map map) {
    while (first < last && map(first) < 0) ++first;
    while (last > first && map(last - 1) >= size) --last;
    return {first, last};
}

// Where an unscaled copy from `from` to `to` writes inside `target`: the
// destination columns [left, right) and rows [top, bottom) whose source pixel,
// at an offset of (dx, dy), lies inside the source.
struct UnscaledRun {
    int dx, dy, left, right, top, bottom;
};
UnscaledRun UnscaledRunOf(const Rect& target, const Rect& to, const Bitmap& source,
                          const Rect& from) {
    const int dx = from.left - to.left, dy = from.top - to.top;
    return {dx,
            dy,
            std::max(target.left, -dx),
            std::min(target.right, source.Width() - dx),
            std::max(target.top, -dy),
            std::min(target.bottom, source.Height() - dy)};
}

void CopyUnscaled(Bitmap& dest, const Rect& target, const Rect& to, const Bitmap& source,
                  const Rect& from, RasterOp op) {
    const auto [dx, dy, left, right, top, bottom] = UnscaledRunOf(target, to, source, from);
    if (right <= left) return;
    const size_t bytes = static_cast<size_t>(right - left) * kPixelBytes;
    for (int y = top; y < bottom; ++y) {
        uint8_t* d = dest.Row(y).data() + static_cast<size_t>(left) * kPixelBytes;
        const uint8_t* s = source.Row(y + dy).data() + static_cast<size_t>(left + dx) * kPixelBytes;
        if (op == RasterOp::And)
            AndBytes(d, s, bytes);
        else
            std::memcpy(d, s, bytes);
    }
}

// One destination row of a scaled copy: pixel i takes the source pixel at
// byte offset offsets[i].
void GatherRow(uint8_t* d, const uint8_t* s, std::span<const uint32_t> offsets, RasterOp op) {
    if (op == RasterOp::And) {
        for (const uint32_t at : offsets) {
            d[0] &= s[at];
            d[1] &= s[at + 1];
            d[2] &= s[at + 2];
            d += kPixelBytes;
        }
        return;
    }
    for (const uint32_t at : offsets) {
        std::memcpy(d, s + at, kPixelBytes);
        d += kPixelBytes;
    }
}

void CopyScaled(Bitmap& dest, const Rect& target, const Rect& to, const Bitmap& source,
                const Rect& from, RasterOp op) {
    const auto column = [&](int x) {
        return from.left +
               static_cast<int>(static_cast<int64_t>(x - to.left) * from.Width() / to.Width());
    };
    const auto row = [&](int y) {
        return from.top +
               static_cast<int>(static_cast<int64_t>(y - to.top) * from.Height() / to.Height());
    };
    const auto [left, right] = RunInside(target.left, target.right, source.Width(), column);
    const auto [top, bottom] = RunInside(target.top, target.bottom, source.Height(), row);
    if (right <= left) return;
    // The source offset of every destination column, worked out once.
    std::vector<uint32_t> offsets(static_cast<size_t>(right - left));
    for (int x = left; x < right; ++x)
        offsets[static_cast<size_t>(x - left)] = static_cast<uint32_t>(column(x)) * kPixelBytes;
    const size_t bytes = offsets.size() * kPixelBytes;
    int lastRow = -1;
    for (int y = top; y < bottom; ++y) {
        const int sy = row(y);
        uint8_t* d = dest.Row(y).data() + static_cast<size_t>(left) * kPixelBytes;
        // A copy that enlarges repeats source rows: repeat the row just made.
        if (op == RasterOp::Copy && sy == lastRow)
            std::memcpy(d, dest.Row(y - 1).data() + static_cast<size_t>(left) * kPixelBytes, bytes);
        else
            GatherRow(d, source.Row(sy).data(), offsets, op);
        lastRow = sy;
    }
}

// Bits of one two-colour bitmap into another of the same two colours, the
// rectangles of one size, clipped as CopyUnscaled clips.
void CopyTwoColourBits(Bitmap& dest, const Rect& target, const Rect& to, const Bitmap& source,
                       const Rect& from) {
    const auto [dx, dy, left, right, top, bottom] = UnscaledRunOf(target, to, source, from);
    for (int y = top; y < bottom; ++y) {
        const std::span<uint8_t> d = dest.Bits(y);
        const std::span<const uint8_t> s = source.Bits(y + dy);
        for (int x = left; x < right; ++x) Bitmap::SetBit(d, x, Bitmap::IsBitSet(s, x + dx));
    }
}

// An unscaled copy of 24-bit pixels into a two-colour bitmap, as bits, when
// every pixel copied is one of its colours; else nothing is written.
bool PackIntoTwoColour(Bitmap& dest, const Rect& target, const Rect& to, const Bitmap& source,
                       const Rect& from) {
    const auto [dx, dy, left, right, top, bottom] = UnscaledRunOf(target, to, source, from);
    const uint32_t background = dest.Background(), foreground = dest.Foreground();
    const auto colourAt = [&](const uint8_t* p) {
        return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    };
    for (int y = top; y < bottom; ++y) {
        const uint8_t* s = source.Row(y + dy).data() + static_cast<size_t>(left + dx) * kPixelBytes;
        for (int x = left; x < right; ++x, s += kPixelBytes) {
            const uint32_t c = colourAt(s);
            if (c != background && c != foreground) return false;
        }
    }
    for (int y = top; y < bottom; ++y) {
        const uint8_t* s = source.Row(y + dy).data() + static_cast<size_t>(left + dx) * kPixelBytes;
        const std::span<uint8_t> bits = dest.Bits(y);
        for (int x = left; x < right; ++x, s += kPixelBytes)
            Bitmap::SetBit(bits, x, colourAt(s) != background);
    }
    return true;
}

// The source pixels a copy from `from` can read, `from` clipped to the
// source, as a 24-bit bitmap.
Bitmap TrueColourPart(const Bitmap& source, const Rect& part) {
    Bitmap out(part.Width(), part.Height());
    const uint32_t colours[2] = {source.Background(), source.Foreground()};
    for (int y = 0; y < part.Height(); ++y) {
        uint8_t* d = out.Row(y).data();
        const std::span<const uint8_t> bits = source.Bits(part.top + y);
        for (int x = 0; x < part.Width(); ++x, d += kPixelBytes) {
            const uint32_t c = colours[Bitmap::IsBitSet(bits, part.left + x) ? 1 : 0];
            d[0] = static_cast<uint8_t>(c >> 16);
            d[1] = static_cast<uint8_t>(c >> 8);
            d[2] = static_cast<uint8_t>(c);
        }
    }
    return out;
}

// A copy from a two-colour bitmap. Into one of the same colours, unscaled,
// the bits are copied; anything else reads a 24-bit copy of no more than the
// pixels the copy can reach, so a window-wide page of a long strip never
// costs the strip's 24-bit size.
void CopyFromTwoColour(Bitmap& dest, const Rect& to, const Bitmap& source, const Rect& from,
                       RasterOp op) {
    const bool sameSize = to.Width() == from.Width() && to.Height() == from.Height();
    if (sameSize && op == RasterOp::Copy && dest.IsTwoColour() &&
        dest.Background() == source.Background() && dest.Foreground() == source.Foreground()) {
        const Rect target = Clip(to, dest);
        if (!target.IsEmpty()) CopyTwoColourBits(dest, target, to, source, from);
        return;
    }
    const Rect part = Clip(from, source);
    if (part.IsEmpty()) return;
    const Bitmap copy = TrueColourPart(source, part);
    CopyPixels(dest, to, copy,
               {from.left - part.left, from.top - part.top, from.right - part.left,
                from.bottom - part.top},
               op);
}

// Sets (or clears) the bits from column `left` on where the mask row is lit.
void MarkLit(const uint32_t* lit, int width, std::span<uint8_t> bits, int left, bool on) {
    for (int col = 0; col < width;) {
        // Four unlit pixels at a time are passed over.
        uint64_t pair[2] = {0, 0};
        if (col + 4 <= width) std::memcpy(pair, lit + col, sizeof pair);
        if (col + 4 <= width && (pair[0] | pair[1]) == 0) {
            col += 4;
            continue;
        }
        for (const int end = std::min(col + 4, width); col < end; ++col)
            if (lit[col] != 0) Bitmap::SetBit(bits, left + col, on);
    }
}

// The columns around a text's advance its glyphs may reach (overhangs of
// italics, marks).
int TextMargin(const QFontMetrics& metrics) {
    return 4 * metrics.height();
}

int ClampToInt(int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A text as the painter draws it: measured and drawn alike.
QString DrawnText(std::string_view utf8) {
    return ShapeableText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

}  // namespace

bool EllipticRegionContains(const Rect& bounds, int x, int y) {
    if (bounds.IsEmpty()) return false;
    const double a = bounds.Width() / 2.0;
    const double b = bounds.Height() / 2.0;
    const double dx = (x + 0.5 - (bounds.left + a)) / a;
    const double dy = (y + 0.5 - (bounds.top + b)) / b;
    return dx * dx + dy * dy <= 1.0;
}

void CopyPixels(Bitmap& dest, const Rect& to, const Bitmap& source, const Rect& from, RasterOp op) {
    if (to.IsEmpty() || from.IsEmpty() || dest.IsEmpty() || source.IsEmpty()) return;
    if (source.IsTwoColour() && &dest != &source) {
        CopyFromTwoColour(dest, to, source, from, op);
        return;
    }
    if (dest.IsTwoColour() && !source.IsTwoColour() && op == RasterOp::Copy &&
        to.Width() == from.Width() && to.Height() == from.Height()) {
        const Rect target = Clip(to, dest);
        if (target.IsEmpty() || PackIntoTwoColour(dest, target, to, source, from)) return;
    }
    // A copy within one bitmap reads from a snapshot, so overlapping moves
    // never read what they have just written.
    if (&dest == &source) {
        const Bitmap snapshot(source.Image().copy());
        CopyPixels(dest, to, snapshot, from, op);
        return;
    }
    const Rect target = Clip(to, dest);
    if (target.IsEmpty()) return;
    if (to.Width() == from.Width() && to.Height() == from.Height())
        CopyUnscaled(dest, target, to, source, from, op);
    else
        CopyScaled(dest, target, to, source, from, op);
}

void AndBytes(uint8_t* __restrict d, const uint8_t* __restrict s, size_t bytes) {
    // Four words a turn: the compiler keeps this in vector registers.
    size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        uint64_t a[4], b[4];
        std::memcpy(a, d + i, 32);
        std::memcpy(b, s + i, 32);
        for (int k = 0; k < 4; ++k) a[k] &= b[k];
        std::memcpy(d + i, a, 32);
    }
    for (; i < bytes; ++i) d[i] &= s[i];
}

namespace {

// The walk QPainter's aliased ellipses take through the first quadrant of an
// outline rectangle w x h: for each level y from 0 to (h + 1) / 2 (0 at the
// middle) the furthest column offset the outline reaches there, -1 where it
// never stops. The classic midpoint walk: sideways while the slope is below
// one, then downwards.
std::vector<int> QuadrantReach(int w, int h) {
    const double a = w / 2.0, b = h / 2.0, a2 = a * a, b2 = b * b;
    int x = 0, y = (h + 1) / 2;
    std::vector<int> reach(static_cast<size_t>(y) + 1, -1);
    const auto reached = [&] {
        int& at = reach[static_cast<size_t>(y)];
        at = std::max(at, x);
    };
    double d = b2 - a2 * b + 0.25 * a2;
    while (a2 * (2 * y - 1) > 2 * b2 * (x + 1)) {
        if (d < 0) {
            d += b2 * (2 * x + 3);
        } else {
            d += b2 * (2 * x + 3) + a2 * (2 - 2 * y);
            reached();
            --y;
        }
        ++x;
    }
    reached();
    d = b2 * (x + 0.5) * (x + 0.5) + a2 * ((y - 1.0) * (y - 1.0) - b2);
    while (y > (h & 1)) {
        if (d < 0) {
            d += b2 * (2 * x + 2) + a2 * (3 - 2 * y);
            ++x;
        } else {
            d += a2 * (3 - 2 * y);
        }
        --y;
        reached();
    }
    return reach;
}

}  // namespace

void EllipseRuns(const Rect& bounds, std::span<RowRun> rows) {
    const int count = static_cast<int>(rows.size());
    std::fill(rows.begin(), rows.end(), RowRun{});
    if (bounds.IsEmpty()) return;
    if (IsThinBox(bounds)) {  // the canvas fills the box in the pen colour
        for (int y = std::max(bounds.top, 0); y < std::min(bounds.bottom, count); ++y)
            rows[static_cast<size_t>(y)] = {bounds.left, bounds.right};
        return;
    }
    const QRect outline = OutlineRect(bounds);
    const int w = outline.width(), h = outline.height();
    const int midx = outline.x() + (w + 1) / 2, midy = outline.y() + (h + 1) / 2;
    const std::vector<int> reach = QuadrantReach(w, h);
    // Level y reaches rows midy - y and midy + y (one less for an odd
    // height, whose middle level covers row midy only); a row reached from
    // two levels shows the wider.
    const auto cover = [&](int y, int x) {
        if (y < 0 || y >= count) return;
        RowRun& run = rows[static_cast<size_t>(y)];
        const RowRun level{midx - x - (w & 1), midx + x + 1};
        run = run.IsEmpty()
                  ? level
                  : RowRun{std::min(run.left, level.left), std::max(run.right, level.right)};
    };
    for (int level = 0; level < static_cast<int>(reach.size()); ++level) {
        const int x = reach[static_cast<size_t>(level)];
        if (x < 0) continue;
        cover(midy - level, x);
        if (level > 0 || (h & 1) == 0) cover(midy + level - (h & 1), x);
    }
}

void Canvas::SetPen(uint32_t color, int width) {
    penColor_ = color;
    penWidth_ = std::max(width, 1);
}

void Canvas::SetBrush(uint32_t color) {
    brushColor_ = color;
    brushSolid_ = true;
}

void Canvas::FillRect(const Rect& rect) {
    if (brushSolid_) FillRect(rect, brushColor_);
}

void Canvas::FillRect(const Rect& rect, uint32_t color) {
    const Rect r = Clip(rect, bitmap_);
    if (r.IsEmpty()) return;
    if (bitmap_.IsTwoColour() && bitmap_.Holds({color})) {
        bitmap_.FillHeld(r.left, r.top, r.right, r.bottom, color);
        return;
    }
    // The first row pixel by doubling, every other row a copy of it.
    const size_t at = static_cast<size_t>(r.left) * kPixelBytes;
    const size_t bytes = static_cast<size_t>(r.Width()) * kPixelBytes;
    uint8_t* first = bitmap_.Row(r.top).data() + at;
    first[0] = static_cast<uint8_t>(color >> 16);
    first[1] = static_cast<uint8_t>(color >> 8);
    first[2] = static_cast<uint8_t>(color);
    for (size_t done = kPixelBytes; done < bytes; done *= 2)
        std::memcpy(first + done, first, std::min(done, bytes - done));
    for (int y = r.top + 1; y < r.bottom; ++y)
        std::memcpy(bitmap_.Row(y).data() + at, first, bytes);
}

// One point of a line: a square of the pen's width around it.
void Canvas::Stamp(int x, int y) {
    const int before = penWidth_ / 2;
    FillRect({x - before, y - before, x - before + penWidth_, y - before + penWidth_}, penColor_);
}

void Canvas::LineTo(int x, int y) {
    if (x == pen_.x || y == pen_.y) {
        // Straight across or down: the stamps make one rectangle.
        const int before = penWidth_ / 2;
        const int x0 = x < pen_.x ? x + 1 : pen_.x, x1 = x > pen_.x ? x - 1 : pen_.x;
        const int y0 = y < pen_.y ? y + 1 : pen_.y, y1 = y > pen_.y ? y - 1 : pen_.y;
        if (x != pen_.x || y != pen_.y)
            FillRect({x0 - before, y0 - before, x1 - before + penWidth_, y1 - before + penWidth_},
                     penColor_);
        pen_ = {x, y};
        return;
    }
    // Bresenham from the pen position, stopping before the end point.
    int cx = pen_.x;
    int cy = pen_.y;
    const int dx = std::abs(x - cx);
    const int dy = -std::abs(y - cy);
    const int sx = cx < x ? 1 : -1;
    const int sy = cy < y ? 1 : -1;
    int err = dx + dy;
    while (cx != x || cy != y) {
        Stamp(cx, cy);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            cx += sx;
        }
        if (e2 <= dx) {
            err += dx;
            cy += sy;
        }
    }
    pen_ = {x, y};
}

template <typename Draw>
void Canvas::Paint(Draw draw) {
    if (bitmap_.IsEmpty()) return;
    QPainter painter(&bitmap_.Image());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    QPen pen(ColorFromBgr(penColor_));
    pen.setWidth(penWidth_);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(brushSolid_ ? QBrush(ColorFromBgr(brushColor_)) : QBrush(Qt::NoBrush));
    draw(painter);
}

// A box at most two pixels across is outline only (pen width 1), and Qt draws nothing for
// the outline of a one-pixel box: paint it in the pen colour directly.
bool Canvas::FillThinBox(const Rect& bounds) {
    if (penWidth_ != 1 || !IsThinBox(bounds)) return false;
    FillRect(bounds, penColor_);
    return true;
}

void Canvas::Rectangle(const Rect& bounds) {
    if (bounds.IsEmpty() || FillThinBox(bounds)) return;
    Paint([&](QPainter& p) { p.drawRect(OutlineRect(bounds)); });
}

void Canvas::Ellipse(const Rect& bounds) {
    if (bounds.IsEmpty() || FillThinBox(bounds)) return;
    Paint([&](QPainter& p) { p.drawEllipse(OutlineRect(bounds)); });
}

void Canvas::RoundRect(const Rect& bounds, int cornerWidth, int cornerHeight) {
    if (bounds.IsEmpty() || FillThinBox(bounds)) return;
    Paint([&](QPainter& p) {
        p.drawRoundedRect(OutlineRect(bounds), cornerWidth / 2.0, cornerHeight / 2.0,
                          Qt::AbsoluteSize);
    });
}

namespace {

// How a pie is drawn: the whole ellipse for equal (or all but equal)
// radials, otherwise the sector in QPainter's sixteenths of a degree.
struct PieArc {
    bool whole = false;
    int from16 = 0;
    int span16 = 0;
};

PieArc ArcOf(const Rect& bounds, Point start, Point end) {
    const double from = EllipseAngle(bounds, start);
    double span = EllipseAngle(bounds, end) - from;
    while (span <= 0.0) span += 360.0;
    if (span > 360.0 - 1.0 / 16.0 || start == end) return {true};
    return {false, static_cast<int>(std::lround(from * 16)),
            static_cast<int>(std::lround(span * 16))};
}

}  // namespace

void Canvas::Pie(const Rect& bounds, Point start, Point end) {
    if (bounds.IsEmpty()) return;
    const PieArc arc = ArcOf(bounds, start, end);
    if (arc.whole) {
        Ellipse(bounds);
        return;
    }
    Paint([&](QPainter& p) { p.drawPie(OutlineRect(bounds), arc.from16, arc.span16); });
}

void MarkPies(QImage& mask, const Rect& bounds, std::span<const PieEnds> pies) {
    if (bounds.IsEmpty() || mask.isNull() || pies.empty()) return;
    // The same painter state as a Canvas with a white 1-pixel pen and a white
    // brush, so the same pixels are covered; one painter for all the pies.
    std::optional<QPainter> painter;
    for (const PieEnds& pie : pies) {
        const PieArc arc = ArcOf(bounds, pie.start, pie.end);
        if (arc.whole && IsThinBox(bounds)) {
            const int left = std::max(bounds.left, 0), right = std::min(bounds.right, mask.width());
            for (int y = std::max(bounds.top, 0); y < std::min(bounds.bottom, mask.height()); ++y)
                for (int x = left; x < right; ++x) mask.setPixel(x, y, 0xFFFFFFFFu);
            continue;
        }
        if (!painter) {
            painter.emplace(&mask);
            painter->setRenderHint(QPainter::Antialiasing, false);
            QPen pen(Qt::white);
            pen.setWidth(1);
            pen.setJoinStyle(Qt::MiterJoin);
            painter->setPen(pen);
            painter->setBrush(Qt::white);
        }
        if (arc.whole)
            painter->drawEllipse(OutlineRect(bounds));
        else
            painter->drawPie(OutlineRect(bounds), arc.from16, arc.span16);
    }
}

void Canvas::Polygon(std::span<const Point> points) {
    if (points.size() < 2) return;
    QPolygon polygon;
    for (const Point& pt : points) polygon << QPoint(pt.x, pt.y);
    Paint([&](QPainter& p) { p.drawPolygon(polygon, Qt::OddEvenFill); });
}

MeasuredLine MeasureLine(const FontSpec& font, std::string_view utf8) {
    MeasuredLine line{font, DrawnText(utf8), {}};
    const QFont qfont = MakeFont(font);
    line.measured =
        MeasureText(line.text, qfont, kTextLayoutReach - TextMargin(QFontMetrics(qfont)));
    return line;
}

void Canvas::TextOut(int x, int y, std::string_view utf8) {
    if (!utf8.empty()) TextOut(x, y, MeasureLine(font_, utf8));
}

void Canvas::TextOut(int x, int y, const MeasuredLine& line) {
    if (line.text.isEmpty()) return;
    const QString& text = line.text;
    const QFont font = MakeFont(font_);
    const QFontMetrics metrics(font);
    const int margin = TextMargin(metrics);
    const MeasuredText& measured = line.measured;
    // A text too wide to measure fills its cell to the far right.
    const int64_t advance = measured.advance.value_or(std::numeric_limits<int>::max());
    if (brushSolid_) FillRect({x, y, ClampToInt(x + advance), y + metrics.height()}, brushColor_);
    if (!measured.advance) return;
    if (bitmap_.IsTwoColour() && bitmap_.Holds({font_.color})) {
        TextOutTwoColour(x, y, text, font, measured);
        return;
    }
    const bool whole =
        !measured.cut && x - margin > -kTextLayoutReach && x + advance + margin < kTextLayoutReach;
    Paint([&](QPainter& p) {
        p.setFont(font);
        p.setPen(ColorFromBgr(font_.color));
        if (whole) {
            p.drawText(x, y + metrics.ascent(), text);
            return;
        }
        // Placed in parts, of which those near the bitmap are drawn: a
        // glyph's place far off the bitmap would pass Qt's reach.
        DrawTextParts(p, text, measured.cut ? *measured.cut : WholeText(text, advance),
                      QPointF(x, y + metrics.ascent()), -margin, bitmap_.Width() + margin);
    });
}

// Qt's painting straight on one bit a pixel does not always light every pixel
// of a glyph; on a 32-bit mask it lights those a 24-bit picture shows, and
// it copies each glyph there itself (on an 8-bit mask it hands every glyph's
// spans to its thread pool, which costs a long strip more in waking threads
// than in drawing). The mask spans the columns the text can reach (its
// advance and a margin for overhangs) a part at a time, the text drawn on
// each part moved by whole pixels, so a mask of a long strip costs a part's
// memory; its lit pixels become the foreground. A text Qt lays out whole is
// shaped once and drawn near each part; one in parts, its parts near the
// mask's.
void Canvas::TextOutTwoColour(int x, int y, const QString& text, const QFont& font,
                              const MeasuredText& measured) {
    constexpr int kPartWidth = 1 << 18;
    const QFontMetrics metrics(font);
    const int margin = TextMargin(metrics);
    const int left = std::max(0, x - margin);
    const int right = static_cast<int>(
        std::min<int64_t>(bitmap_.Width(), int64_t{x} + *measured.advance + margin));
    const int height = bitmap_.Height();
    if (right <= left) return;
    const int partWidth = std::min(kPartWidth, right - left);
    QImage mask(partWidth, height, QImage::Format_ARGB32_Premultiplied);
    if (mask.isNull()) throw std::bad_alloc();
    // One part draws the text as it always is; more share one shaping.
    std::optional<ShapedLine> shaped;
    if (!measured.cut && partWidth < right - left) shaped.emplace(text, font);
    const bool on = font_.color != bitmap_.Background();
    for (int partLeft = left; partLeft < right; partLeft += partWidth) {
        mask.fill(0);
        const int width = std::min(partWidth, right - partLeft);
        {
            QPainter painter(&mask);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            painter.setFont(font);
            painter.setPen(Qt::white);
            const QPointF origin(x - partLeft, y + metrics.ascent());
            if (measured.cut)
                DrawTextParts(painter, text, *measured.cut, origin, -margin, width + margin);
            else if (shaped)
                shaped->Draw(painter, origin, -margin, width + margin);
            else
                painter.drawText(origin, text);
        }
        for (int row = 0; row < height; ++row)
            MarkLit(reinterpret_cast<const uint32_t*>(mask.constScanLine(row)), width,
                    bitmap_.Bits(row), partLeft, on);
    }
}

std::optional<int64_t> Canvas::TextAdvance(std::string_view utf8) const {
    return MeasureLine(font_, utf8).measured.advance;
}

QSize Canvas::TextExtent(std::string_view utf8) const {
    const std::optional<int64_t> advance = TextAdvance(utf8);
    const QFontMetrics metrics(MakeFont(font_));
    return {ClampToInt(advance.value_or(std::numeric_limits<int>::max())), metrics.height()};
}

}  // namespace platform
