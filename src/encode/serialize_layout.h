#pragma once
// What the effect serialisers need to know about the planes they read: the
// card family, colour, how many rows of plane bytes there are and, for the
// older cards, how a fold group of rows is interleaved in a scan row.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "encode/plane_layout.h"

namespace encode {

enum class FoldKind {
    Straight,    // 直行 (and 16扫 whatever the fold text: laid out plain)
    OneFold8,    // 8列上折1次, 8列下折1次
    OneFold16,   // 16列上折1次, 16列下折1次
    ThreeFold8,  // 8列上折3次, 8列下折3次
    SevenFold8,  // 8列上折7次, 8列下折7次
};

struct SerializeLayout {
    bool older = false;  // QM-A, QM-A+, QM-B, QM-C: the order follows the effect
    bool dual = false;   // 双色: every unit carries its green bytes after the red ones
    int scanRows = 0;    // S: plane rows the older orders walk
    int bandHeight = 0;  // G: rows per band (newer: the rows walked)
    FoldKind fold = FoldKind::Straight;
    bool lowerFirst = false;  // 下折: the lower row of a fold group comes first

    int Folds() const;      // F
    int Group() const;      // C: columns per group (1 for the plain layout)
    int UnitBytes() const;  // plane bytes of one column in one scan row (F + 1)
    bool HasColumnUnits() const { return fold != FoldKind::SevenFold8; }
    bool HasRowRecords() const { return fold != FoldKind::SevenFold8; }
};

// The serialisers' view of the plane layout the encoder used. dual: the mode
// sends green planes (脱机+双色 and its arbitrary-partition twin).
SerializeLayout SerializeLayoutOf(const PlaneLayout& planes, bool olderModel, bool dual);
bool SerializesDualColour(std::string_view mode);

// The planes of one page as the encoder left them: stride bytes per plane
// row (the width of the encoded picture), size bytes in each plane.
struct PagePlanes {
    const uint8_t* red = nullptr;
    const uint8_t* green = nullptr;  // null in single colour
    std::size_t size = 0;
    int stride = 0;
};

// The window's rectangle in page pixels; dynamicData widens the newer
// cards' band rows to the whole rendered strip.
struct WindowArea {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool dynamicData = false;
};

// The row masks of the window being compiled: the compiler stores the
// window's mask bytes in both copies; the falling order restores the working
// copy from the saved one for every page and marks rows in it.
struct WindowRowMasks {
    std::array<uint8_t, 16> working{};
    std::array<uint8_t, 16> saved{};

    void Store(const uint8_t* bytes, std::size_t count);
};

}  // namespace encode
