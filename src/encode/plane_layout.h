#pragma once
// How a screen's scan and fold settings lay its pixels out in the card's bit
// planes. A plane is G band rows of W bytes; each byte holds one column of 8
// bands (bit b = band b, band 0 at the top). The older card models interleave
// the rows of each fold group column group by column group; the newer models
// take the plain band mapping whatever the fold.

#include <optional>
#include <string_view>

namespace encode {

enum class ModelFamily {
    Older,    // QM-A, QM-A+, QM-B, QM-C: the PC builds the fold layout
    Newer,    // QM-D, QM-E, QM-F, QM-U, QM-2A, QM-2C, QM-2A-6432: plain bands
    Unknown,  // any other text
};
ModelFamily ModelFamilyOf(std::string_view model);

// Rows per band for a scan and fold text, or none for a pair that has no
// layout (and for texts outside the known lists).
std::optional<int> BandHeight(std::string_view scan, std::string_view fold);

// Scan rows S of a scan text (16扫 16 .. 静态 1); none outside the list.
std::optional<int> ScanRowsOf(std::string_view scan);

// What a fold text says: F folds (0 for 直行), the column group C (8 or 16;
// 0 for 直行) and whether the lower row of a fold group comes first (下).
struct FoldTerms {
    int folds = 0;
    int columnGroup = 0;
    bool lowerFirst = false;
};
// None for a text outside the list.
std::optional<FoldTerms> FoldTermsOf(std::string_view fold);

// Which encoder's rules apply. Offline pages (the page compiler, serialisers,
// clock compiler) and synchronous frames differ in three points: the frame
// encoder gives QM-A+ the plain QM-A layouts, knows fewer dual-colour modes,
// and still encodes a model it does not know, with the plain band mapping.
enum class PlaneUse { Pages, Frames };

// True when the mode writes a green plane beside the red one.
bool IsDualColourMode(std::string_view mode, PlaneUse use = PlaneUse::Pages);

// Everything an encoder needs to know about one format, worked out once.
struct PlaneLayout {
    int bandHeight = 0;       // G
    int scanRows = 0;         // S: rows of one fold segment
    int folds = 0;            // F: 0 for the plain band mapping
    int columnGroup = 0;      // C: 8 or 16 for fold layouts, 0 for the plain mapping
    bool lowerFirst = false;  // 下: the bottom row of a fold group comes first
    // QM-A+ paired bits: each band takes bits 2b (red/green) and 2b + 1 (blue
    // test, in the red plane), so a plane holds 4 bands instead of 8.
    bool pairedBits = false;
    bool writeBlue = false;   // paired bits: bit 2b + 1 of the red plane is written
    bool writeGreen = false;  // the green plane is written
    bool dualColour = false;  // the mode carries a green plane to the card

    int Bands() const { return pairedBits ? 4 : 8; }
    // Picture rows the plane can carry; rows below are left out.
    int RowsCarried() const { return Bands() * bandHeight; }
    // Bytes of one plane for a picture of the given width.
    long PlaneSize(int width) const { return static_cast<long>(width) * bandHeight; }
    bool operator==(const PlaneLayout&) const = default;
};

// The layout for a model, mode, scan and fold, or none when that combination
// has no card data (nothing is encoded then).
std::optional<PlaneLayout> ChoosePlaneLayout(std::string_view model, std::string_view mode,
                                             std::string_view scan, std::string_view fold,
                                             PlaneUse use = PlaneUse::Pages);

}  // namespace encode
