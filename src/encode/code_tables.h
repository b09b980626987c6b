#pragma once
// The numbers the card data carries for the editor's display texts: entry
// effect, speed, background colour, flowing-border style and window kind.
// Each text is looked up in a fixed table order by exact comparison; a text
// outside a table gives that table's default. Never fails.

#include <cstdint>
#include <string_view>

namespace core {
struct Neir;
}

namespace encode {

// Effect byte of a page that carries one frame of an animation item.
inline constexpr uint8_t kAnimationFrameEffect = 254;
// Effect byte of "随机": the card picks the effect itself.
inline constexpr uint8_t kRandomEffect = 253;

uint8_t LookupEffectCode(std::string_view effect);          // default 0 ("翻页")
uint8_t LookupSpeedCode(std::string_view speed);            // default 9
uint8_t LookupBackgroundCode(std::string_view background);  // default 3
// The style table depends on the card model: one for QM-A, QM-A+, QM-B and
// QM-C, another for every other model. Default 0.
uint8_t LookupBorderStyleCode(std::string_view model, std::string_view style);

// 1 for a date/time window, 3 for the dynamic-data window, else 0.
uint8_t WindowKindCode(std::string_view typet, std::string_view name);
uint8_t WindowKindCode(const core::Neir& window);

}  // namespace encode
