#pragma once
// The number fields of the playlist items, each with the name the user knows
// it by and the values it takes. The boxes take only these values as typed;
// the play and the build read a project file's texts through the same table,
// so a value a box would refuse is refused from a file too, with the window
// and the field named.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"

namespace core {

struct BoundedNumber {
    std::string_view name;
    int32_t low;
    int32_t high;
};

// A stay after each page, play or run, in 100 ms steps: the card holds it in
// 16 bits.
inline constexpr BoundedNumber kStayNumber{"停留", 0, 65535};
// An animation's plays in one pass (below 1 plays once) and the pause after
// each.
inline constexpr BoundedNumber kPlayCountNumber{"循环次数", 0, 65535};
inline constexpr BoundedNumber kPauseNumber{"间隔停留", 0, 65535};

// A decimal integer as typed (optional sign, digits, nothing else); else
// “abc”不是有效的整数值.
Result<int32_t> DecimalText(std::string_view text);

// The field's value in its text; else the conversion or range message
// (“70000”超出范围（0 到 65535）), without the field's name. Digits too many
// for any integer are past the range.
Result<int32_t> ReadBoundedNumber(const BoundedNumber& field, std::string_view text);

}  // namespace core
