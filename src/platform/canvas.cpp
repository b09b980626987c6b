#include "platform/canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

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

void CombinePixel(uint8_t* d, const uint8_t* s, RasterOp op) {
    if (op == RasterOp::And) {
        d[0] &= s[0];
        d[1] &= s[1];
        d[2] &= s[2];
    } else {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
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
    // A copy within one bitmap reads from a snapshot, so overlapping moves
    // never read what they have just written.
    if (&dest == &source) {
        const Bitmap snapshot(source.Image().copy());
        CopyPixels(dest, to, snapshot, from, op);
        return;
    }
    const Rect target = Clip(to, dest);
    const bool scaled = to.Width() != from.Width() || to.Height() != from.Height();
    for (int y = target.top; y < target.bottom; ++y) {
        const int sy = scaled ? from.top + static_cast<int>(static_cast<int64_t>(y - to.top) *
                                                            from.Height() / to.Height())
                              : from.top + (y - to.top);
        if (sy < 0 || sy >= source.Height()) continue;
        uint8_t* drow = dest.Row(y).data();
        const uint8_t* srow = source.Row(sy).data();
        for (int x = target.left; x < target.right; ++x) {
            const int sx = scaled ? from.left + static_cast<int>(static_cast<int64_t>(x - to.left) *
                                                                 from.Width() / to.Width())
                                  : from.left + (x - to.left);
            if (sx < 0 || sx >= source.Width()) continue;
            CombinePixel(drow + x * 3, srow + sx * 3, op);
        }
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
    const uint8_t bgr[3] = {static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                            static_cast<uint8_t>(color)};
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* p = bitmap_.Row(y).data() + r.left * 3;
        for (int x = r.left; x < r.right; ++x, p += 3) std::copy(bgr, bgr + 3, p);
    }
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

void MarkPie(QImage& mask, const Rect& bounds, Point start, Point end) {
    if (bounds.IsEmpty() || mask.isNull()) return;
    const PieArc arc = ArcOf(bounds, start, end);
    if (arc.whole && IsThinBox(bounds)) {
        const int left = std::max(bounds.left, 0), right = std::min(bounds.right, mask.width());
        for (int y = std::max(bounds.top, 0); y < std::min(bounds.bottom, mask.height()); ++y)
            for (int x = left; x < right; ++x) mask.setPixel(x, y, 0xFFFFFFFFu);
        return;
    }
    // The same painter state as a Canvas with a white 1-pixel pen and a white
    // brush, so the same pixels are covered.
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(Qt::white);
    pen.setWidth(1);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::white);
    if (arc.whole)
        painter.drawEllipse(OutlineRect(bounds));
    else
        painter.drawPie(OutlineRect(bounds), arc.from16, arc.span16);
}

void Canvas::Polygon(std::span<const Point> points) {
    if (points.size() < 2) return;
    QPolygon polygon;
    for (const Point& pt : points) polygon << QPoint(pt.x, pt.y);
    Paint([&](QPainter& p) { p.drawPolygon(polygon, Qt::OddEvenFill); });
}

void Canvas::TextOut(int x, int y, std::string_view utf8) {
    if (utf8.empty()) return;
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const QFont font = MakeFont(font_);
    const QFontMetrics metrics(font);
    if (brushSolid_)
        FillRect({x, y, x + metrics.horizontalAdvance(text), y + metrics.height()}, brushColor_);
    Paint([&](QPainter& p) {
        p.setFont(font);
        p.setPen(ColorFromBgr(font_.color));
        p.drawText(x, y + metrics.ascent(), text);
    });
}

QSize Canvas::TextExtent(std::string_view utf8) const {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const QFontMetrics metrics(MakeFont(font_));
    return {metrics.horizontalAdvance(text), metrics.height()};
}

}  // namespace platform
