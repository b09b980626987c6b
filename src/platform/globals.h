#pragma once
// Process-wide state of the platform layer: the packet-capture binding made
// at start-up and the adapter list read from it.

#include <vector>

#include "platform/adapters.h"
#include "platform/pcap_api.h"

namespace platform {

// The packet-capture entry points; unbound until start-up binds them, and
// unbound for good when libpcap is missing.
extern PcapApi Pcap;

// The adapters listed at start-up, in libpcap's order; empty when the listing
// failed or found none.
extern std::vector<Adapter> AdapterList;

}  // namespace platform
