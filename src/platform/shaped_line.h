#pragma once
// A text Qt lays out whole, shaped once and drawn a stretch of columns at a
// time: a long strip's mask is painted in parts, and shaping the whole text
// again for every part costs far more than drawing it. Each stretch draws
// the glyphs that can reach it, where Qt's own drawing of the whole text
// puts them, so the pixels are those of one drawText.

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <vector>

class QPainter;

namespace platform {

class ShapedLine {
  public:
    ShapedLine(const QString& text, const QFont& font);

    // Draws the glyphs of the text that reach columns [left, right) of the
    // painter's device, the text's origin (its baseline's start) at
    // `origin`. `left` and `right` take in the room a glyph may overhang.
    void Draw(QPainter& painter, QPointF origin, double left, double right) const;

  private:
    // The glyphs of a stretch of the text's characters, placed on the
    // baseline from x 0, and the box their ink takes.
    struct Stretch {
        QList<QGlyphRun> runs;
        QRectF bounds;
    };

    // Qt draws an underline along the whole of each glyph run it is given:
    // runs of a stretch would not place it as the text drawn whole does, so
    // an underlined text draws its shaped line whole.
    bool underline_ = false;
    std::unique_ptr<QTextLayout> layout_;  // holds the line's shaping
    std::vector<Stretch> stretches_;
};

}  // namespace platform
