/*
 * Defines the process-wide capture binding and adapter list that globals.h declares; both start
 * empty.
 */
#include "platform/globals.h"

namespace platform {

PcapApi Pcap;
std::vector<Adapter> AdapterList;

}  // namespace platform
