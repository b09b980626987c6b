#include "ui/number_box.h"

#include <QLineEdit>
#include <algorithm>

#include "ui/refused_value.h"

namespace ui {

NumberValidator::NumberValidator(int low, int high, QObject* parent)
    : QValidator(parent), low_(low), high_(high) {}

QValidator::State NumberValidator::validate(QString& input, int&) const {
    const bool negative = low_ < 0 && input.startsWith('-');
    const QString digits = negative ? input.mid(1) : input;
    if (digits.isEmpty()) return Intermediate;
    // Checked before conversion: a paste of thousands of digits stops here.
    const int widest =
        static_cast<int>(QString::number(std::max(-qint64{low_}, qint64{high_})).size());
    for (const QChar c : digits)
        if (c < '0' || c > '9') return Invalid;
    // A number past the range stays to be refused with its reason. Checked
    // before conversion: a paste of thousands of digits converts nothing.
    if (digits.size() > widest) return Intermediate;
    const qint64 value = negative ? -digits.toLongLong() : digits.toLongLong();
    if (value > high_ || value < qint64{low_}) return Intermediate;
    return Acceptable;
}

void TakeOnlyNumbers(QComboBox& box, int low, int high) {
    box.setValidator(new NumberValidator(low, high, &box));  // owned by the box
}

void TakeOnlyNumbers(QComboBox& box, const core::BoundedNumber& field) {
    TakeOnlyNumbers(box, field.low, field.high);
}

bool ShowsWholeValue(const QComboBox& box) {
    const QValidator* validator = box.validator();
    if (validator == nullptr) return true;
    QString text = box.currentText();
    int position = 0;
    return validator->validate(text, position) == QValidator::Acceptable;
}

std::optional<int32_t> TypedBoxNumber(QComboBox& box, const core::BoundedNumber& field,
                                      const std::function<std::string(const std::string&)>& named,
                                      const QString& kept) {
    const std::string text = box.currentText().toStdString();
    const bool signOnly = text == "-" || text == "+";
    if (text.empty() || signOnly) return std::nullopt;  // still being typed in
    const auto value = core::ReadBoundedNumber(field, text);
    if (!value.ok()) {
        RefuseValue(box, named(value.failure().message), kept);
        return std::nullopt;
    }
    return value.value();
}

}  // namespace ui
