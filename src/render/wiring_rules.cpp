/*
 * Maps a screen's scan and fold settings to a wiring illustration, and applies the scan box, fold
 * box and preset rules to the screen record. WiringPictureOf looks the pair up in the table, and
 * ShowWiringPicture decides what to show when no row matches. ScanRule and FoldRule store their
 * setting and then ask ShowWiringPicture. ApplyWiringPreset runs both rules in turn, passing the
 * scan's result on as the fold's current picture.
 */
#include "render/wiring_rules.h"

#include <algorithm>

#include "core/record_texts.h"

namespace render {

namespace {

namespace texts = core::texts;

struct WiringRow {
    std::string_view scan;
    std::string_view fold;
    std::string_view picture;
};

// "2扫" is wired as "4扫".
constexpr std::array<WiringRow, 11> kWiringTable = {{
    {texts::kScan16, texts::kFoldStraight, "16_1"},
    {texts::kScan8, texts::kFoldStraight, "8_1"},
    {texts::kScan8, texts::kFold8Up1, "8_2"},
    {texts::kScan8, texts::kFold8Down1, "8_3"},
    {texts::kScan4, texts::kFoldStraight, "4_1"},
    {texts::kScan4, texts::kFold8Down1, "4_2"},
    {texts::kScan4, texts::kFold8Up1, "4_3"},
    {texts::kScan4, texts::kFold8Down3, "4_4"},
    {texts::kScan4, texts::kFold8Up3, "4_5"},
    {texts::kScanStatic, texts::kFold8Up7, "1_1"},
    {texts::kScanStatic, texts::kFold8Down7, "1_2"},
}};

// Also accepts kScan2, which has no rows of its own, so ShowWiringPicture treats it as a listed
// scan.
bool KnownScan(std::string_view scan) {
    return scan == texts::kScan16 || scan == texts::kScan8 || scan == texts::kScan4 ||
           scan == texts::kScan2 || scan == texts::kScanStatic;
}

}  // namespace

std::optional<std::string_view> WiringPictureOf(std::string_view scan, std::string_view fold) {
    if (scan == texts::kScan2) scan = texts::kScan4;
    const auto row =
        std::find_if(kWiringTable.begin(), kWiringTable.end(),
                     [&](const WiringRow& r) { return r.scan == scan && r.fold == fold; });
    if (row == kWiringTable.end()) return std::nullopt;
    return row->picture;
}

std::string ShowWiringPicture(std::string_view scan, std::string_view fold, WiringAsker asker,
                              std::string_view current) {
    if (const auto picture = WiringPictureOf(scan, fold)) return std::string(*picture);
    // A scan change, or a scan outside the list, keeps whatever was shown before.
    if (asker == WiringAsker::Scan || !KnownScan(scan)) return std::string(current);
    if (scan == texts::kScan4 && (fold == texts::kFold16Up1 || fold == texts::kFold16Down1))
        return std::string(current);
    return std::string(kNoWiringPicture);
}

std::string ScanRule(core::Scrn& screen, std::string scan, std::string_view current) {
    screen.SM = std::move(scan);
    // A 16-scan forces the straight fold through FoldRule; that call's result is dropped and
    // "16_1", the table's picture for this pair, is returned.
    if (screen.SM == texts::kScan16) {
        FoldRule(screen, std::string(texts::kFoldStraight), current);
        return "16_1";
    }
    return ShowWiringPicture(screen.SM, screen.ZL, WiringAsker::Scan, current);
}

std::string FoldRule(core::Scrn& screen, std::string fold, std::string_view current) {
    screen.ZL = std::move(fold);
    return ShowWiringPicture(screen.SM, screen.ZL, WiringAsker::Fold, current);
}

std::string ApplyWiringPreset(core::Scrn& screen, const WiringPreset& preset,
                              std::string_view current) {
    screen.SN = preset.oe;
    // The picture from the scan rule becomes the current one for the fold rule, so the fold's
    // outcome decides what is returned.
    std::string picture = ScanRule(screen, std::string(preset.scan), current);
    picture = FoldRule(screen, std::string(preset.fold), picture);
    screen.SJ = preset.data;
    screen.RG = preset.colourOrder;
    screen.SC = preset.latch;
    screen.DPL = preset.clock;
    return picture;
}

// All seven settings must match; the caption is not compared. The two 16-scan presets differ only
// in oe, and so do P10_12 and P12_12.
std::optional<size_t> MatchWiringPreset(const core::Scrn& screen) {
    for (size_t i = 0; i < kWiringPresets.size(); ++i) {
        const WiringPreset& p = kWiringPresets[i];
        if (screen.SN == p.oe && screen.SJ == p.data && screen.RG == p.colourOrder &&
            screen.SC == p.latch && screen.DPL == p.clock && screen.SM == p.scan &&
            screen.ZL == p.fold)
            return i;
    }
    return std::nullopt;
}

}  // namespace render
