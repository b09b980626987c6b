#include "ui/number_box.h"

#include <QLineEdit>
#include <algorithm>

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
    if (digits.size() > widest) return Invalid;
    for (const QChar c : digits)
        if (c < '0' || c > '9') return Invalid;
    const qint64 value = negative ? -digits.toLongLong() : digits.toLongLong();
    if (value > high_ || value < qint64{low_}) return Invalid;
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

}  // namespace ui
