/*
 * Helpers for building the screen settings pages and showing stored values in their controls. Each
 * show function blocks the control's signals while it sets the value (boxes through ShowEntry), so
 * filling a page from the record never runs the handlers that write back to it.
 */
#include "ui/screen_page_controls.h"

#include <QSignalBlocker>

#include "ui/box_entry.h"

namespace ui {

void Name(QWidget& control, QWidget& page, const char* name) {
    control.setParent(&page);
    control.setObjectName(name);
}

void Name(QAbstractButton& button, QWidget& page, const char* name, const char* caption) {
    Name(button, page, name);
    button.setText(QString::fromUtf8(caption));
}

void SetUpBox(QComboBox& box, QWidget& page, const char* name, const QStringList& items) {
    Name(box, page, name);
    box.setEditable(true);
    // NoInsert keeps typed text out of the item list.
    box.setInsertPolicy(QComboBox::NoInsert);
    box.addItems(items);
    // Index -1 leaves the box blank until a record fills it, instead of showing its first item.
    box.setCurrentIndex(-1);
}

void ShowText(QLineEdit& edit, const std::string& text) {
    const QSignalBlocker blocker(&edit);
    edit.setText(QString::fromStdString(text));
}

void ShowText(QComboBox& box, const std::string& text) {
    ShowEntry(box, QString::fromStdString(text));
}

void ShowNumber(QComboBox& box, int32_t value) {
    // The number is shown as decimal text: -5 becomes "-5".
    ShowText(box, std::to_string(value));
}

void ShowChecked(QAbstractButton& button, bool checked) {
    const QSignalBlocker blocker(&button);
    button.setChecked(checked);
}

}  // namespace ui
