#pragma once
// The raw Ethernet link a card command of the window uses: the screen's bound
// card through the adapter whose MAC is the screen's `BDMAC`, whatever link
// type the screen names.

#include <memory>
#include <span>
#include <string>

#include "core/screen_records.h"
#include "link/messages.h"
#include "link/raw_ethernet_link.h"

namespace cardlink {

struct CardCommandLink {
    std::unique_ptr<FrameLink> link;  // null when the command cannot start
    std::string error;                // why: the message the user is shown
    MacAddress card{};                // the bound card (broadcast: all cards)
    MacAddress local{};               // the adapter's MAC
};

// Checks the binding, matches the adapter and opens its capture with the
// exchange's parameters; the link takes replies from the bound card only, or,
// with `broadcast`, from any card when addressed to the adapter.
CardCommandLink OpenCardCommandLink(const core::Scrn& screen, RawExchange exchange,
                                    const platform::PcapApi& api,
                                    std::span<const platform::Adapter> adapters,
                                    bool broadcast = false,
                                    const AdapterMacReader& macOf = platform::AdapterMac);

}  // namespace cardlink
