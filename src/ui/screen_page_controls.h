#pragma once
// Small steps the screen settings pages share: naming a control, setting up
// an editable box with its items, and showing a record value in a control
// with its signals blocked (a fill runs no handler).

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

namespace ui {

// Puts `control` on `page` under `name`, with `caption` for a button.
void Name(QWidget& control, QWidget& page, const char* name);
void Name(QAbstractButton& button, QWidget& page, const char* name, const char* caption);

template <size_t N>
QStringList Items(const std::array<std::string, N>& items) {
    QStringList list;
    for (const std::string& item : items) list << QString::fromStdString(item);
    return list;
}

// An editable box (typed text is stored as it stands) with its items.
void SetUpBox(QComboBox& box, QWidget& page, const char* name, const QStringList& items);

// Record values shown without running a handler.
void ShowText(QLineEdit& edit, const std::string& text);
void ShowText(QComboBox& box, const std::string& text);
void ShowNumber(QComboBox& box, int32_t value);
void ShowChecked(QAbstractButton& button, bool checked);

}  // namespace ui
