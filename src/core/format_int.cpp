/*
 * Both overloads use std::to_string; the second overwrites `out`, then returns it.
 */
#include "core/format_int.h"

namespace core {

std::string FormatInt(int32_t value) {
    return std::to_string(value);
}

std::string& FormatInt(int32_t value, std::string& out) {
    out = std::to_string(value);
    return out;
}

}  // namespace core
