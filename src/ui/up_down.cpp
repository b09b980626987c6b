/*
 * Builds a 16 by 24 widget holding two stacked arrow buttons, each 16 by 12, that auto-repeat and
 * never take focus. Every click hands the box's current text to the stepper, which decides what
 * the box should read next.
 */
#include "ui/up_down.h"

namespace ui {

UpDown::UpDown(QLineEdit& box, QWidget* parent) : QWidget(parent), box_(box) {
    up_.setArrowType(Qt::UpArrow);
    down_.setArrowType(Qt::DownArrow);
    up_.setGeometry(0, 0, 16, 12);
    down_.setGeometry(0, 12, 16, 12);
    for (QToolButton* b : {&up_, &down_}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(&up_, &QToolButton::clicked, this, [this] { Click(true); });
    connect(&down_, &QToolButton::clicked, this, [this] { Click(false); });
    setFixedSize(16, 24);
}

void UpDown::Click(bool up) {
    // When the stepper gives back no text the box is left unchanged, so a click can pass without
    // touching it.
    if (const auto text = stepper_.Click(up, box_.text().toStdString()))
        box_.setText(QString::fromStdString(*text));
}

}  // namespace ui
