// Fuzz target of the 查找 probe's readers: the input, cut at its first two
// NULs, is a routing table, a neighbour table and a resolver configuration.
// What they find was in them: a gateway is a dotted IPv4 address of a
// default route's line, on that line's device; a MAC is a complete one of the
// neighbour table, in upper case; a DNS server is a dotted IPv4 address, not
// a loopback one, of a "nameserver" line. Read from files, the same texts
// give the same answers.
#include <QHostAddress>
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_files.h"
#include "link/network_probe.h"

namespace {

using fuzzcheck::Check;

// The lines of a table, each as its words: runs of anything but the blanks
// the C locale knows (space, tab, CR, vertical tab, form feed).
std::vector<std::vector<std::string>> Lines(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\v\f";
    std::vector<std::vector<std::string>> lines(1);
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '\n') {
            lines.emplace_back();
            ++at;
        } else if (kBlanks.find(text[at]) != std::string_view::npos) {
            ++at;
        } else {
            const size_t end = std::min(text.find_first_of(" \t\r\v\f\n", at), text.size());
            lines.back().emplace_back(text.substr(at, end - at));
            at = end;
        }
    }
    return lines;
}

// The four numbers of a dotted IPv4 address in its one plain spelling.
std::optional<uint32_t> DottedQuad(const std::string& text) {
    uint32_t value = 0;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (int part = 0; part < 4; ++part) {
        if (part > 0 && (at == end || *at++ != '.')) return std::nullopt;
        unsigned number = 0;
        const auto [next, error] = std::from_chars(at, end, number);
        if (error != std::errc() || number > 255 || (next - at > 1 && *at == '0'))
            return std::nullopt;
        at = next;
        value |= number << (8 * part);  // memory order, as the routing table
    }
    if (at != end) return std::nullopt;
    return value;
}

std::optional<uint32_t> Hex(const std::string& text) {
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void CheckGateway(std::string_view routes, const cardlink::DefaultGateway& gateway) {
    const auto address = DottedQuad(gateway.address);
    Check(address.has_value() && *address != 0);
    bool found = false;
    for (const auto& words : Lines(routes))
        found = found || (words.size() >= 8 && words[0] == gateway.interface &&
                          Hex(words[1]) == 0u && Hex(words[2]) == address && Hex(words[7]) == 0u);
    Check(found);
}

void CheckMac(std::string_view neighbours, const cardlink::DefaultGateway& gateway,
              const std::string& mac) {
    Check(mac.size() == 17);
    for (size_t i = 0; i < mac.size(); ++i) {
        const char c = mac[i];
        Check(i % 3 == 2 ? c == ':' : (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
    }
    Check(mac != "00:00:00:00:00:00");
    bool found = false;
    for (const auto& words : Lines(neighbours)) {
        if (words.size() < 6 || words[0] != gateway.address || words[5] != gateway.interface)
            continue;
        const QString upper = QString::fromStdString(words[3]).toUpper();
        found = found || upper.toStdString() == mac;
    }
    Check(found);
}

void CheckDns(std::string_view resolvConf, const std::string& server) {
    const auto address = DottedQuad(server);
    Check(address.has_value() && (*address & 0xFF) != 127);
    bool found = false;
    for (const auto& words : Lines(resolvConf))
        found = found || (words.size() >= 2 && words[0] == "nameserver" &&
                          QHostAddress(QString::fromStdString(words[1])) ==
                              QHostAddress(QString::fromStdString(server)));
    Check(found);
}

// The input's next part, up to a NUL or its end.
std::string_view NextPart(std::string_view& rest) {
    const size_t nul = rest.find('\0');
    const std::string_view part = rest.substr(0, nul);
    rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest = fuzzfiles::Bytes(data, size);
    const std::string_view routes = NextPart(rest);
    const std::string_view neighbours = NextPart(rest);
    const std::string_view resolvConf = rest;

    const auto gateway = cardlink::DefaultGatewayFromRoutes(routes);
    if (gateway) CheckGateway(routes, *gateway);
    // The neighbour table is searched for a found gateway, else for the
    // address and device of its own first line, so it is read either way.
    std::optional<cardlink::DefaultGateway> sought = gateway;
    if (!sought) {
        const auto lines = Lines(neighbours);
        if (!lines.empty() && lines[0].size() >= 6) sought = {lines[0][0], lines[0][5]};
    }
    std::optional<std::string> mac;
    if (sought) mac = cardlink::GatewayMacFromNeighbours(neighbours, *sought);
    if (mac) CheckMac(neighbours, *sought, *mac);
    const auto dns = cardlink::DnsServerFromResolvConf(resolvConf);
    if (dns) CheckDns(resolvConf, *dns);

    cardlink::NetworkProbeFiles files;
    files.routes = fuzzfiles::WriteFile("route", routes);
    files.neighbours = fuzzfiles::WriteFile("arp", neighbours);
    files.resolvConf = fuzzfiles::WriteFile("resolv.conf", resolvConf);
    files.upstreamResolvConf = fuzzfiles::Folder() / "no-such-file";
    const cardlink::NetworkProbeResult probed = cardlink::ProbeNetwork(files);
    Check(probed.gatewayMac == (gateway ? mac : std::nullopt));
    Check(probed.dnsServer == dns);
    return 0;
}
