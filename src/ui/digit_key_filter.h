#pragma once
// Lets only digits and the editing control codes (select all, copy,
// backspace, paste, cut, undo) be typed into the number boxes it watches;
// shortcuts and keys without text pass, so pasting still works, and so do
// Tab and Shift+Tab: they are no characters but the way out of the box, which
// is how a typed number is finished.

#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include "border/editor_rules.h"

namespace ui {

// Tab and Shift+Tab move the focus on; a filter of typed characters lets them by.
inline bool IsFocusKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
}

class DigitKeyFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.isEmpty() || (key->modifiers() & Qt::ControlModifier) || IsFocusKey(*key))
            return false;
        return !border::SizeKeyPasses(text.at(0).unicode());
    }
};

}  // namespace ui
