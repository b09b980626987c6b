/*
 * Maps a screen's card model, mode, scan and fold texts to a PlaneLayout by table lookup.
 * BandHeight multiplies the scan's rows by the fold count plus one. ChoosePlaneLayout starts from
 * a plain layout of that height and sets dual colour from the mode table for the given use. Only
 * older models then swap in the fold terms, and any scan and fold pair missing from kOlderLayouts
 * is refused. QM-A+ pages may also get paired bits.
 */
#include "encode/plane_layout.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "core/record_texts.h"

namespace encode {

using namespace core::texts;

namespace {

// A model in neither list is Unknown, which ChoosePlaneLayout refuses for pages but accepts for
// frames.
constexpr std::array<std::string_view, 4> kOlderModels = {kModelQmA, kModelQmAPlus, kModelQmB,
                                                          kModelQmC};
constexpr std::array<std::string_view, 7> kNewerModels = {
    kModelQmD, kModelQmE, kModelQmF, kModelQmU, kModelQm2A, kModelQm2C, kModelQm2A6432};

struct ScanEntry {
    std::string_view text;
    int rows;
};
// Rows per band for each scan text. The static scan counts as one row.
constexpr std::array<ScanEntry, 5> kScans = {{
    {kScan16, 16},
    {kScan8, 8},
    {kScan4, 4},
    {kScan2, 2},
    {kScanStatic, 1},
}};

struct FoldEntry {
    std::string_view text;
    FoldTerms terms;
};
// Each entry gives the fold count, the column group width and whether the lower rows go first. The
// straight fold has no folds and a column group of 0.
constexpr std::array<FoldEntry, 9> kFolds = {{
    {kFoldStraight, {0, 0, false}},
    {kFold8Up1, {1, 8, false}},
    {kFold8Down1, {1, 8, true}},
    {kFold8Up3, {3, 8, false}},
    {kFold8Down3, {3, 8, true}},
    {kFold8Up7, {7, 8, false}},
    {kFold8Down7, {7, 8, true}},
    {kFold16Up1, {1, 16, false}},
    {kFold16Down1, {1, 16, true}},
}};

// The scan and fold pairs for which the older models have a fold layout
// ("16扫" takes the plain 16-row layout with any fold text and is not listed).
struct ScanFold {
    std::string_view scan;
    std::string_view fold;
};
// Layouts that pass BandHeight can still be missing here. For example, the 8-row scan with a
// 16-column fold gives 8 x 2 = 16 rows but is not listed, so older models refuse it.
constexpr std::array<ScanFold, 19> kOlderLayouts = {{
    {kScan8, kFoldStraight},    {kScan8, kFold8Up1},     {kScan8, kFold8Down1},
    {kScan4, kFoldStraight},    {kScan4, kFold8Up1},     {kScan4, kFold8Down1},
    {kScan4, kFold16Up1},       {kScan4, kFold16Down1},  {kScan4, kFold8Up3},
    {kScan4, kFold8Down3},      {kScan2, kFoldStraight}, {kScan2, kFold8Up1},
    {kScan2, kFold8Down1},      {kScan2, kFold8Up3},     {kScan2, kFold8Down3},
    {kScan2, kFold8Up7},        {kScan2, kFold8Down7},   {kScanStatic, kFold8Up7},
    {kScanStatic, kFold8Down7},
}};

// QM-A+ pairs each band's bits for these pairs in offline pages.
constexpr std::array<ScanFold, 5> kPairedBitLayouts = {{
    {kScan8, kFoldStraight},
    {kScan4, kFold8Up1},
    {kScan4, kFold8Down1},
    {kScan4, kFold16Up1},
    {kScan4, kFold16Down1},
}};

// The offline dual mode appears only in the page list, so frames in that mode are encoded single
// colour.
constexpr std::array<std::string_view, 4> kDualColourPageModes = {
    kModeOfflineDualPartitioned, kModeOfflineDual, kModeSyncDual, kModeSyncDualDesktop};
constexpr std::array<std::string_view, 3> kDualColourFrameModes = {
    kModeOfflineDualPartitioned, kModeSyncDual, kModeSyncDualDesktop};

// A linear search; the tables hold at most nineteen entries.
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
    if (scan == kScan16) return true;
    return HasPair(kOlderLayouts, scan, fold);
}

// A plain layout has no folds and as many scan rows as band rows.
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

// Examples: the 4-row scan with three folds gives 4 x 4 = 16; the 2-row scan with seven folds
// gives 16; the static scan with seven folds gives 8.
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
    // Frames of an unknown model still get a plain layout; pages do not.
    if (family == ModelFamily::Unknown && use == PlaneUse::Pages) return std::nullopt;
    const std::optional<int> g = BandHeight(scan, fold);
    if (!g) return std::nullopt;

    const bool dual = IsDualColourMode(mode, use);
    PlaneLayout layout = PlainLayout(*g);
    layout.dualColour = dual;
    layout.writeGreen = dual;
    // Newer and unknown models never take fold terms, paired bits or blue.
    if (family != ModelFamily::Older) return layout;

    if (!HasOlderLayout(scan, fold)) return std::nullopt;
    // The 16-row scan keeps the plain layout. Otherwise both lookups succeeded in BandHeight, so
    // the dereferences below find their entries.
    if (scan != kScan16) {
        const FoldTerms& f = FindFold(fold)->terms;
        layout.scanRows = FindScan(scan)->rows;
        layout.folds = f.folds;
        layout.columnGroup = f.columnGroup;
        layout.lowerFirst = f.lowerFirst;
    }
    // Paired bits are given only to QM-A+ pages, and only for the five listed pairs.
    if (model == kModelQmAPlus && use == PlaneUse::Pages &&
        HasPair(kPairedBitLayouts, scan, fold)) {
        layout.pairedBits = true;
        // 8扫 直行 writes the blue and green bits only in the dual-colour
        // modes; the 4扫 折1次 pairs write all three in every mode.
        const bool always = scan == kScan4;
        layout.writeBlue = always || dual;
        layout.writeGreen = always || dual;
    }
    return layout;
}

}  // namespace encode
