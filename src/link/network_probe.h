#pragma once
// The 查找 probe: the default gateway's MAC and the DNS server a card behind
// a relay needs in its settings, read from the system's routing and neighbour
// tables and its resolver configuration. Nothing is sent on the network: the
// gateway's MAC is what the neighbour table already knows.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace cardlink {

struct DefaultGateway {
    std::string address;    // dotted IPv4
    std::string interface;  // the device its route leaves through
};

// The default route of /proc/net/route (destination and mask 0, up, through a
// gateway) with the lowest metric; none without one.
std::optional<DefaultGateway> DefaultGatewayFromRoutes(std::string_view procNetRoute);

// The MAC of `gateway` in /proc/net/arp, upper-case pairs joined by ":"
// ("02:11:22:33:44:55"); only a complete entry on the gateway's device counts.
std::optional<std::string> GatewayMacFromNeighbours(std::string_view procNetArp,
                                                    const DefaultGateway& gateway);

// The first IPv4 "nameserver" of a resolv.conf that is not a loopback address
// (a local stub resolver is of no use to a card).
std::optional<std::string> DnsServerFromResolvConf(std::string_view resolvConf);

// Where the readers look; tests point them at fixture files.
struct NetworkProbeFiles {
    std::filesystem::path routes = "/proc/net/route";
    std::filesystem::path neighbours = "/proc/net/arp";
    // The first that names a usable server wins: a systemd-resolved stub in
    // /etc/resolv.conf points at the upstream list.
    std::filesystem::path resolvConf = "/etc/resolv.conf";
    std::filesystem::path upstreamResolvConf = "/run/systemd/resolve/resolv.conf";
};

struct NetworkProbeResult {
    std::optional<std::string> gatewayMac;  // for WGMAC (Edit23)
    std::optional<std::string> dnsServer;   // for DNS (Edit24)
};

// Reads the files; what is not found stays empty and the edits keep their text.
NetworkProbeResult ProbeNetwork(const NetworkProbeFiles& files = {});

}  // namespace cardlink
