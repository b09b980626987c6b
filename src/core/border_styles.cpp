/*
 * Looks styles up by name in one of two fixed tables, chosen by whether the model is in the
 * fixed-style list. Codes, whether a border is built and its thickness all follow from that
 * lookup. An unknown style therefore behaves exactly as "无", code 0.
 */
#include "core/border_styles.h"

#include <algorithm>
#include <array>

#include "core/record_texts.h"

namespace core {

namespace {

constexpr std::array<std::string_view, 4> kFixedStyleModels = {
    texts::kModelQmA, texts::kModelQmAPlus, texts::kModelQmB, texts::kModelQmC};

constexpr std::array<BorderStyle, 11> kFixedStyles = {{
    {"无", 0},
    {"单点顺", 1},
    {"单点逆", 2},
    {"双点顺", 3},
    {"双点逆", 4},
    {"四点顺", 5},
    {"红绿单点交替顺", 6},
    {"红绿单点交替逆", 7},
    {"红绿双点交替", 8},
    {"红绿四点交替", 9},
    {"红绿黄闪烁", 10},
}};

constexpr std::array<BorderStyle, 7> kPatternStyles = {{
    {"无", 0},
    {"静止", 1},
    {"逆时针", 2},
    {"顺时针", 3},
    {"中间向四周", 4},
    {"四周向中间", 5},
    {"闪烁", 6},
}};

const BorderStyle* Find(std::string_view model, std::string_view style) {
    const std::span<const BorderStyle> styles = BorderStylesOf(model);
    const auto it = std::find_if(styles.begin(), styles.end(),
                                 [&](const BorderStyle& s) { return s.name == style; });
    // The pointer is into a static table, so it never dangles.
    return it == styles.end() ? nullptr : &*it;
}

}  // namespace

bool IsFixedStyleModel(std::string_view model) {
    return std::find(kFixedStyleModels.begin(), kFixedStyleModels.end(), model) !=
           kFixedStyleModels.end();
}

std::span<const BorderStyle> BorderStylesOf(std::string_view model) {
    if (IsFixedStyleModel(model)) return kFixedStyles;
    return kPatternStyles;
}

bool ModelHasBorderStyle(std::string_view model, std::string_view style) {
    return Find(model, style) != nullptr;
}

uint8_t BorderStyleCode(std::string_view model, std::string_view style) {
    const BorderStyle* found = Find(model, style);
    return found != nullptr ? found->code : uint8_t{0};
}

bool BorderIsBuilt(const Prgrm& program, std::string_view model) {
    // "无" and a style the model lacks both give 0. For example, "闪烁" on a fixed-style model is not
    // in its table, so nothing is built.
    return BorderStyleCode(model, program.bk) != 0;
}

int32_t PatternColumns(const Prgrm& program) {
    // Clips only the value handed out; the record keeps the size as given.
    return std::min<int32_t>(program.rim_w, kRimColumns);
}

int32_t PatternRows(const Prgrm& program) {
    return std::min<int32_t>(program.rim_h, kRimRows);
}

int32_t BorderThickness(const Prgrm& program, std::string_view model) {
    // On a pattern model with a built border and `rim_h` 12, the thickness is clipped to the 8-row
    // limit, giving 8.
    if (!BorderIsBuilt(program, model) || IsFixedStyleModel(model)) return 0;
    return PatternRows(program);
}

int32_t BorderThickness(const Prgrm& program, const Scrn& screen) {
    return BorderThickness(program, screen.Type);
}

}  // namespace core
