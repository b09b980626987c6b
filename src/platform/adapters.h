#pragma once
// The network adapters raw Ethernet can use, and the current MAC address of
// one of them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/pcap_api.h"

namespace platform {

// The message shown when the adapter listing fails.
inline constexpr char kAdapterListFailed[] = "Error in pcap_findalldevs_ex";

using MacAddress = std::array<uint8_t, 6>;

struct Adapter {
    std::string name;            // the device name as libpcap gives it ("eth0")
    std::string description;     // libpcap's description, often empty on Linux
    std::vector<uint32_t> ipv4;  // addresses in network byte order
};

// Lists the adapters in libpcap's order, keeping those with an Ethernet
// hardware address (the pseudo devices "any", "nflog", loopback ... cannot
// carry card frames). Returns -1 with errorText set when libpcap fails or is
// not loaded, else 0.
int ListAdapters(const PcapApi& api, std::vector<Adapter>& adapters, std::string& errorText);

// The current MAC address of an Ethernet interface; none when the name is not
// an Ethernet interface.
std::optional<MacAddress> AdapterMac(const std::string& deviceName);

// As the card exchanges call it: 0 with mac written, -1 with mac unchanged.
int GetAdapterMac(const std::string& deviceName, uint8_t* mac);

}  // namespace platform
