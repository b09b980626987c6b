#pragma once
// What a simulated card holds, as one JSON object, so a check outside the
// program can compare an upload or a stream with what was sent.

#include <string>

#include "cardsim/card_simulator.h"

namespace cardsim {

// Offline storage starts at this card sector.
inline constexpr uint32_t kStorageFirstSector = 3840;

// {"storage_first", "storage" (hex of sectors from 3840 to the highest written,
// unwritten ones zero), "written", "commands", "mode", "swaps", "frame_memory",
// "shown", "settings", "clock", "mac_write", "unit_test", "uart"}.
std::string CardStateJson(const CardSimulator& card);

}  // namespace cardsim
