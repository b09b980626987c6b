#pragma once
// A box whose value is a number takes only such numbers as typed or pasted:
// digits (a minus sign where the range goes below 0) whose value lies in the
// range. Anything else never reaches the box, so a project never holds it.
// An emptied box is still being typed in: its text is no value to store.

#include <QComboBox>
#include <QValidator>

#include "core/number_fields.h"

namespace ui {

class NumberValidator : public QValidator {
  public:
    NumberValidator(int low, int high, QObject* parent);

    State validate(QString& input, int& position) const override;

  private:
    int low_;
    int high_;
};

// Lets only numbers from `low` to `high` be typed or pasted into the box.
void TakeOnlyNumbers(QComboBox& box, int low, int high);
// Lets only the values of the field (core/number_fields.h) be typed or pasted.
void TakeOnlyNumbers(QComboBox& box, const core::BoundedNumber& field);

// Whether the box's text is a whole value its validator takes (always for a
// box without one): an emptied box or a lone sign is not.
bool ShowsWholeValue(const QComboBox& box);

}  // namespace ui
