// The relay login on loopback: a login with any user, password and bound
// card, then datagrams of any length and content from the relay and from
// strangers (another port of the relay's address, the relay's port on another
// address), then a last answer of the relay's. Properties: a login too long
// for the relay is refused with nothing sent, else the relay gets exactly
// "user:password:card" in GBK; every login empties the screen's relay fields;
// only the relay's own datagrams are answers, each read as at most 100 bytes,
// one outcome per answer at least 9 bytes long, in order, with the status,
// address and port the answer carries; only a success fills the card's
// endpoint, and a later failure leaves it as it was.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "../support/qt_app.h"
#include "core/screen_records.h"
#include "fuzz_check.h"
#include "link/relay_login.h"
#include "scripted_card.h"

namespace {

using fuzzcheck::Check;
using namespace cardlink;

// A socket bound on loopback: the relay, or a stranger.
class Peer {
  public:
    Peer(const char* address, uint16_t port) : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        ::inet_pton(AF_INET, address, &at.sin_addr);
        bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0;
        socklen_t size = sizeof at;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size);
        port_ = ntohs(at.sin_port);
        const timeval limit{10, 0};  // against a hang only
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    ~Peer() { ::close(fd_); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool Bound() const { return bound_; }
    uint16_t Port() const { return port_; }
    void SendTo(uint16_t port, const std::vector<uint8_t>& bytes) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        Check(::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                       sizeof to) == static_cast<ssize_t>(bytes.size()));
    }
    std::string Receive() const {
        std::vector<char> buffer(2048);
        const ssize_t got = ::recv(fd_, buffer.data(), buffer.size(), 0);
        Check(got >= 0);
        return std::string(buffer.data(), static_cast<size_t>(got));
    }
    void Drain() const {
        char byte;
        while (::recv(fd_, &byte, 1, MSG_DONTWAIT) >= 0) {
        }
    }

  private:
    int fd_;
    bool bound_ = false;
    uint16_t port_ = 0;
};

struct Loopback {
    Loopback() { testsupport::EnsureQtApp<QCoreApplication>(); }
    core::Scrn screen;
    std::unique_ptr<RelayLogin> login =
        RelayLogin::Open([this] { return &screen; }, {"127.0.0.1", 0});
    Peer relay{"127.0.0.1", 0};
    Peer otherPort{"127.0.0.1", 0};
    Peer otherAddress{"127.0.0.2", relay.Port()};
    std::deque<RelayOutcome> outcomes;
};

Loopback& Peers() {
    static Loopback peers;
    return peers;
}

std::string Text(scriptedcard::Script& script) {
    static const char* const kPieces[] = {"a", "Z", "9", ":", "用户", "密码", " ", "é"};
    std::string text;
    for (int n = script.Byte() % 24; n > 0; --n) text += kPieces[script.Byte() % 8];
    return text;
}

// The relay's last answer, that ends the wait for the rest.
const std::vector<uint8_t> kLastAnswer{'0', 'k', 10, 1, 2, 3, 0, 0x34, 0x12};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Loopback& peers = Peers();
    Check(peers.login != nullptr && peers.relay.Bound() && peers.otherPort.Bound());
    scriptedcard::Script script(data, size);
    core::Scrn& screen = peers.screen;
    screen.USER = Text(script);
    screen.USER_MM = Text(script);
    screen.BD = Text(script);
    screen.cardPublicAddress = "stale";
    screen.cardPublicPort = "1";
    screen.relayServerIp = "stale";
    // What the relay's answers should come to, in order.
    std::deque<RelayOutcome> expected;
    std::pair<std::string, std::string> endpoint;  // as the answers so far left it
    peers.login->SetOutcomeHook([&](const RelayOutcome& outcome) {
        Check(!expected.empty());
        const RelayOutcome& want = expected.front();
        Check(outcome.ok == want.ok && outcome.message == want.message);
        Check(outcome.cardAddress == want.cardAddress && outcome.cardPort == want.cardPort);
        if (outcome.ok) endpoint = {want.cardAddress, std::to_string(want.cardPort)};
        Check(screen.cardPublicAddress == endpoint.first);
        Check(screen.cardPublicPort == endpoint.second);
        expected.pop_front();
    });

    const auto refusal = peers.login->Login({"127.0.0.1", peers.relay.Port()});
    Check(screen.cardPublicAddress.empty() && screen.cardPublicPort.empty());
    const std::string datagram = RelayLoginDatagram(screen.USER, screen.USER_MM, screen.BD);
    if (refusal) {
        Check(datagram.size() > kRelayDatagramLimit && refusal->message == kRelayLoginTooLong);
        Check(screen.relayServerIp.empty());
        return 0;
    }
    Check(datagram.size() <= kRelayDatagramLimit);
    Check(screen.relayServerIp == "127.0.0.1");
    Check(peers.relay.Receive() == datagram);

    for (int step = 0; step < 32 && !script.Empty(); ++step) {
        const uint8_t op = script.Byte();
        std::vector<uint8_t> bytes(op % 128);
        script.Fill(bytes);
        const Peer& from = (op & 0x80) == 0         ? peers.relay
                           : peers.otherAddress.Bound() && (script.Byte() & 1)
                               ? peers.otherAddress
                               : peers.otherPort;
        from.SendTo(peers.login->LocalPort(), bytes);
        if (&from != &peers.relay) continue;
        bytes.resize(std::min(bytes.size(), kRelayDatagramLimit));
        if (const auto answer = ParseRelayAnswer(bytes))
            expected.push_back({answer->status == RelayStatus::Success,
                                RelayAnswerMessage(answer->status), answer->cardAddress,
                                answer->cardPort});
    }
    peers.relay.SendTo(peers.login->LocalPort(), kLastAnswer);
    expected.push_back({true, kRelayLoginSucceeded, "10.1.2.3", 0x1234});
    QElapsedTimer waited;
    waited.start();
    // Loopback hands each datagram over at once; the bound is against a hang.
    while (!expected.empty() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    Check(expected.empty());
    Check(screen.cardPublicAddress == "10.1.2.3" && screen.cardPublicPort == "4660");
    peers.login->SetOutcomeHook({});
    return 0;
}
