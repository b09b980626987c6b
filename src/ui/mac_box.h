#pragma once
// A box whose value is a MAC takes, as typed or pasted, only what is or can
// still become a MAC as every reader of one reads it (core::ParseMac): a
// character no spelling of a MAC has at that place never reaches the box. A
// MAC not yet whole is stored as typed and refused, with its screen and field
// named, wherever it would be encoded or sent.

#include <QLineEdit>
#include <QValidator>

namespace ui {

class MacValidator : public QValidator {
  public:
    explicit MacValidator(QObject* parent) : QValidator(parent) {}

    State validate(QString& input, int& position) const override;
};

void TakeOnlyMacs(QLineEdit& edit);

}  // namespace ui
