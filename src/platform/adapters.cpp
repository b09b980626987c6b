/*
 * Lists the network adapters libpcap reports that have an Ethernet hardware address, and reads one
 * interface's MAC address through the kernel's SIOCGIFHWADDR query. ListAdapters walks libpcap's
 * device list, skips loopback devices and any device AdapterMac turns down, and collects each kept
 * device's IPv4 addresses. AdapterMac opens a short-lived datagram socket for its query, and
 * GetAdapterMac wraps it in a 0 / -1 return.
 */
#include "platform/adapters.h"

#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace platform {

namespace {

// A datagram socket, closed on every path, for the interface queries.
struct QuerySocket {
    // The socket only carries ioctl queries; if it cannot be made, fd stays negative, which
    // AdapterMac checks before using it.
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ~QuerySocket() {
        if (fd >= 0) ::close(fd);
    }
};

std::vector<uint32_t> Ipv4Addresses(const pcap_if_t& device) {
    std::vector<uint32_t> result;
    for (const pcap_addr_t* a = device.addresses; a != nullptr; a = a->next) {
        if (a->addr != nullptr && a->addr->sa_family == AF_INET)
            result.push_back(reinterpret_cast<const sockaddr_in*>(a->addr)->sin_addr.s_addr);
    }
    return result;
}

}  // namespace

std::optional<MacAddress> AdapterMac(const std::string& deviceName) {
    // ifr_name holds IFNAMSIZ bytes including the terminating zero, so a name of IFNAMSIZ
    // characters or more is refused; the zeroed request supplies the terminator after the copy.
    if (deviceName.empty() || deviceName.size() >= IFNAMSIZ) return std::nullopt;
    QuerySocket sock;
    if (sock.fd < 0) return std::nullopt;
    ifreq request{};
    std::memcpy(request.ifr_name, deviceName.data(), deviceName.size());
    if (ioctl(sock.fd, SIOCGIFHWADDR, &request) != 0) return std::nullopt;
    // Interfaces with another hardware type, loopback among them, give no address, which is also
    // why ListAdapters drops them.
    if (request.ifr_hwaddr.sa_family != ARPHRD_ETHER) return std::nullopt;
    MacAddress mac{};
    std::memcpy(mac.data(), request.ifr_hwaddr.sa_data, mac.size());
    return mac;
}

int GetAdapterMac(const std::string& deviceName, uint8_t* mac) {
    const std::optional<MacAddress> found = AdapterMac(deviceName);
    if (!found) return -1;
    std::copy(found->begin(), found->end(), mac);
    return 0;
}

int ListAdapters(const PcapApi& api, std::vector<Adapter>& adapters, std::string& errorText) {
    adapters.clear();
    if (!api.Loaded()) {
        errorText = api.Error().empty() ? "libpcap is not loaded" : api.Error();
        return -1;
    }
    char errbuf[PCAP_ERRBUF_SIZE] = {};
    pcap_if_t* list = nullptr;
    if (api.findalldevs(&list, errbuf) != 0) {
        errorText = errbuf;
        return -1;
    }
    // Once findalldevs has succeeded, libpcap's device list is freed on every return from here on.
    std::unique_ptr<pcap_if_t, decltype(api.freealldevs)> owner(list, api.freealldevs);
    for (const pcap_if_t* d = list; d != nullptr; d = d->next) {
        if ((d->flags & PCAP_IF_LOOPBACK) != 0 || !AdapterMac(d->name)) continue;
        adapters.push_back(
            Adapter{d->name, d->description != nullptr ? d->description : "", Ipv4Addresses(*d)});
    }
    errorText.clear();
    return 0;
}

}  // namespace platform
