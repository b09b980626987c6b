#include "ui/box_entry.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace ui {

void ShowEntry(QComboBox& box, const QString& text) {
    const int entry = box.findText(text);
    if (box.currentIndex() == entry && box.currentText() == text) return;
    const QSignalBlocker blocker(&box);
    const QSignalBlocker lineBlocker(box.lineEdit());
    if (box.currentIndex() != entry) box.setCurrentIndex(entry);
    if (box.currentText() != text) box.setEditText(text);
}

}  // namespace ui
