/*
 * Shows the refusal, then puts the kept value back into the control without running its change
 * handlers.
 */
#include "ui/refused_value.h"

#include <QSignalBlocker>

#include "platform/dialogs.h"
#include "ui/kind_panel_support.h"

namespace ui {

void RefuseValue(QLineEdit& edit, const std::string& message, const QString& kept) {
    platform::ShowRefusal(message);
    const QSignalBlocker blocker(&edit);
    edit.setText(kept);
}

void RefuseValue(QComboBox& box, const std::string& message, const QString& kept) {
    platform::ShowRefusal(message);
    ShowStoredText(box, kept.toStdString());
}

}  // namespace ui
