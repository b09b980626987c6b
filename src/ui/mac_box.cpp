/*
 * Maps core::MacTypingOf onto Qt's validator states: a whole MAC is accepted, a partial one is
 * kept while being typed, and any other text is rejected before it enters the edit.
 */
#include "ui/mac_box.h"

#include "core/mac_text.h"

namespace ui {

QValidator::State MacValidator::validate(QString& input, int&) const {
    switch (core::MacTypingOf(input.toStdString())) {
        case core::MacTyping::Whole:
            return Acceptable;
        case core::MacTyping::Partial:
            return Intermediate;
        case core::MacTyping::Never:
            break;
    }
    return Invalid;
}

void TakeOnlyMacs(QLineEdit& edit) {
    edit.setValidator(new MacValidator(&edit));  // owned by the edit
}

}  // namespace ui
