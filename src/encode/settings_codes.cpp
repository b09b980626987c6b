/*
 * Translates the card settings block's byte codes to and from the texts of the screen settings,
 * each way by a linear search of a constant table. ScanCode files any scan text outside the listed
 * ones under the static row before looking up its pair with the fold. DecodeScanCode reverses
 * this, taking the scan from the low four bits and the fold from the whole code. The mode and dot
 * clock lookups fall back to fixed codes and texts when nothing matches, while the model lookup
 * reports no match as an empty result.
 */
#include "encode/settings_codes.h"

#include <algorithm>
#include <array>

#include "core/record_texts.h"

namespace encode {

using namespace core::texts;

namespace {

// Every scan and fold pair that has a code. "静态" stands for any scan text
// outside the first four rows.
struct ScanFoldCode {
    std::string_view scan;
    std::string_view fold;
    uint8_t code;
};
// Each code is the scan's row count from kScanRows plus a multiple of 16 for the fold, so the low
// four bits give back the scan: kScan4 with kFold8Up3 is 4 + 48 = 52.
constexpr std::array<ScanFoldCode, 22> kScanFoldCodes = {{
    {kScan8, kFoldStraight, 8},      {kScan8, kFold8Up1, 24},        {kScan8, kFold8Down1, 40},
    {kScan4, kFoldStraight, 4},      {kScan4, kFold8Up1, 20},        {kScan4, kFold8Down1, 36},
    {kScan4, kFold8Up3, 52},         {kScan4, kFold8Down3, 68},      {kScan4, kFold16Up1, 84},
    {kScan4, kFold16Down1, 100},     {kScan2, kFoldStraight, 2},     {kScan2, kFold8Up1, 18},
    {kScan2, kFold8Down1, 34},       {kScan2, kFold8Up3, 50},        {kScan2, kFold8Down3, 66},
    {kScanStatic, kFoldStraight, 1}, {kScanStatic, kFold8Up1, 17},   {kScanStatic, kFold8Down1, 33},
    {kScanStatic, kFold8Up3, 49},    {kScanStatic, kFold8Down3, 65}, {kScanStatic, kFold8Up7, 81},
    {kScanStatic, kFold8Down7, 97},
}};

struct ScanRows {
    std::string_view scan;
    uint8_t rows;
};
constexpr std::array<ScanRows, 4> kScanRows = {
    {{kScan8, 8}, {kScan4, 4}, {kScan2, 2}, {kScanStatic, 1}}};

struct CodeText {
    uint8_t code;
    std::string_view text;
};
// Written codes; the desktop variants share the code of their plain mode.
constexpr std::array<CodeText, 8> kModeCodes = {{
    {1, kModeSyncSingle},
    {1, kModeSyncSingleDesktop},
    {2, kModeSyncDual},
    {2, kModeSyncDualDesktop},
    {3, kModeOfflineSinglePartitioned},
    {4, kModeOfflineDualPartitioned},
    {5, kModeOfflineSingle},
    {6, kModeOfflineDual},
}};
// Read back: the first text of each code above.
constexpr std::array<CodeText, 6> kModeTexts = {{
    {1, kModeSyncSingle},
    {2, kModeSyncDual},
    {3, kModeOfflineSinglePartitioned},
    {4, kModeOfflineDualPartitioned},
    {5, kModeOfflineSingle},
    {6, kModeOfflineDual},
}};

constexpr std::array<CodeText, 2> kDotClockCodes = {{{0, kDotClock4M}, {1, kDotClock5M}}};

constexpr std::array<CodeText, 10> kModelCodes = {{
    {1, kModelQmA},
    {2, kModelQmB},
    {3, kModelQmC},
    {4, kModelQmD},
    {5, kModelQmE},
    {6, kModelQmF},
    {7, kModelQmU},
    {8, kModelQm2A},
    {9, kModelQm2C},
    {10, kModelQm2A6432},
}};

// Returns the first entry whose text matches, or null; if several rows share a text, the earlier
// row wins.
template <size_t N>
const CodeText* ByText(const std::array<CodeText, N>& table, std::string_view text) {
    const auto it =
        std::find_if(table.begin(), table.end(), [&](const CodeText& e) { return e.text == text; });
    return it == table.end() ? nullptr : &*it;
}

// Returns the first entry with this code, or null; in kModeCodes the plain mode would shadow its
// desktop twin, and ModeText reads from kModeTexts.
template <size_t N>
const CodeText* ByCode(const std::array<CodeText, N>& table, uint8_t code) {
    const auto it =
        std::find_if(table.begin(), table.end(), [&](const CodeText& e) { return e.code == code; });
    return it == table.end() ? nullptr : &*it;
}

std::string_view CodedScan(std::string_view scan) {
    const bool listed = std::any_of(kScanRows.begin(), kScanRows.end(),
                                    [&](const ScanRows& r) { return r.scan == scan; });
    // kScan16 is not in kScanRows, so it too maps to kScanStatic here; ScanCode therefore tests
    // for it before calling this.
    return listed ? scan : kScanStatic;
}

}  // namespace

uint8_t ScanCode(std::string_view scan, std::string_view fold) {
    if (scan == kScan16) return 16;
    const std::string_view coded = CodedScan(scan);
    const auto it =
        std::find_if(kScanFoldCodes.begin(), kScanFoldCodes.end(),
                     [&](const ScanFoldCode& e) { return e.scan == coded && e.fold == fold; });
    return it == kScanFoldCodes.end() ? 0 : it->code;
}

ScanFoldText DecodeScanCode(uint8_t code) {
    if (code == 16) return {std::string(kScan16), std::nullopt};
    // The low four bits hold the row count: 52 gives 4, which is kScan4.
    const uint8_t low = code & 0x0F;
    const auto rows = std::find_if(kScanRows.begin(), kScanRows.end(),
                                   [&](const ScanRows& r) { return r.rows == low; });
    // A low nibble other than 8, 4, 2 or 1 reads back as 16-scan straight; code 16 itself was
    // handled above and leaves the fold unset.
    if (rows == kScanRows.end()) return {std::string(kScan16), std::string(kFoldStraight)};
    ScanFoldText text{std::string(rows->scan), std::nullopt};
    // The fold whose code under this scan has the same high four bits.
    const auto fold =
        std::find_if(kScanFoldCodes.begin(), kScanFoldCodes.end(),
                     [&](const ScanFoldCode& e) { return e.scan == rows->scan && e.code == code; });
    // Matching the full code under this scan finds the fold; a code with no entry, such as 4 + 16
    // × 7 = 116, leaves the fold unset, so the screen keeps its fold.
    if (fold != kScanFoldCodes.end()) text.fold = std::string(fold->fold);
    return text;
}

uint8_t ModeCode(std::string_view mode) {
    const CodeText* e = ByText(kModeCodes, mode);
    // An unlisted mode text writes 2, which ModeText reads back as kModeSyncDual.
    return e != nullptr ? e->code : 2;
}

std::string ModeText(uint8_t code) {
    const CodeText* e = ByCode(kModeTexts, code);
    return std::string(e != nullptr ? e->text : kModeSyncDual);
}

uint8_t DotClockCode(std::string_view dotClock) {
    const CodeText* e = ByText(kDotClockCodes, dotClock);
    // An unlisted clock text writes 2, which is not in the table, so DotClockText reads it back as
    // kDotClock6M.
    return e != nullptr ? e->code : 2;
}

std::string DotClockText(uint8_t code) {
    const CodeText* e = ByCode(kDotClockCodes, code);
    return std::string(e != nullptr ? e->text : kDotClock6M);
}

std::optional<std::string> ModelText(uint8_t code) {
    const CodeText* e = ByCode(kModelCodes, code);
    // Only codes 1 to 10 name a model; any other code, including 0, gives no model.
    if (e == nullptr) return std::nullopt;
    return std::string(e->text);
}

}  // namespace encode
