#include "ui/shaped_memo.h"

#include <QPaintEvent>
#include <QTextBlock>
#include <QTextLayout>

namespace ui {

void ShapedMemo::paintEvent(QPaintEvent* event) {
    // The lines about to be drawn are those from the first visible
    // paragraph to the bottom of the drawn area.
    const QPointF offset = contentOffset();
    const qreal bottom = event->rect().bottom();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(offset);
        if (box.top() > bottom) break;
        if (QTextLayout* layout = block.layout(); layout != nullptr && !layout->cacheEnabled())
            layout->setCacheEnabled(true);
    }
    QPlainTextEdit::paintEvent(event);
}

}  // namespace ui
