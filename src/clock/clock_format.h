#pragma once
// How the clock blocks of one screen are laid out: the band-row count, the
// scan rows, the fold terms and which rules of the header and the packing
// apply. Worked out once per compilation from the screen's model, mode, scan,
// fold and size; a screen that cannot be encoded has no clock format.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/result.h"
#include "core/screen_records.h"
#include "encode/plane_layout.h"

// (`clocks`: the C library already owns the plain name `clock`.)
namespace clocks {

// The per-window compiler of the program modes reads the card model; the
// screen-wide compiler of the arbitrary-partition modes does not.
enum class ClockVariant { PerWindow, ScreenWide };

// The band-row count G of a scan and fold: the encoder's band height, so
// "静态" with "直行" gives 1. None for the pairs without a layout.
std::optional<int> ClockBandRows(std::string_view scan, std::string_view fold);

// The scan rows S of a scan text; none outside the list.
std::optional<int> ScanRows(std::string_view scan);

// The text colour code of the header's byte 80: "红" 0, "绿" 1, any other 2.
uint8_t ClockColourCode(std::string_view colour);

// True for the two dual-colour offline modes, the only ones that pack green.
bool PacksGreenMode(std::string_view mode);

struct ClockFormat {
    ClockVariant variant = ClockVariant::PerWindow;
    int width = 0;               // W
    int height = 0;              // H
    int scanRows = 0;            // S
    int bandRows = 0;            // G
    bool olderModel = false;     // QM-A, QM-A+, QM-B, QM-C
    bool folded = false;         // headers and data follow the fold chain
    int columnGroup = 0;         // C (folded only)
    int rowParts = 1;            // P (folded only)
    bool dualColour = false;     // 脱机+双色 or 脱机+双色(任意分区)
    encode::PlaneLayout planes;  // how the encoder lays the planes out

    bool ScreenWide() const { return variant == ClockVariant::ScreenWide; }
    // The newer models in the per-window compiler: G masks and a count always.
    bool NewerPerWindow() const { return !ScreenWide() && !olderModel; }

    // m(c): the byte of column c in row-part 0 of a band row; g(c): the
    // first byte of c's column group.
    int FoldedByte(int column) const;
    int GroupStart(int column) const;

    // Band rows an unfolded image packs: G for the newer models in the
    // per-window compiler, S otherwise.
    int PackedBandRows() const;
    // Mask bytes a header carries where masks are written: unfolded, one per
    // band row (0 for the pairs without masks); folded, S x P for the listed
    // pairs, 0 for the others.
    int MaskBytes() const;
    // Whether the header of this layout carries masks and a sector count.
    bool HasMasksAndCount() const { return MaskBytes() > 0; }
};

// The clock format of a screen, or the reason it cannot be encoded (the
// screen check's reason).
core::Result<ClockFormat> ChooseClockFormat(const core::Scrn& screen, ClockVariant variant);

}  // namespace clocks
