#include "ui/box_entry.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace ui {

namespace {

// Where the caret and the selection of a line stand, to be put back after the
// box picked its entry: the user may be typing in it.
struct CaretPlace {
    int start = -1;
    int length = 0;
    int cursor = 0;

    explicit CaretPlace(const QLineEdit& line)
        : start(line.selectionStart()),
          length(line.selectionLength()),
          cursor(line.cursorPosition()) {}

    void PutBack(QLineEdit& line) const {
        if (length <= 0) {
            line.setCursorPosition(cursor);
        } else if (cursor == start) {
            line.setSelection(start + length, -length);
        } else {
            line.setSelection(start, length);
        }
    }
};

}  // namespace

void ShowEntry(QComboBox& box, const QString& text) {
    const int entry = box.findText(text);
    if (box.currentIndex() == entry && box.currentText() == text) return;
    const QSignalBlocker blocker(&box);
    QLineEdit* const line = box.lineEdit();
    const QSignalBlocker lineBlocker(line);
    // A line that shows the text already keeps its caret and selection.
    const bool shown = line != nullptr && line->text() == text;
    const CaretPlace caret = line != nullptr ? CaretPlace(*line) : CaretPlace(QLineEdit());
    if (box.currentIndex() != entry) box.setCurrentIndex(entry);
    if (box.currentText() != text) box.setEditText(text);
    if (shown) caret.PutBack(*line);
}

}  // namespace ui
