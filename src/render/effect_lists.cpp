/*
 * Chooses the effect list for a screen from its mode and model text, reads items by index with the
 * empty name out of range, and turns "随机" into one of the list's other entries.
 */
#include "render/effect_lists.h"

#include "core/record_texts.h"

namespace render {

EffectList ChooseEffectList(std::string_view mode, std::string_view model) {
    if (mode == core::texts::kModeOfflineSingle || mode == core::texts::kModeOfflineDual) {
        if (model == core::texts::kModelQmD) return ShortEffectList;
        return OfflineEffectList;
    }
    return FullEffectList;
}

std::string GetListItem(EffectList list, int n) {
    if (n < 0 || static_cast<size_t>(n) >= list.size()) return {};
    return std::string(list[static_cast<size_t>(n)]);
}

std::string PickRandomEffect(EffectList list, uint32_t r) {
    // Entry 0 is "随机" itself; the others are picked with equal weight.
    if (list.size() < 2) return {};
    // For example, the 14-entry short list gives 13 choices, and r 27 picks 27 % 13 + 1, which is
    // entry 2.
    const uint32_t choices = static_cast<uint32_t>(list.size() - 1);
    return GetListItem(list, static_cast<int>(r % choices) + 1);
}

}  // namespace render
