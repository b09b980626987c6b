#pragma once
// Where the main window's card commands get their links: by default raw
// Ethernet, the screen's bound card through the adapter matching its `BDMAC`
// and, for discovery, a broadcast link on every adapter. Tests point these at
// a simulated card. Each function runs on the command's worker thread, which
// then owns the links it returns.

#include <QDateTime>
#include <chrono>
#include <functional>
#include <vector>

#include "core/screen_records.h"
#include "link/card_command_link.h"
#include "link/developer_tests.h"
#include "link/raw_ethernet_link.h"

namespace ui {

struct CardLinks {
    // The link of one command to the screen's card (`broadcast`: every card
    // of the adapter's segment); none, with the message to show, when it
    // cannot open.
    std::function<cardlink::CardCommandLink(const core::Scrn& screen,
                                            cardlink::RawExchange exchange, bool broadcast)>
        open;
    // One broadcast link per adapter, in adapter order; adapters whose link
    // or filter does not open are left out without a message.
    std::function<std::vector<cardlink::CardCommandLink>()> openForDiscovery;
    // The computer's clock, for the clock and MAC payloads.
    std::function<QDateTime()> now;
    // The pauses between the broadcast clock's groups.
    std::function<void(std::chrono::milliseconds)> sleep;
    // How long the SRAM test awaits each reply.
    cardlink::PollPolicy sramReplyWait = cardlink::SramReplyWait();
};

// Raw Ethernet through the bound capture library and the adapters listed at
// start-up.
CardLinks RawCardLinks();

}  // namespace ui
