#include "core/number_fields.h"

#include <charconv>

#include "core/conversion_messages.h"

namespace core {

Result<int32_t> DecimalText(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return Failure{NotAValidValue(text)};
    return value;
}

namespace {

// Digits after an optional sign: a number, however long.
bool IsDigitRun(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

Result<int32_t> ReadBoundedNumber(const BoundedNumber& field, std::string_view text) {
    auto value = DecimalText(text);
    // A number too long for any integer is past the field's range too.
    if (!value.ok() && !IsDigitRun(text)) return value;
    if (!value.ok() || value.value() < field.low || value.value() > field.high)
        return Failure{OutOfRange(text, field.low, field.high)};
    return value;
}

}  // namespace core
