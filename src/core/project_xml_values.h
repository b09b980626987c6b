#pragma once
// Attribute value forms of the XML project file: texts as they stand, integers
// as signed decimal, bytes as unsigned decimal, flags as "True"/"False". The
// parsers return the class library's conversion message on failure.

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace core {

struct ValueError {
    std::string message;
};

QString FormatFlag(bool value);

// A missing attribute arrives as nullopt.
std::variant<std::string, ValueError> ParseTextValue(const std::optional<QString>& value);
std::variant<int32_t, ValueError> ParseIntValue(const std::optional<QString>& value);
std::variant<uint8_t, ValueError> ParseByteValue(const std::optional<QString>& value);
std::variant<uint8_t, ValueError> ParseFlagValue(const std::optional<QString>& value);

}  // namespace core
