/*
 * Maps the editor's display texts to card bytes. Each mapping uses a small fixed table, searched
 * in order for an exact match, with its own fallback. Border styles come from core's table, and
 * window kinds from two text checks.
 */
#include "encode/code_tables.h"

#include <algorithm>
#include <array>

#include "core/border_styles.h"
#include "core/record_texts.h"
#include "core/window_records.h"

namespace encode {

using namespace core::texts;

namespace {

struct TextCode {
    std::string_view text;
    uint8_t code;
};

// First equal text wins; no trimming, no case folding, no prefix match.
template <size_t N>
uint8_t Lookup(const std::array<TextCode, N>& table, std::string_view text, uint8_t fallback) {
    // A linear scan; a miss returns the caller's fallback, which need not be a code in the table.
    const auto it =
        std::find_if(table.begin(), table.end(), [&](const TextCode& e) { return e.text == text; });
    return it == table.end() ? fallback : it->code;
}

// No text here maps to codes 5 to 12, so a lookup never produces them; the last entry maps to
// kRandomEffect.
constexpr std::array<TextCode, 30> kEffects = {{
    {"翻页", 0},      {"左覆盖", 1},    {"右覆盖", 2},    {"上覆盖", 3},    {"下覆盖", 4},
    {"水平百叶", 13}, {"垂直百叶", 14}, {"左右对开", 15}, {"上下对开", 16}, {"左右闭合", 17},
    {"上下闭合", 18}, {"上移", 19},     {"下移", 20},     {"左移", 21},     {"右移", 22},
    {"闪烁3次", 23},  {"闪烁5次", 24},  {"飘落", 25},     {"右镭射", 26},   {"左镭射", 27},
    {"两侧镭射", 28}, {"左右交叉", 29}, {"左拉伸", 30},   {"右拉伸", 31},   {"上拉伸", 32},
    {"下拉伸", 33},   {"双点左移", 34}, {"四点左移", 35}, {"上下交叉", 36}, {"随机", kRandomEffect},
}};

constexpr std::array<TextCode, 10> kSpeeds = {{
    {"一级", 0},
    {"二级", 1},
    {"三级", 2},
    {"四级", 3},
    {"五级", 4},
    {"六级", 5},
    {"七级", 6},
    {"八级", 7},
    {"九级", 8},
    {"十级", 9},
}};

constexpr std::array<TextCode, 3> kBackgrounds = {
    {{kColourBlack, 0}, {kColourRed, 1}, {kColourGreen, 2}}};

}  // namespace

uint8_t LookupEffectCode(std::string_view effect) {
    return Lookup(kEffects, effect, 0);
}

uint8_t LookupSpeedCode(std::string_view speed) {
    // An unknown speed falls back to 9, the same code as the table's last entry.
    return Lookup(kSpeeds, speed, 9);
}

uint8_t LookupBackgroundCode(std::string_view background) {
    // The fallback 3 lies outside the table's codes 0 to 2.
    return Lookup(kBackgrounds, background, 3);
}

uint8_t LookupBorderStyleCode(std::string_view model, std::string_view style) {
    return core::BorderStyleCode(model, style);
}

uint8_t WindowKindCode(std::string_view typet, std::string_view name) {
    // The date/time kind wins for any name. The dynamic-data code needs both that name and the
    // single-line text kind, so that name on any other kind gives 0.
    if (typet == kKindDateTime) return 1;
    if (name == core::kDynamicDataName && typet == kKindSingleLineText) return 3;
    return 0;
}

uint8_t WindowKindCode(const core::Neir& window) {
    return WindowKindCode(window.typet, window.Name);
}

}  // namespace encode
