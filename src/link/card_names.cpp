#include "link/card_names.h"

#include "link/mac_address.h"

namespace cardlink {

std::string CardMacName(const std::string& macText) {
    if (!IsMacText(macText)) return {};
    return MacToText(MacFromText(macText));
}

CardNames CardNamesOf(const TransferPlan& plan, TransferLink kind) {
    CardNames names;
    if (plan.broadcast) {
        names.held.push_back(kEveryCard);
        return names;
    }
    const std::string mac = CardMacName(plan.boundCard);
    if (!mac.empty()) names.held.push_back(mac);
    if (kind == TransferLink::Udp)
        names.held.push_back(plan.cardAddress + ":" + std::to_string(plan.cardPort));
    // A raw link is refused a card that is no MAC before it gets here; the
    // text still names something.
    if (names.held.empty()) names.held.push_back(plan.boundCard);
    if (!mac.empty() && plan.boundCard != mac) names.former.push_back(plan.boundCard);
    return names;
}

}  // namespace cardlink
