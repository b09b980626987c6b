/*
 * Derives a ClockFormat from a screen record: scan rows, band rows, model family, colour mode and
 * fold terms. It also holds the folded-byte arithmetic that the headers and the packing share. The
 * other members read only fields that ChooseClockFormat sets, so it runs before any block is
 * written.
 */
#include "clock/clock_format.h"

#include "encode/screen_format.h"

namespace clocks {

std::optional<int> ClockBandRows(std::string_view scan, std::string_view fold) {
    return encode::BandHeight(scan, fold);
}

std::optional<int> ScanRows(std::string_view scan) {
    return encode::ScanRowsOf(scan);
}

uint8_t ClockColourCode(std::string_view colour) {
    if (colour == "红") return 0;
    if (colour == "绿") return 1;
    return 2;
}

bool PacksGreenMode(std::string_view mode) {
    return mode == "脱机+双色" || mode == "脱机+双色(任意分区)";
}

int ClockFormat::FoldedByte(int column) const {
    if (!folded) return column;
    // Each column group occupies C x P bytes, row-part 0 first. E.g. C 8, P 2: column 5 gives 5,
    // and column 13 gives 1 x 16 + 5 = 21.
    return (column / columnGroup) * columnGroup * rowParts + column % columnGroup;
}

int ClockFormat::GroupStart(int column) const {
    if (!folded) return column;
    // E.g. C 8, P 2: column 13 gives 16.
    return (column / columnGroup) * columnGroup * rowParts;
}

int ClockFormat::PackedBandRows() const {
    return NewerPerWindow() ? bandRows : scanRows;
}

int ClockFormat::MaskBytes() const {
    if (NewerPerWindow()) return bandRows;
    const int s = scanRows;
    // Outside the newer per-window case, unfolded layouts carry one mask per scan row only for S
    // of 16, 8, 4 or 2.
    if (!folded) return (s == 16 || s == 8 || s == 4 || s == 2) ? s : 0;
    bool listed = false;
    switch (rowParts) {
        case 2:
            listed = s == 8 || s == 4 || s == 2;
            break;
        case 4:
            listed = s == 4 || s == 2;
            break;
        case 8:
            listed = s == 1;
            break;
        default:
            break;
    }
    // E.g. P 2 with S 4 gives 8 masks, P 8 with S 1 gives 8, and P 4 with S 8 gives 0.
    return listed ? s * rowParts : 0;
}

core::Result<ClockFormat> ChooseClockFormat(const core::Scrn& screen, ClockVariant variant) {
    const encode::ScreenFormatCheck check = encode::ScreenFormat(screen);
    // A failed check, or one with no plane layout, returns the check's reason.
    if (!check.ok || !check.layout) return core::Failure{check.reason};
    ClockFormat f;
    f.variant = variant;
    f.width = screen.w;
    f.height = screen.h;
    f.scanRows = ScanRows(screen.SM).value_or(0);
    f.bandRows = ClockBandRows(screen.SM, screen.ZL).value_or(0);
    f.olderModel = encode::ModelFamilyOf(screen.Type) == encode::ModelFamily::Older;
    f.dualColour = PacksGreenMode(screen.MS);
    f.planes = *check.layout;
    const auto terms = encode::FoldTermsOf(screen.ZL);
    // "16扫" lays its planes out as plain 16-row bands whatever the fold text,
    // so its blocks are read as "直行".
    const bool foldText = terms && terms->folds > 0 && f.scanRows != 16;
    // Only the screen-wide variant and the older models follow the fold chain; the newer models in
    // the per-window compiler keep their blocks unfolded.
    f.folded = foldText && (variant == ClockVariant::ScreenWide || f.olderModel);
    if (f.folded) {
        f.columnGroup = terms->columnGroup;
        // One fold gives two row-parts.
        f.rowParts = terms->folds + 1;
    }
    // A scan or fold outside the lists leaves S or G at 0, and no block can be laid out with
    // either at 0.
    if (f.scanRows == 0 || f.bandRows == 0)
        return core::Failure{check.reason.empty() ? "no band rows" : check.reason};
    return f;
}

}  // namespace clocks
