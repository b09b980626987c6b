/*
 * Shows a picture scaled to the widget and emits clicked for a left press followed by a left
 * release inside it.
 */
#include "ui/preset_thumbnail.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

void PresetThumbnail::SetPicture(QImage picture) {
    picture_ = std::move(picture);
    update();
}

void PresetThumbnail::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    // Nearest-pixel scaling keeps small pictures' pixels sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), picture_);
}

void PresetThumbnail::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

void PresetThumbnail::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    // pressed_ is cleared on every release, so one press yields at most one click.
    pressed_ = false;
    if (click) emit clicked();
}

}  // namespace ui
