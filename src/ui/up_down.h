#pragma once
// An up-down control beside a number box that it is not attached to: it
// keeps its own position in -100 .. 100 and steps the box by one only when
// that position moves.

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include "border/editor_rules.h"

namespace ui {

class UpDown : public QWidget {
  public:
    UpDown(QLineEdit& box, QWidget* parent);

    int Position() const { return stepper_.Position(); }
    // One click on the upper (up) or lower arrow.
    void Click(bool up);

  private:
    QLineEdit& box_;
    border::Stepper stepper_;
    QToolButton up_{this};
    QToolButton down_{this};
};

}  // namespace ui
