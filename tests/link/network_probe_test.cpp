// The 查找 probe's readers of the routing and neighbour tables and the
// resolver configuration, over fixture texts.
#include "link/network_probe.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <vector>

namespace cardlink {
namespace {

// The header line of the kernel's route table as the fixtures give it; the readers are fed whole
// texts, header included, so a table with only this line has no routes.
constexpr char kRouteHeader[] =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// Each case's route text must give a gateway exactly when an address is expected, and its
// interface must then match too.
TEST(NetworkProbe, DefaultGatewayIsTheLowestMetricDefaultRoute) {
    struct Case {
        const char* name;
        std::string routes;
        std::optional<std::string> address;
        std::string interface;
    };
    const std::vector<Case> cases = {
        {"one default route",
         std::string(kRouteHeader) +
             "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
             "eth0\t00000000\t010200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
         "192.0.2.1", "eth0"},
        {"lower metric wins",
         std::string(kRouteHeader) +
             "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
             "eth0\t00000000\t FE00000A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
         "10.0.0.254", "eth0"},
        {"a route that is down",
         std::string(kRouteHeader) + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n",
         std::nullopt, ""},
        {"no gateway (point-to-point)",
         std::string(kRouteHeader) + "tun0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n",
         std::nullopt, ""},
        {"only a network route",
         std::string(kRouteHeader) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
         std::nullopt, ""},
        {"empty table", "", std::nullopt, ""},
        {"garbage", "eth0 zz yy xx 0 0 0 00000000\n", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const auto gateway = DefaultGatewayFromRoutes(c.routes);
        ASSERT_EQ(gateway.has_value(), c.address.has_value()) << c.name;
        // Cases that expect no gateway have no address or interface left to compare.
        if (!gateway) continue;
        EXPECT_EQ(gateway->address, *c.address) << c.name;
        EXPECT_EQ(gateway->interface, c.interface) << c.name;
    }
}

// The neighbour table is matched on both the gateway's address and its device, and the MAC comes
// back in upper case.
TEST(NetworkProbe, GatewayMacIsItsCompleteNeighbourEntryInUpperCase) {
    const std::string header =
        "IP address       HW type     Flags       HW address            Mask     Device\n";
    const DefaultGateway gateway{"192.0.2.1", "eth0"};
    struct Case {
        const char* name;
        std::string table;
        std::optional<std::string> mac;
    };
    // Flags 0x2 and 0x6 both count as complete and 0x0 does not; a matching address on wlan0 is
    // refused because the gateway is on eth0.
    const std::vector<Case> cases = {
        {"complete entry",
         header + "192.0.2.1        0x1         0x2         02:fc:00:0a:bb:05     *        eth0\n",
         "02:FC:00:0A:BB:05"},
        {"other hosts first",
         header + "192.0.2.7        0x1         0x2         02:00:00:00:00:07     *        eth0\n"
                  "192.0.2.1        0x1         0x6         02:00:00:00:00:01     *        eth0\n",
         "02:00:00:00:00:01"},
        {"incomplete entry",
         header + "192.0.2.1        0x1         0x0         00:00:00:00:00:00     *        eth0\n",
         std::nullopt},
        {"same address on another device",
         header + "192.0.2.1        0x1         0x2         02:00:00:00:00:01     *        wlan0\n",
         std::nullopt},
        {"not known", header, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GatewayMacFromNeighbours(c.table, gateway), c.mac) << c.name;
}

TEST(NetworkProbe, DnsServerIsTheFirstUsableNameserver) {
    struct Case {
        const char* name;
        std::string conf;
        std::optional<std::string> server;
    };
    const std::vector<Case> cases = {
        {"plain", "search example.org\nnameserver 198.51.100.53\nnameserver 8.8.8.8\n",
         "198.51.100.53"},
        {"stub resolver skipped", "# systemd-resolved\nnameserver 127.0.0.53\noptions edns0\n",
         std::nullopt},
        {"IPv6 skipped", "nameserver 2001:db8::1\nnameserver 203.0.113.9\n", "203.0.113.9"},
        {"comments and junk", "#nameserver 1.1.1.1\nnameserver\nnameserver bogus\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(DnsServerFromResolvConf(c.conf), c.server) << c.name;
}

// ProbeNetwork reads the route, neighbour and resolver files itself, each path given in
// NetworkProbeFiles.
TEST(NetworkProbe, ReadsTheFilesAndFallsBackToTheUpstreamResolvers) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path root = dir.path().toStdString();
    const auto write = [&](const char* name, const std::string& text) {
        std::ofstream(root / name) << text;
        return root / name;
    };
    // The local resolver file names only the stub, so the DNS server must come from the upstream
    // file.
    NetworkProbeFiles files{
        write("route", std::string(kRouteHeader) +
                           "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"),
        write("arp",
              "IP address HW type Flags HW address Mask Device\n"
              "192.0.2.1 0x1 0x2 02:11:22:33:44:55 * eth0\n"),
        write("resolv", "nameserver 127.0.0.53\n"), write("upstream", "nameserver 192.0.2.53\n")};
    NetworkProbeResult result = ProbeNetwork(files);
    EXPECT_EQ(result.gatewayMac, "02:11:22:33:44:55");
    EXPECT_EQ(result.dnsServer, "192.0.2.53");

    // With no route file there is no gateway, so no neighbour lookup gives a MAC; with no upstream
    // file the stub-only resolver leaves no DNS server.
    files.routes = root / "missing";
    files.upstreamResolvConf = root / "missing";
    result = ProbeNetwork(files);
    EXPECT_FALSE(result.gatewayMac);
    EXPECT_FALSE(result.dnsServer);
}

}  // namespace
}  // namespace cardlink
