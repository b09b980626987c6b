#pragma once
// Reads an offline data file and checks its structure: the header, the chain
// of program descriptors, the windows each names, their page and sector
// counts, and that every sector referenced lies inside the file. Never trusts
// a count or an address before checking it against the bytes present.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "encode/offline_layout.h"

namespace encode {

struct CheckedWindow {
    uint32_t sector = 0;   // file sector of the descriptor
    uint32_t sectors = 0;  // up to the next window or the program's end
    uint8_t kind = 0;
    uint32_t pages = 0;
    uint32_t dataSectors = 0;
};

struct CheckedProgram {
    uint32_t sector = 0;
    uint32_t sectors = 0;
    uint16_t playSeconds = 0;
    uint8_t borderStyle = 0;
    std::vector<CheckedWindow> windows;  // those the descriptor names (at most four)
};

struct OfflineCheck {
    bool sound = false;
    std::string reason;  // why not, when not sound
    std::string layout;  // "program" or "partition"
    uint32_t sectors = 0;
    int width = 0;
    int height = 0;
    int modeCode = 0;
    uint32_t programCount = 0;
    std::vector<CheckedProgram> programs;
    uint32_t frames = 0;     // partition files: frames before the clock blocks
    ClockBlockTable clocks;  // partition files
};

OfflineCheck CheckOfflineData(std::span<const uint8_t> file);
// Stable JSON of a check, for the probe.
std::string OfflineCheckJson(const OfflineCheck& check);

}  // namespace encode
