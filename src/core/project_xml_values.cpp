/*
 * Converts attribute text of the XML project file into record values. Each parser turns a missing
 * attribute into the missing-value message for its kind. The numeric parsers trim blanks and parse
 * signed decimal before checking their own range.
 */
#include "core/project_xml_values.h"

#include <limits>

#include "core/conversion_messages.h"

namespace core {

namespace {

Failure NullError(ValueKind kind) {
    return {MissingValue(kind)};
}

Failure NotValid(const QString& text, ValueKind kind) {
    return {NotAValidValue(text.toStdString(), kind)};
}

// Signed decimal with optional surrounding blanks, as the class library's
// integer conversion takes it.
std::optional<int64_t> ParseDecimal(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    // Base 10 only: empty text, any other character and values beyond the 64-bit range all leave
    // ok false.
    const qlonglong value = t.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace

QString FormatFlag(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

Result<std::string> ParseTextValue(const std::optional<QString>& value) {
    if (!value) return NullError(ValueKind::Text);
    return value->toStdString();
}

Result<int32_t> ParseIntValue(const std::optional<QString>& value) {
    if (!value) return NullError(ValueKind::Integer);
    const auto number = ParseDecimal(*value);
    // A value such as 2147483648 passes ParseDecimal but lies outside int32, so it is refused as
    // not a valid integer rather than clamped.
    if (!number || *number < std::numeric_limits<int32_t>::min() ||
        *number > std::numeric_limits<int32_t>::max())
        return NotValid(*value, ValueKind::Integer);
    return static_cast<int32_t>(*number);
}

Result<uint8_t> ParseByteValue(const std::optional<QString>& value) {
    if (!value) return NullError(ValueKind::Byte);
    const auto number = ParseDecimal(*value);
    if (!number) return NotValid(*value, ValueKind::Integer);
    // Values such as -1 and 256 are refused here, quoting the trimmed text, rather than being
    // wrapped into a byte.
    if (*number < 0 || *number > 255)
        return Failure{OutOfRange(value->trimmed().toStdString(), 0, 255)};
    return static_cast<uint8_t>(*number);
}

Result<uint8_t> ParseFlagValue(const std::optional<QString>& value) {
    if (!value) return NullError(ValueKind::Boolean);
    const QString t = value->trimmed();
    if (t.compare(u"True", Qt::CaseInsensitive) == 0) return uint8_t{1};
    if (t.compare(u"False", Qt::CaseInsensitive) == 0) return uint8_t{0};
    // Any other decimal is read as zero or non-zero: "0" gives 0, while "2" or "-1" gives 1.
    if (const auto number = ParseDecimal(t)) return static_cast<uint8_t>(*number != 0);
    return NotValid(*value, ValueKind::Boolean);
}

}  // namespace core
