/*
 * Builds the default CardLinks from the capture library and the adapter list. open hands each
 * command to OpenCardCommandLink, discovery opens one broadcast link per adapter, and now and
 * sleep use the real clock and a thread sleep.
 */
#include "ui/card_links.h"

#include <thread>

#include "platform/adapters.h"
#include "platform/globals.h"

namespace ui {

namespace {

std::vector<cardlink::CardCommandLink> OpenEveryAdapter() {
    std::vector<cardlink::CardCommandLink> links;
    // Each call copies the adapter list as it stands at that moment.
    const std::vector<platform::Adapter> adapters = platform::AdapterList;
    for (const platform::Adapter& adapter : adapters) {
        const auto mac = platform::AdapterMac(adapter.name);
        if (!mac) continue;
        auto raw = cardlink::RawEthernetLink::Open(
            platform::Pcap, {adapter.name, *mac},
            cardlink::OpenParametersFor(cardlink::RawExchange::Discovery));
        // Adapters whose link or filter fails are skipped, as are those without a MAC.
        if (!raw || !raw->FilterSet()) continue;
        // Any card's reply counts, but only when addressed to this adapter.
        raw->ExpectCard(std::nullopt);
        cardlink::CardCommandLink opened;
        // Discovery sends to the broadcast MAC and receives on the adapter's own MAC.
        opened.card = cardlink::kBroadcastMac;
        opened.local = *mac;
        opened.link = std::move(raw);
        links.push_back(std::move(opened));
    }
    return links;
}

}  // namespace

CardLinks RawCardLinks() {
    CardLinks links;
    links.open = [](const core::Scrn& screen, cardlink::RawExchange exchange, bool broadcast) {
        const std::vector<platform::Adapter> adapters = platform::AdapterList;
        return cardlink::OpenCardCommandLink(screen, exchange, platform::Pcap, adapters, broadcast);
    };
    links.openForDiscovery = OpenEveryAdapter;
    links.now = [] { return QDateTime::currentDateTime(); };
    links.sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
    return links;
}

}  // namespace ui
