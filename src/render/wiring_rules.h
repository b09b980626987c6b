#pragma once
// The module wiring of a screen: which illustration the scan and fold show,
// what the scan and fold boxes do to the record, and the presets of common
// LED modules that set the seven signal settings at once.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/screen_records.h"

namespace render {

// The illustrations, by name (names compare without regard to case).
inline constexpr std::array<std::string_view, 12> kWiringPictureNames = {
    "16_1", "8_1", "8_2", "8_3", "4_1", "4_2", "4_3", "4_4", "4_5", "1_1", "1_2", "none"};
inline constexpr std::string_view kNoWiringPicture = "none";

// The illustration of a scan and fold; nullopt when no module is wired so.
std::optional<std::string_view> WiringPictureOf(std::string_view scan, std::string_view fold);

// Which box changed.
enum class WiringAsker { Scan, Fold };

// The illustration shown after the scan or the fold changed to `scan` and
// `fold`, `current` being the one shown before. Without an illustration for
// the pair, a scan change keeps the current one; a fold change shows "none",
// except that "4扫" with a fold of 16 columns, and a scan outside the scan
// list, keep the current one.
std::string ShowWiringPicture(std::string_view scan, std::string_view fold, WiringAsker asker,
                              std::string_view current);

// The scan box's rule: stores `SM`; "16扫" also sets the fold `ZL` to "直行".
// Returns the illustration to show.
std::string ScanRule(core::Scrn& screen, std::string scan, std::string_view current);
// The fold box's rule: stores `ZL`. Returns the illustration to show.
std::string FoldRule(core::Scrn& screen, std::string fold, std::string_view current);

// The signal settings of a common LED module.
struct WiringPreset {
    std::string_view caption;
    std::string_view oe;           // SN
    std::string_view data;         // SJ
    std::string_view colourOrder;  // RG
    std::string_view latch;        // SC
    std::string_view clock;        // DPL
    std::string_view scan;         // SM
    std::string_view fold;         // ZL
};

// The six presets, in the order of their buttons' rows ("16扫_低", "16扫_高",
// "P10_12", "P10_08", "P16", "P12_12").
inline constexpr std::array<WiringPreset, 6> kWiringPresets = {{
    {"16扫_低", "低", "低", "G+R", "高", "6M", "16扫", "直行"},
    {"16扫_高", "高", "低", "G+R", "高", "6M", "16扫", "直行"},
    {"P10_12", "高", "低", "G+R", "高", "6M", "4扫", "8列下折3次"},
    {"P10_08", "低", "低", "G+R", "高", "6M", "4扫", "8列上折1次"},
    {"P16", "低", "高", "G+R", "高", "6M", "4扫", "8列下折1次"},
    {"P12_12", "低", "低", "G+R", "高", "6M", "4扫", "8列下折3次"},
}};

// Stores the preset's seven settings as the boxes' rules do, in the order OE,
// scan, fold, data, colour order, latch, clock. Returns the illustration to
// show.
std::string ApplyWiringPreset(core::Scrn& screen, const WiringPreset& preset,
                              std::string_view current);

// The first preset whose seven settings equal the screen's; nullopt for none.
std::optional<size_t> MatchWiringPreset(const core::Scrn& screen);

}  // namespace render
