#pragma once
// Helpers for the serialiser tests: planes whose bytes name their own
// position, and the expected streams written as positions and words.

#include <cstdint>
#include <variant>
#include <vector>

#include "encode/serialize_orders.h"

namespace encode::testing {

// One element of an expected stream: the plane byte at a position, or a
// column address word.
struct Pos {
    int at;
};
struct Word {
    uint16_t value;
};
using StreamItem = std::variant<Pos, Word>;

// Bytes of a member's stream, read from planes whose byte i holds the low (or
// high) 8 bits of i; the sector tail is cut off.
struct PositionStream {
    std::vector<uint8_t> low;
    std::vector<uint8_t> high;
};

// Runs one member over position-identifying planes of the given size.
PositionStream RunOnPositions(SerializerMember member, const SerializeLayout& layout,
                              const WindowArea& window, int stride, std::size_t planeSize);

// Expected low and high streams of a list of items.
PositionStream Expected(const std::vector<StreamItem>& items);

// Runs a member over given planes; returns every byte of every sector written.
std::vector<uint8_t> RunOnPlanes(SerializerMember member, const SerializeLayout& layout,
                                 const WindowArea& window, const PagePlanes& planes,
                                 WindowRowMasks* masks = nullptr);

SerializeLayout NewerLayout(int bandHeight, bool dual = false);
SerializeLayout OlderLayout(const char* scan, const char* fold, bool dual = false);

}  // namespace encode::testing
