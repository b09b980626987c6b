#include "encode/settings_codes.h"

#include <algorithm>
#include <array>

namespace encode {
namespace {

// Every scan and fold pair that has a code. "静态" stands for any scan text
// outside the first four rows.
struct ScanFoldCode {
    std::string_view scan;
    std::string_view fold;
    uint8_t code;
};
constexpr std::array<ScanFoldCode, 22> kScanFoldCodes = {{
    {"8扫", "直行", 8},          {"8扫", "8列上折1次", 24},  {"8扫", "8列下折1次", 40},
    {"4扫", "直行", 4},          {"4扫", "8列上折1次", 20},  {"4扫", "8列下折1次", 36},
    {"4扫", "8列上折3次", 52},   {"4扫", "8列下折3次", 68},  {"4扫", "16列上折1次", 84},
    {"4扫", "16列下折1次", 100}, {"2扫", "直行", 2},         {"2扫", "8列上折1次", 18},
    {"2扫", "8列下折1次", 34},   {"2扫", "8列上折3次", 50},  {"2扫", "8列下折3次", 66},
    {"静态", "直行", 1},         {"静态", "8列上折1次", 17}, {"静态", "8列下折1次", 33},
    {"静态", "8列上折3次", 49},  {"静态", "8列下折3次", 65}, {"静态", "8列上折7次", 81},
    {"静态", "8列下折7次", 97},
}};

struct ScanRows {
    std::string_view scan;
    uint8_t rows;
};
constexpr std::array<ScanRows, 4> kScanRows = {{{"8扫", 8}, {"4扫", 4}, {"2扫", 2}, {"静态", 1}}};

struct CodeText {
    uint8_t code;
    std::string_view text;
};
// Written codes; the desktop variants share the code of their plain mode.
constexpr std::array<CodeText, 8> kModeCodes = {{
    {1, "同步+单色"},
    {1, "同步+单色(桌面)"},
    {2, "同步+双色"},
    {2, "同步+双色(桌面)"},
    {3, "脱机+单色(任意分区)"},
    {4, "脱机+双色(任意分区)"},
    {5, "脱机+单色"},
    {6, "脱机+双色"},
}};
// Read back: the first text of each code above.
constexpr std::array<CodeText, 6> kModeTexts = {{
    {1, "同步+单色"},
    {2, "同步+双色"},
    {3, "脱机+单色(任意分区)"},
    {4, "脱机+双色(任意分区)"},
    {5, "脱机+单色"},
    {6, "脱机+双色"},
}};

constexpr std::array<CodeText, 2> kDotClockCodes = {{{0, "4M"}, {1, "5M"}}};

constexpr std::array<CodeText, 10> kModelCodes = {{
    {1, "QM-A"},
    {2, "QM-B"},
    {3, "QM-C"},
    {4, "QM-D"},
    {5, "QM-E"},
    {6, "QM-F"},
    {7, "QM-U"},
    {8, "QM-2A"},
    {9, "QM-2C"},
    {10, "QM-2A-6432"},
}};

template <size_t N>
const CodeText* ByText(const std::array<CodeText, N>& table, std::string_view text) {
    const auto it =
        std::find_if(table.begin(), table.end(), [&](const CodeText& e) { return e.text == text; });
    return it == table.end() ? nullptr : &*it;
}

template <size_t N>
const CodeText* ByCode(const std::array<CodeText, N>& table, uint8_t code) {
    const auto it =
        std::find_if(table.begin(), table.end(), [&](const CodeText& e) { return e.code == code; });
    return it == table.end() ? nullptr : &*it;
}

std::string_view CodedScan(std::string_view scan) {
    const bool listed = std::any_of(kScanRows.begin(), kScanRows.end(),
                                    [&](const ScanRows& r) { return r.scan == scan; });
    return listed ? scan : "静态";
}

}  // namespace

uint8_t ScanCode(std::string_view scan, std::string_view fold) {
    if (scan == "16扫") return 16;
    const std::string_view coded = CodedScan(scan);
    const auto it =
        std::find_if(kScanFoldCodes.begin(), kScanFoldCodes.end(),
                     [&](const ScanFoldCode& e) { return e.scan == coded && e.fold == fold; });
    return it == kScanFoldCodes.end() ? 0 : it->code;
}

ScanFoldText DecodeScanCode(uint8_t code) {
    if (code == 16) return {std::string("16扫"), std::nullopt};
    const uint8_t low = code & 0x0F;
    const auto rows = std::find_if(kScanRows.begin(), kScanRows.end(),
                                   [&](const ScanRows& r) { return r.rows == low; });
    if (rows == kScanRows.end()) return {std::string("16扫"), std::string("直行")};
    ScanFoldText text{std::string(rows->scan), std::nullopt};
    // The fold whose code under this scan has the same high four bits.
    const auto fold =
        std::find_if(kScanFoldCodes.begin(), kScanFoldCodes.end(),
                     [&](const ScanFoldCode& e) { return e.scan == rows->scan && e.code == code; });
    if (fold != kScanFoldCodes.end()) text.fold = std::string(fold->fold);
    return text;
}

uint8_t ModeCode(std::string_view mode) {
    const CodeText* e = ByText(kModeCodes, mode);
    return e != nullptr ? e->code : 2;
}

std::string ModeText(uint8_t code) {
    const CodeText* e = ByCode(kModeTexts, code);
    return std::string(e != nullptr ? e->text : "同步+双色");
}

uint8_t DotClockCode(std::string_view dotClock) {
    const CodeText* e = ByText(kDotClockCodes, dotClock);
    return e != nullptr ? e->code : 2;
}

std::string DotClockText(uint8_t code) {
    const CodeText* e = ByCode(kDotClockCodes, code);
    return std::string(e != nullptr ? e->text : "6M");
}

std::optional<std::string> ModelText(uint8_t code) {
    const CodeText* e = ByCode(kModelCodes, code);
    if (e == nullptr) return std::nullopt;
    return std::string(e->text);
}

}  // namespace encode
