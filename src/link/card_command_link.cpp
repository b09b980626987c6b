/*
 * Opens the raw Ethernet link a card command needs, in a fixed order: parse the screen's bound
 * card MAC, find the adapter whose MAC matches the screen's BDMAC, then open that adapter with the
 * exchange's parameters. The first step that fails returns at once with only its error set and the
 * link left null. Card and local are filled only after all three steps succeed.
 */
#include "link/card_command_link.h"

#include "core/mac_text.h"
#include "link/messages.h"

namespace cardlink {

CardCommandLink OpenCardCommandLink(const core::Scrn& screen, RawExchange exchange,
                                    const platform::PcapApi& api,
                                    std::span<const platform::Adapter> adapters, bool broadcast,
                                    const AdapterMacReader& macOf) {
    CardCommandLink opened;
    const auto card = core::ParseMac(screen.BD);
    if (!card) {
        opened.error = kNoCardBound;
        return opened;
    }
    const auto adapter = MatchAdapter(adapters, screen.BDMAC, macOf);
    if (!adapter) {
        opened.error = kNoMatchingAdapter;
        return opened;
    }
    auto raw = RawEthernetLink::Open(api, *adapter, OpenParametersFor(exchange));
    if (!raw) {
        opened.error = kCannotOpenAdapter;
        return opened;
    }
    // With broadcast, the card address becomes the broadcast MAC and the link expects no
    // particular card, so replies from any card are taken.
    opened.card = broadcast ? kBroadcastMac : *card;
    opened.local = adapter->mac;
    raw->ExpectCard(broadcast ? std::nullopt : std::optional<MacAddress>(opened.card));
    opened.link = std::move(raw);
    return opened;
}

}  // namespace cardlink
