#include "link/transfer_checks.h"

#include "link/card_names.h"
#include "link/card_session.h"
#include "link/messages.h"
#include "link/raw_ethernet_link.h"
#include "platform/globals.h"

namespace cardlink {

std::string TransferRefusal(const TransferPlan& plan, bool matchAdapter) {
    const TransferLink link = LinkOf(plan);
    // The serial link sends nothing to connect: only a group send goes on,
    // its commands over the screen's network link.
    if (link == TransferLink::Serial && !plan.broadcast) return kConnectFailed;
    const TransferLink kind = link == TransferLink::Serial ? NetworkLinkOf(plan) : link;
    if (std::string unnamed = UnnamedCardReason(plan, kind); !unnamed.empty()) return unnamed;
    if (!plan.broadcast && IsRefusedManufacturer(plan.boundCard, plan.refusedManufacturers))
        return kCardFault;
    if (matchAdapter && kind == TransferLink::Raw &&
        !MatchAdapter(platform::AdapterList, plan.localMac))
        return kNoMatchingAdapter;
    return {};
}

}  // namespace cardlink
