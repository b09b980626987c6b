#pragma once
// Finding cards: command 07 to every card from each adapter, every answer
// listed as a reply line "<local MAC>><card MAC>", repeats of a card removed,
// and the outcome the card list shows.

#include <functional>
#include <string>
#include <vector>

#include "link/command_frame.h"
#include "link/frame_link.h"

namespace cardlink {

inline constexpr char kOneCardBound[] = "只发现一个控制卡,已绑定";
inline constexpr char kNoCardFound[] = "没有发现任何控制卡";
inline constexpr char kChooseCard[] = "请选择";
inline constexpr int kDiscoveryCycles = 50;

// "AA:..:FF>11:..:66" from the first 12 bytes of a frame: destination (the
// local adapter), then source (the card). Empty for a frame shorter than 12.
std::string ReplyLine(std::span<const uint8_t> frame);
// Characters 1-17 and 19-35 of a reply line.
std::string LocalMacOfLine(const std::string& line);
std::string CardMacOfLine(const std::string& line);

// Broadcasts 07 on the link (which takes any card's reply) and reads
// `cycles` times two reads of 10 ms, returning every reply's frame in order.
// `progress` hears the number of cycles done. Nothing when the send fails.
std::vector<ReceivedFrame> BroadcastFindCards(FrameLink& link, CommandFrame& frame,
                                              int cycles = kDiscoveryCycles,
                                              const std::function<void(int)>& progress = {});

// Keeps the first line of each card.
std::vector<std::string> RemoveRepeatedCards(const std::vector<std::string>& lines);

// What discovery leaves: the card list's text and items, and the line of the
// card bound (exactly one found).
struct DiscoveryOutcome {
    std::string text;
    std::vector<std::string> items;
    std::string boundLine;  // empty unless exactly one card answered
};
DiscoveryOutcome OutcomeOf(const std::vector<std::string>& uniqueLines);

}  // namespace cardlink
