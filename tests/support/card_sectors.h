#pragma once
// Offline files whose blocks differ in every byte from another's, the block
// writes that carry them, and what the simulated card holds of them, sector
// by sector from sector 3840 on.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cardsim/card_simulator.h"
#include "link/command_frame.h"

namespace testsupport {

// Writes `bytes` as the file `path` (an offline file a transfer sends), and
// gives the path back.
inline std::string WriteBytesFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Whether a raw frame is a block write to `sector`.
inline bool IsBlockWriteAt(std::span<const uint8_t> raw, uint32_t sector) {
    constexpr size_t at = cardlink::kCommandOffset;
    return raw.size() > at + 3 && raw[at] == 0x03 &&
           static_cast<uint32_t>(raw[at + 2] | raw[at + 3] << 8) == sector;
}

// `blocks` whole blocks; every block of one `flip` differs in every byte
// from the same block of another.
inline std::vector<uint8_t> FlippedTestFile(size_t blocks, uint8_t flip) {
    std::vector<uint8_t> file(blocks * 1024);
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<uint8_t>(static_cast<uint8_t>(i / 512 * 31 + i) ^ flip);
    return file;
}

// The sectors of `file` the card does not hold, and of those how many hold
// the `other` file's sector.
inline std::pair<size_t, size_t> WrongSectors(const cardsim::CardSimulator& card,
                                              const std::vector<uint8_t>& file,
                                              const std::vector<uint8_t>& other) {
    std::pair<size_t, size_t> wrong;
    for (size_t sector = 0; sector < file.size() / 512; ++sector) {
        const auto stored = card.Sector(static_cast<uint32_t>(3840 + sector));
        const auto at = file.begin() + static_cast<long>(sector * 512);
        if (stored && std::equal(stored->begin(), stored->end(), at)) continue;
        ++wrong.first;
        const auto theirs = other.begin() + static_cast<long>(sector * 512);
        if (stored && std::equal(stored->begin(), stored->end(), theirs)) ++wrong.second;
    }
    return wrong;
}

}  // namespace testsupport
