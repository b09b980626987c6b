#include "platform/shaped_line.h"

#include <QPainter>
#include <QTextLine>
#include <algorithm>

namespace platform {

namespace {

// Characters a stretch takes. Qt gathers a stretch's glyphs into runs at a
// cost that grows with the square of its script changes, and orders the
// whole line again for each stretch: a long text is taken a stretch at a
// time, of a length between the two.
constexpr qsizetype kStretchLength = 4096;

}  // namespace

ShapedLine::ShapedLine(const QString& text, const QFont& font)
    : underline_(font.underline()), layout_(std::make_unique<QTextLayout>(text, font)) {
    layout_->beginLayout();
    const QTextLine line = layout_->createLine();
    layout_->endLayout();
    if (underline_) return;
    // A stretch holds the glyphs of its characters (a glyph of characters on
    // both sides of its end is in both stretches), placed as in the line.
    const qreal ascent = line.ascent();
    for (qsizetype from = 0; from < text.size(); from += kStretchLength) {
        Stretch stretch;
        stretch.runs = line.glyphRuns(
            static_cast<int>(from), static_cast<int>(std::min(kStretchLength, text.size() - from)));
        for (QGlyphRun& run : stretch.runs) {
            QList<QPointF> places = run.positions();
            for (QPointF& place : places) place.ry() -= ascent;
            run.setPositions(places);
            stretch.bounds |= run.boundingRect();
        }
        stretches_.push_back(std::move(stretch));
    }
}

void ShapedLine::Draw(QPainter& painter, QPointF origin, double left, double right) const {
    if (underline_) {
        const QTextLine line = layout_->lineAt(0);
        line.draw(&painter, QPointF(origin.x(), origin.y() - line.ascent()));
        return;
    }
    for (const Stretch& stretch : stretches_) {
        if (origin.x() + stretch.bounds.right() < left ||
            origin.x() + stretch.bounds.left() >= right)
            continue;
        for (const QGlyphRun& run : stretch.runs) painter.drawGlyphRun(origin, run);
    }
}

}  // namespace platform
