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
#include "loopback_socket.h"
#include "scripted_card.h"

namespace {

using fuzzcheck::Check;
using fuzzcheck::LoopbackSocket;
using namespace cardlink;

struct Loopback {
    // The application first: the login's socket needs its event loop.
    bool app = (testsupport::EnsureQtApp<QCoreApplication>(), true);
    core::Scrn screen;
    std::unique_ptr<RelayLogin> login =
        RelayLogin::Open([this] { return &screen; }, {"127.0.0.1", 0});
    LoopbackSocket relay{"127.0.0.1", 0};
    LoopbackSocket otherPort{"127.0.0.1", 0};
    LoopbackSocket otherAddress{"127.0.0.2", relay.Port()};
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

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzcheck::RequireLoopback("fuzz_relay_login");
    return 0;
}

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
        const LoopbackSocket& from = (op & 0x80) == 0 ? peers.relay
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
