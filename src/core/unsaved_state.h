#pragma once
// The part of a record that a run, a render or an editor keeps and no project
// file holds: what the player counts, what a layout picked, what a card
// command holds while it runs. A record derives from its part, so the fields
// read as its own, and the part always compares equal: two records that
// differ only there hold the same project, and an edit that changes only
// them changes nothing the file holds (no "*", nothing written at a close).

#include <cstdint>
#include <string>

namespace core {

// A picture-text or text item's: its last page and the layout the text
// editor chose for it.
struct TextItemRunState {
    uint32_t lastPage = 0;   // index of the last page
    int32_t topOffset = 2;   // the text's top offset in pixels
    uint8_t singleLine = 0;  // the text laid out as one line
    bool operator==(const TextItemRunState&) const { return true; }
};

// A table item's last page.
struct PagedItemRunState {
    uint32_t lastPage = 0;
    bool operator==(const PagedItemRunState&) const { return true; }
};

// What the single-line renderer measured of its strip.
struct SingleLineRunState {
    uint32_t lastPage = 0;    // index of the strip's last window-wide slice
    uint16_t tailWidth = 0;   // text width on the strip's last slice
    uint16_t digitWidth = 0;  // width of "0" in the window's font
    bool operator==(const SingleLineRunState&) const { return true; }
};

// What a screen's card commands and builds hold while they run.
struct ScreenRunState {
    std::string relayServerIp;      // relay server address resolved at login
    std::string cardPublicAddress;  // the card's public address from the relay
    std::string cardPublicPort;     // the card's public port from the relay
    uint8_t connected = 0;          // 1 while a card command holds its link
    uint8_t broadcastSend = 0;      // 1 while a send goes to every card by broadcast
    int32_t programCount = 0;       // programs the offline build has compiled
    bool operator==(const ScreenRunState&) const { return true; }
};

// A program's turn in the player's rotation.
struct ProgramRunState {
    uint8_t played = 0;  // had its turn in the current rotation
    bool operator==(const ProgramRunState&) const { return true; }
};

}  // namespace core
