#pragma once
// Decimal text of a signed 32-bit integer: a minus sign for negatives, no
// leading zeros or spaces.

#include <cstdint>
#include <string>

namespace core {

std::string FormatInt(int32_t value);
// Writes the text into `out` and returns it.
std::string& FormatInt(int32_t value, std::string& out);

}  // namespace core
