#pragma once
// A box whose value is a number takes only numbers as typed or pasted: digits
// (a minus sign where the range goes below 0). Anything else never reaches
// the box. A number past the range reaches it only to be refused by name
// (TypedBoxNumber), so a project never holds it and the user learns why. An
// emptied box is still being typed in: its text is no value to store.

#include <QComboBox>
#include <QValidator>
#include <functional>
#include <optional>
#include <string>

#include "core/number_fields.h"

namespace ui {

class NumberValidator : public QValidator {
  public:
    NumberValidator(int low, int high, QObject* parent);

    State validate(QString& input, int& position) const override;
    int Low() const { return low_; }
    int High() const { return high_; }

  private:
    int low_;
    int high_;
};

// Lets only numbers from `low` to `high` be typed or pasted into the box.
void TakeOnlyNumbers(QComboBox& box, int low, int high);
// Lets only the values of the field (core/number_fields.h) be typed or pasted.
void TakeOnlyNumbers(QComboBox& box, const core::BoundedNumber& field);

// Whether the box's text is a whole value its validator takes (always for a
// box without one): an emptied box, a lone sign or a number past the range is
// not.
bool ShowsWholeValue(const QComboBox& box);

// The field's value the box shows, as typed; nothing to store while the box
// is emptied or holds a lone sign. A number past the field's range is
// refused: `named` makes its message name the field where it is (窗口“图文”的
// 停留：“70000”超出范围（0 到 65535）), and the box shows `kept`, the
// record's text, again.
std::optional<int32_t> TypedBoxNumber(QComboBox& box, const core::BoundedNumber& field,
                                      const std::function<std::string(const std::string&)>& named,
                                      const QString& kept);

}  // namespace ui
