#pragma once
// What the wire between the program and the card does to frames: each frame
// held back a fixed time in either direction, the first request to write
// each chosen block (by its first card sector) lost before the card sees it,
// the answer to the first write of a chosen block held back longer, and
// every answer sent a second time a while after the first.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace cardsim {

struct Wire {
    std::chrono::milliseconds delay{0};
    std::vector<uint32_t> dropBlocks;  // card sectors; each dropped once
    std::optional<std::chrono::milliseconds> repeatAnswers;
    std::optional<uint32_t> holdSector;  // the first answer to this block...
    std::chrono::milliseconds hold{0};   // ...comes this much later

    // How much longer the answer to this request is held; the hold applies once.
    std::chrono::milliseconds HoldFor(std::span<const uint8_t> frame) {
        if (!holdSector || frame.size() < 46 || frame[42] != 0x03) return {};
        if ((frame[44] | frame[45] << 8) != *holdSector) return {};
        holdSector.reset();
        return hold;
    }

    // True when this request (frame coordinates) is lost; a block is lost once.
    bool Drops(std::span<const uint8_t> frame) {
        if (frame.size() < 46 || frame[42] != 0x03) return false;
        const uint32_t sector = frame[44] | frame[45] << 8;
        const auto it = std::find(dropBlocks.begin(), dropBlocks.end(), sector);
        if (it == dropBlocks.end()) return false;
        dropBlocks.erase(it);
        return true;
    }
};

}  // namespace cardsim
