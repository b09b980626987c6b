#pragma once
// A control that refuses a typed or pasted value says why and then shows the
// value its record kept, so what the user sees is what is saved.

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <string>

namespace ui {

// Shows `message`, then `kept` in the control; its handlers stay silent.
void RefuseValue(QLineEdit& edit, const std::string& message, const QString& kept);
void RefuseValue(QComboBox& box, const std::string& message, const QString& kept);

}  // namespace ui
