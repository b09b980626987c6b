/*
 * Finds the cards reachable through one link. A single find-cards frame is sent after draining the
 * link, and replies are collected for a fixed number of timed reads. Each reply is turned into a
 * line "<local MAC>><card MAC>". Lines are reduced to one per card, and the outcome picks its text
 * by how many cards remain.
 */
#include "link/card_discovery.h"

#include <chrono>
#include <cstdio>

#include "link/mac_address.h"

namespace cardlink {

// Bytes 0–5 of the frame are the destination, the local adapter; bytes 6–11 are the source, the
// card.
std::string ReplyLine(std::span<const uint8_t> frame) {
    if (frame.size() < 12) return "";
    MacAddress local{};
    MacAddress card{};
    std::copy_n(frame.begin(), 6, local.begin());
    std::copy_n(frame.begin() + 6, 6, card.begin());
    return MacToText(local) + ">" + MacToText(card);
}

// A MAC text is 17 characters. The card's MAC starts at offset 18, just after the '>' separator.
std::string LocalMacOfLine(const std::string& line) { return line.substr(0, 17); }

std::string CardMacOfLine(const std::string& line) {
    return line.size() > 18 ? line.substr(18, 17) : "";
}

std::vector<ReceivedFrame> BroadcastFindCards(FrameLink& link, CommandFrame& frame, int cycles,
                                              const std::function<void(int)>& progress) {
    std::vector<ReceivedFrame> replies;
    frame.SetCommand(Command::FindCards);
    // Stale frames are drained before sending so they are not counted as replies.
    link.Drain();
    if (!link.Send(frame.ForCommand())) return replies;
    const PollPolicy read = PollPolicy::Timed(std::chrono::milliseconds(10));
    // At most two replies are taken per cycle. With 50 cycles of two 10 ms reads, that is about
    // one second and at most 100 replies.
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        for (int i = 0; i < 2; ++i)
            if (auto reply = link.Receive(read)) replies.push_back(std::move(*reply));
        if (progress) progress(cycle);
    }
    return replies;
}

// Lines are compared by card MAC only. A card seen through two adapters keeps the line of the
// first adapter.
std::vector<std::string> RemoveRepeatedCards(const std::vector<std::string>& lines) {
    std::vector<std::string> unique;
    for (const std::string& line : lines) {
        const std::string card = CardMacOfLine(line);
        const bool seen = std::any_of(unique.begin(), unique.end(), [&](const std::string& kept) {
            return CardMacOfLine(kept) == card;
        });
        if (!seen) unique.push_back(line);
    }
    return unique;
}

// One card found fills boundLine; several cards list every MAC for a choice; none found leaves
// items empty.
DiscoveryOutcome OutcomeOf(const std::vector<std::string>& uniqueLines) {
    DiscoveryOutcome outcome;
    if (uniqueLines.empty()) {
        outcome.text = kNoCardFound;
    } else if (uniqueLines.size() == 1) {
        outcome.text = kOneCardBound;
        outcome.items = {CardMacOfLine(uniqueLines.front())};
        outcome.boundLine = uniqueLines.front();
    } else {
        outcome.text = kChooseCard;
        for (const std::string& line : uniqueLines) outcome.items.push_back(CardMacOfLine(line));
    }
    return outcome;
}

}  // namespace cardlink
