#pragma once
// A transfer's link for tests: UDP from a free loopback port to the card the
// plan names (a card simulator on loopback).

#include "link/send_data.h"
#include "link/udp_link.h"

namespace testsupport {

inline cardlink::OpenedTransferLink OpenLoopbackTransferLink(const cardlink::TransferPlan& plan,
                                                             cardlink::TransferLink) {
    cardlink::OpenedTransferLink opened;
    auto udp = cardlink::UdpLink::Open({"127.0.0.1", 0}, &opened.error);
    if (udp) udp->SetCard({plan.cardAddress, plan.cardPort});
    opened.link = std::move(udp);
    return opened;
}

}  // namespace testsupport
