/*
 * Splits route, neighbour and resolver files into rows of whitespace-separated words and picks the
 * default gateway, its MAC and a DNS server from them. ProbeNetwork chains these steps. The route
 * table gives a gateway address and interface, and those two select the neighbour entry. The DNS
 * server comes from the first resolver file, or from the upstream one when the first names none. A
 * file that cannot be opened reads as empty text, so its result stays empty.
 */
#include "link/network_probe.h"

#include <QHostAddress>
#include <QString>
#include <cctype>
#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace cardlink {

namespace {

// Splits on any run of whitespace, so column padding gives no empty words.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// One row per line; a blank line gives an empty row, which the callers' size checks skip.
std::vector<std::vector<std::string>> Rows(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(Words(line));
    return rows;
}

// The whole text must be hexadecimal. An empty text, a stray character or a value above 32 bits
// gives none. A 0x prefix stops the parse at x, so callers strip it first.
std::optional<uint32_t> Hex(const std::string& text) {
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// /proc/net/route writes addresses in memory order: the first octet lowest.
std::string DottedFromRoute(uint32_t value) {
    return std::to_string(value & 0xFF) + "." + std::to_string((value >> 8) & 0xFF) + "." +
           std::to_string((value >> 16) & 0xFF) + "." + std::to_string(value >> 24);
}

// Route flags for up and through a gateway, and the neighbour flag of a completed entry.
constexpr uint32_t kRouteUp = 0x1;
constexpr uint32_t kRouteGateway = 0x2;
constexpr uint32_t kNeighbourComplete = 0x2;

// Only six two-digit hex pairs with ':' at every third position count, in either case. The
// all-zero address is rejected.
bool IsMac(const std::string& text) {
    if (text.size() != 17) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool separator = i % 3 == 2;
        if (separator ? text[i] != ':' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return text != "00:00:00:00:00:00";
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::optional<DefaultGateway> DefaultGatewayFromRoutes(std::string_view procNetRoute) {
    std::optional<DefaultGateway> best;
    uint32_t bestMetric = std::numeric_limits<uint32_t>::max();
    for (const auto& row : Rows(procNetRoute)) {
        // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
        if (row.size() < 8) continue;
        const auto destination = Hex(row[1]), gateway = Hex(row[2]), flags = Hex(row[3]),
                   mask = Hex(row[7]);
        uint32_t metric = 0;
        // The metric column is decimal, unlike the address columns.
        const auto [end, error] =
            std::from_chars(row[6].data(), row[6].data() + row[6].size(), metric);
        if (!destination || !gateway || !flags || !mask || error != std::errc()) continue;
        // Other flag bits do not matter; both the up and gateway bits must be set.
        const bool isDefault = *destination == 0 && *mask == 0 && *gateway != 0 &&
                               (*flags & (kRouteUp | kRouteGateway)) == (kRouteUp | kRouteGateway);
        // Strict less-than: among default routes with equal metrics, the first one listed wins.
        if (isDefault && metric < bestMetric) {
            best = DefaultGateway{DottedFromRoute(*gateway), row[0]};
            bestMetric = metric;
        }
    }
    return best;
}

std::optional<std::string> GatewayMacFromNeighbours(std::string_view procNetArp,
                                                    const DefaultGateway& gateway) {
    for (const auto& row : Rows(procNetArp)) {
        // IP-address HW-type Flags HW-address Mask Device
        if (row.size() < 6 || row[0] != gateway.address || row[5] != gateway.interface) continue;
        // The flags column carries a 0x prefix, which is stripped before Hex.
        const auto flags = Hex(row[2].rfind("0x", 0) == 0 ? row[2].substr(2) : row[2]);
        // The first complete entry with a well-formed MAC wins, with its letters upper-cased.
        if (flags && (*flags & kNeighbourComplete) && IsMac(row[3])) return Upper(row[3]);
    }
    return std::nullopt;
}

std::optional<std::string> DnsServerFromResolvConf(std::string_view resolvConf) {
    for (const auto& row : Rows(resolvConf)) {
        if (row.size() < 2 || row[0] != "nameserver") continue;
        // Text that does not parse has no IPv4 protocol and is skipped, as are IPv6 servers and
        // 127.x addresses.
        const QHostAddress address(QString::fromStdString(row[1]));
        if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback()) continue;
        // The text returned is QHostAddress's rendering of the address, not the word as written.
        return address.toString().toStdString();
    }
    return std::nullopt;
}

NetworkProbeResult ProbeNetwork(const NetworkProbeFiles& files) {
    NetworkProbeResult result;
    // Without a default gateway, the neighbour table is not read and gatewayMac stays empty.
    if (const auto gateway = DefaultGatewayFromRoutes(ReadFile(files.routes)))
        result.gatewayMac = GatewayMacFromNeighbours(ReadFile(files.neighbours), *gateway);
    result.dnsServer = DnsServerFromResolvConf(ReadFile(files.resolvConf));
    if (!result.dnsServer)
        result.dnsServer = DnsServerFromResolvConf(ReadFile(files.upstreamResolvConf));
    return result;
}

}  // namespace cardlink
