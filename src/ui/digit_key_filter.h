#pragma once
// Lets only digits and the editing control codes (select all, copy,
// backspace, paste, cut, undo) be typed into the number boxes it watches;
// shortcuts and keys without text pass, so pasting still works.

#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include "border/editor_rules.h"

namespace ui {

class DigitKeyFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.isEmpty() || (key->modifiers() & Qt::ControlModifier)) return false;
        return !border::SizeKeyPasses(text.at(0).unicode());
    }
};

}  // namespace ui
