#include "render/play_numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>
#include <string_view>

#include "core/conversion_messages.h"

namespace render {

int32_t SpeedStep(const std::string& level) {
    static constexpr std::array<std::string_view, 10> kLevels = {
        "一级", "二级", "三级", "四级", "五级", "六级", "七级", "八级", "九级", "十级"};
    for (size_t i = 0; i < kLevels.size(); ++i)
        if (level == kLevels[i]) return static_cast<int32_t>(i) + 1;
    return 10;
}

int32_t StrToInt(const std::string& text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw std::runtime_error(core::NotAValidValue(text));
    return value;
}

uint16_t StayOf(const std::string& text) {
    return static_cast<uint16_t>(std::clamp(StrToInt(text), 0, 65535));
}

int32_t PlayCountOf(const std::string& text) {
    return std::max(StrToInt(text), 1);
}

}  // namespace render
