#include "encode/plane_layout.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace encode {
namespace {

constexpr std::array<std::string_view, 4> kOlderModels = {"QM-A", "QM-A+", "QM-B", "QM-C"};
constexpr std::array<std::string_view, 7> kNewerModels = {"QM-D",  "QM-E",  "QM-F",      "QM-U",
                                                          "QM-2A", "QM-2C", "QM-2A-6432"};

struct ScanEntry {
    std::string_view text;
    int rows;
};
constexpr std::array<ScanEntry, 5> kScans = {{
    {"16扫", 16},
    {"8扫", 8},
    {"4扫", 4},
    {"2扫", 2},
    {"静态", 1},
}};

struct FoldEntry {
    std::string_view text;
    FoldTerms terms;
};
constexpr std::array<FoldEntry, 9> kFolds = {{
    {"直行", {0, 0, false}},
    {"8列上折1次", {1, 8, false}},
    {"8列下折1次", {1, 8, true}},
    {"8列上折3次", {3, 8, false}},
    {"8列下折3次", {3, 8, true}},
    {"8列上折7次", {7, 8, false}},
    {"8列下折7次", {7, 8, true}},
    {"16列上折1次", {1, 16, false}},
    {"16列下折1次", {1, 16, true}},
}};

// The scan and fold pairs for which the older models have a fold layout
// ("16扫" takes the plain 16-row layout with any fold text and is not listed).
struct ScanFold {
    std::string_view scan;
    std::string_view fold;
};
constexpr std::array<ScanFold, 19> kOlderLayouts = {{
    {"8扫", "直行"},       {"8扫", "8列上折1次"},  {"8扫", "8列下折1次"},  {"4扫", "直行"},
    {"4扫", "8列上折1次"}, {"4扫", "8列下折1次"},  {"4扫", "16列上折1次"}, {"4扫", "16列下折1次"},
    {"4扫", "8列上折3次"}, {"4扫", "8列下折3次"},  {"2扫", "直行"},        {"2扫", "8列上折1次"},
    {"2扫", "8列下折1次"}, {"2扫", "8列上折3次"},  {"2扫", "8列下折3次"},  {"2扫", "8列上折7次"},
    {"2扫", "8列下折7次"}, {"静态", "8列上折7次"}, {"静态", "8列下折7次"},
}};

// QM-A+ pairs each band's bits for these pairs in offline pages.
constexpr std::array<ScanFold, 5> kPairedBitLayouts = {{
    {"8扫", "直行"},
    {"4扫", "8列上折1次"},
    {"4扫", "8列下折1次"},
    {"4扫", "16列上折1次"},
    {"4扫", "16列下折1次"},
}};

constexpr std::array<std::string_view, 4> kDualColourPageModes = {
    "脱机+双色(任意分区)", "脱机+双色", "同步+双色", "同步+双色(桌面)"};
constexpr std::array<std::string_view, 3> kDualColourFrameModes = {"脱机+双色(任意分区)",
                                                                   "同步+双色", "同步+双色(桌面)"};

template <typename Range>
bool Contains(const Range& range, std::string_view text) {
    return std::find(std::begin(range), std::end(range), text) != std::end(range);
}

const ScanEntry* FindScan(std::string_view text) {
    const auto it = std::find_if(kScans.begin(), kScans.end(),
                                 [&](const ScanEntry& e) { return e.text == text; });
    return it == kScans.end() ? nullptr : &*it;
}

const FoldEntry* FindFold(std::string_view text) {
    const auto it = std::find_if(kFolds.begin(), kFolds.end(),
                                 [&](const FoldEntry& e) { return e.text == text; });
    return it == kFolds.end() ? nullptr : &*it;
}

bool HasPair(const auto& table, std::string_view scan, std::string_view fold) {
    return std::any_of(std::begin(table), std::end(table),
                       [&](const ScanFold& p) { return p.scan == scan && p.fold == fold; });
}

bool HasOlderLayout(std::string_view scan, std::string_view fold) {
    if (scan == "16扫") return true;
    return HasPair(kOlderLayouts, scan, fold);
}

PlaneLayout PlainLayout(int bandHeight) {
    PlaneLayout layout;
    layout.bandHeight = bandHeight;
    layout.scanRows = bandHeight;
    return layout;
}

}  // namespace

ModelFamily ModelFamilyOf(std::string_view model) {
    if (Contains(kOlderModels, model)) return ModelFamily::Older;
    if (Contains(kNewerModels, model)) return ModelFamily::Newer;
    return ModelFamily::Unknown;
}

std::optional<int> ScanRowsOf(std::string_view scan) {
    const ScanEntry* s = FindScan(scan);
    if (s == nullptr) return std::nullopt;
    return s->rows;
}

std::optional<FoldTerms> FoldTermsOf(std::string_view fold) {
    const FoldEntry* f = FindFold(fold);
    if (f == nullptr) return std::nullopt;
    return f->terms;
}

std::optional<int> BandHeight(std::string_view scan, std::string_view fold) {
    const ScanEntry* s = FindScan(scan);
    if (s == nullptr) return std::nullopt;
    // The 16-row scan ignores the fold: every fold text gives 16.
    if (s->rows == 16) return 16;
    const FoldEntry* f = FindFold(fold);
    if (f == nullptr) return std::nullopt;
    const int g = s->rows * (f->terms.folds + 1);
    // A band never exceeds the 16 rows of the card's row drivers.
    if (g > 16) return std::nullopt;
    return g;
}

bool IsDualColourMode(std::string_view mode, PlaneUse use) {
    return use == PlaneUse::Pages ? Contains(kDualColourPageModes, mode)
                                  : Contains(kDualColourFrameModes, mode);
}

std::optional<PlaneLayout> ChoosePlaneLayout(std::string_view model, std::string_view mode,
                                             std::string_view scan, std::string_view fold,
                                             PlaneUse use) {
    const ModelFamily family = ModelFamilyOf(model);
    if (family == ModelFamily::Unknown && use == PlaneUse::Pages) return std::nullopt;
    const std::optional<int> g = BandHeight(scan, fold);
    if (!g) return std::nullopt;

    const bool dual = IsDualColourMode(mode, use);
    PlaneLayout layout = PlainLayout(*g);
    layout.dualColour = dual;
    layout.writeGreen = dual;
    if (family != ModelFamily::Older) return layout;

    if (!HasOlderLayout(scan, fold)) return std::nullopt;
    if (scan != "16扫") {
        const FoldTerms& f = FindFold(fold)->terms;
        layout.scanRows = FindScan(scan)->rows;
        layout.folds = f.folds;
        layout.columnGroup = f.columnGroup;
        layout.lowerFirst = f.lowerFirst;
    }
    if (model == "QM-A+" && use == PlaneUse::Pages && HasPair(kPairedBitLayouts, scan, fold)) {
        layout.pairedBits = true;
        // 8扫 直行 writes the blue and green bits only in the dual-colour
        // modes; the 4扫 折1次 pairs write all three in every mode.
        const bool always = scan == "4扫";
        layout.writeBlue = always || dual;
        layout.writeGreen = always || dual;
    }
    return layout;
}

}  // namespace encode
