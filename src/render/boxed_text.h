#pragma once
// Characters of a script that no installed font can shape are drawn by the
// text layout as hollow boxes, one box of the font's pixel size a glyph. Left
// to the layout, every new font size makes it look through all installed
// faces again for that script, loading each one, and keeps a box picture as
// large as the size for the rest of the process: a text of many sizes costs
// seconds and hundreds of megabytes. Marked here, such characters are laid
// out without that search, and their boxes are drawn straight onto the page,
// pixel for pixel as the layout draws them.

#include <QChar>
#include <QColor>
#include <QPainter>
#include <QPoint>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <vector>

#include "render/held_faces.h"

namespace render {

// The script of each UTF-16 unit of `text` as the text layout groups it:
// characters common to all scripts, and combining marks, take the script of
// the run they stand in.
std::vector<QChar::Script> LayoutScripts(const QString& text);

// A stretch of marked characters whose boxes are drawn apart: document
// positions [from, to), in one colour and pixel size.
struct BoxedRun {
    int from = 0;
    int to = 0;
    QColor colour;
    int pixels = 0;
};
using BoxedRuns = std::vector<BoxedRun>;  // in document order

// The marked characters of a layout document: the stretches whose boxes are
// drawn apart, and the faces the font search opens for them, held until the
// document is laid out and drawn.
struct BoxedText {
    BoxedRuns runs;
    HeldFaces faces;
};

// Marks the characters of a layout document (sizes in pixels) that stand in
// a run of a script no installed font covers: they are laid out with their
// font alone, and unless underlined they draw nothing in the line, their
// boxes left to DrawBoxedText. Keep what it returns while the document is
// laid out and drawn.
BoxedText MarkBoxedText(QTextDocument& layout);

// Draws the boxes of the stretches of `boxed` in `line`, a line of `block`
// drawn at `origin` by a painter whose pen draws nothing.
void DrawBoxedText(QPainter& painter, const BoxedRuns& boxed, const QTextBlock& block,
                   const QTextLine& line, const QPoint& origin);

}  // namespace render
