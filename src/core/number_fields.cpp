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

Result<int32_t> ReadBoundedNumber(const BoundedNumber& field, std::string_view text) {
    auto value = DecimalText(text);
    if (!value.ok()) return value;
    if (value.value() < field.low || value.value() > field.high)
        return Failure{OutOfRange(text, field.low, field.high)};
    return value;
}

}  // namespace core
