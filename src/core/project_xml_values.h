#pragma once
// Attribute value forms of the XML project file: texts as they stand, integers
// as signed decimal, bytes as unsigned decimal, flags as "True"/"False". The
// parsers return the class library's conversion message on failure.

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "core/result.h"

namespace core {

QString FormatFlag(bool value);

// A missing attribute arrives as nullopt.
Result<std::string> ParseTextValue(const std::optional<QString>& value);
Result<int32_t> ParseIntValue(const std::optional<QString>& value);
Result<uint8_t> ParseByteValue(const std::optional<QString>& value);
Result<uint8_t> ParseFlagValue(const std::optional<QString>& value);

}  // namespace core
