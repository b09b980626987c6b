#include "render/play_numbers.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

#include "core/number_fields.h"

namespace render {

int32_t SpeedStep(const std::string& level) {
    static constexpr std::array<std::string_view, 10> kLevels = {
        "一级", "二级", "三级", "四级", "五级", "六级", "七级", "八级", "九级", "十级"};
    for (size_t i = 0; i < kLevels.size(); ++i)
        if (level == kLevels[i]) return static_cast<int32_t>(i) + 1;
    return 10;
}

int32_t StrToInt(const std::string& text) {
    auto value = core::DecimalText(text);
    if (!value.ok()) throw std::runtime_error(value.failure().message);
    return value.value();
}

uint16_t StayOf(const std::string& text) {
    // CheckWindowNumbers refuses a stay outside its range before a play or a
    // build starts; the clamp only keeps the 16 bits honest.
    return static_cast<uint16_t>(
        std::clamp(StrToInt(text), core::kStayNumber.low, core::kStayNumber.high));
}

int32_t PlayCountOf(const std::string& text) {
    return std::max(StrToInt(text), 1);
}

}  // namespace render
