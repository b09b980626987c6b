#include "link/card_names.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "core/mac_text.h"
#include "link/messages.h"

namespace cardlink {

CardNames CardNamesOf(const TransferPlan& plan, TransferLink kind) {
    CardNames names;
    if (plan.broadcast) {
        names.held.push_back(kEveryCard);
        return names;
    }
    const std::string mac = core::MacTextOf(plan.boundCard);
    if (!mac.empty()) names.held.push_back(mac);
    if (kind == TransferLink::Udp)
        names.held.push_back(plan.cardAddress + ":" + std::to_string(plan.cardPort));
    // A raw link is refused a card that is no MAC before it gets here; the
    // text still names something.
    if (names.held.empty()) names.held.push_back(plan.boundCard);
    if (!mac.empty() && plan.boundCard != mac) names.former.push_back(plan.boundCard);
    return names;
}

std::vector<CardNames::Name> CardNames::InLockOrder() const {
    std::vector<Name> names;
    for (const std::string& name : held) names.push_back({name, Use::Kept});
    for (const std::string& name : former)
        if (std::find(held.begin(), held.end(), name) == held.end())
            names.push_back({name, Use::Former});
    return names;
}

std::string UnnamedCardReason(const TransferPlan& plan, TransferLink kind) {
    if (plan.broadcast) return {};
    // A card named in a text that is no MAC would be one card on one link and
    // another, or none, on the next: no link takes it.
    if (plan.boundCard.empty() ? kind == TransferLink::Raw : !core::ParseMac(plan.boundCard))
        return kNoCardBound;
    return {};
}

std::shared_ptr<ReplyLedger> CardLedger(const CardNames& card) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<ReplyLedger>> ledgers;
    std::lock_guard lock(mutex);
    std::shared_ptr<ReplyLedger> ledger;
    for (const std::string& name : card.held) {
        if (const auto known = ledgers.find(name); known != ledgers.end()) {
            ledger = known->second;
            break;
        }
    }
    if (!ledger) ledger = std::make_shared<ReplyLedger>();
    // From now on each of its names finds this one. A ledger another name
    // kept until now is left: its open sends are in that name's record, which
    // a transfer on this ledger takes over.
    for (const std::string& name : card.held) ledgers[name] = ledger;
    return ledger;
}

}  // namespace cardlink
