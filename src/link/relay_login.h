#pragma once
// The relay login of a "KNW" link: the program tells the relay server the
// user, password and bound card, and the relay answers with the card's public
// address and port, which the senders then use as the card's endpoint.
//
// Each login empties the screen's relayServerIp, cardPublicAddress and
// cardPublicPort; a successful answer from the relay's own address and port
// fills the last two. The password and the datagram are never logged.

#include <QHostAddress>
#include <QList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/result.h"
#include "core/screen_records.h"
#include "link/relay_answer.h"
#include "link/udp_link.h"

class QObject;
class QUdpSocket;

namespace cardlink {

struct RelayServer {
    std::string host;  // a dotted address or a name
    uint16_t port = kRelayServerPort;
};

// The program's relay: host from vorlenta.ini ([link] relay_host, empty when
// unset), port 8453 unless the setting says "host:port".
RelayServer RelayServerSetting();

// What a login came to: the answer's text and, on success, the card's endpoint.
struct RelayOutcome {
    bool ok = false;
    std::string message;
    std::string cardAddress;
    uint16_t cardPort = 0;
};

// The screen a login and its answer work on (the current screen).
using RelayScreenSource = std::function<core::Scrn*()>;

// Looks a host name up and hands its addresses (none when the name does not
// resolve) to `found`, on the thread of `context`'s event loop and never
// after `context` is gone; `found` may also run at once.
using HostResolver = std::function<void(const std::string& host, QObject* context,
                                        std::function<void(const QList<QHostAddress>&)> found)>;
// The system's resolver, run on Qt's lookup threads.
HostResolver SystemResolver();

class RelayLogin {
  public:
    // None, with the reason in *error, when the socket does not bind. The
    // program binds port 4321 on every address. A relay named by a host name
    // is looked up through `resolver`.
    static std::unique_ptr<RelayLogin> Open(RelayScreenSource screen,
                                            const UdpEndpoint& bind = {"0.0.0.0", kRelayLocalPort},
                                            std::string* error = nullptr,
                                            HostResolver resolver = SystemResolver());
    ~RelayLogin();
    RelayLogin(const RelayLogin&) = delete;
    RelayLogin& operator=(const RelayLogin&) = delete;

    // Empties the screen's relay fields and sends the login: at once to a
    // dotted address, after the resolver's lookup for a name. A refusal (no
    // host, too long, no screen) comes back here and nothing is sent; a failed
    // lookup and each answer come through the outcome hook.
    std::optional<RelayOutcome> Login(const RelayServer& server);

    void SetOutcomeHook(std::function<void(const RelayOutcome&)> hook) { hook_ = std::move(hook); }
    uint16_t LocalPort() const;

  private:
    RelayLogin(std::unique_ptr<QUdpSocket> socket, RelayScreenSource screen, HostResolver resolver);
    void SendTo(const QHostAddress& server, const std::string& datagram);
    void ReadAnswers();
    void Take(const RelayAnswer& answer);
    void Report(const RelayOutcome& outcome) const;

    std::unique_ptr<QUdpSocket> socket_;
    RelayScreenSource screen_;
    HostResolver resolver_;
    std::function<void(const RelayOutcome&)> hook_;
    uint16_t serverPort_ = kRelayServerPort;
    int generation_ = 0;  // a lookup finishing after a newer login is dropped
};

// How a sender waits for the relay's answer: it tests the screen's card
// address up to `attempts` times, `step` apart; `pause` keeps the event loop
// running meanwhile (tests inject their own).
struct RelayWait {
    int attempts = 100;
    std::chrono::milliseconds step{500};
    std::function<void(std::chrono::milliseconds)> pause;
    // True once the relay answered without a card (offline, refused): the
    // wait ends there instead of running out.
    std::function<bool()> answeredWithoutCard;
};

// True once cardPublicAddress is filled; false when the tests ran out.
bool WaitForRelayCard(const core::Scrn& screen, const RelayWait& wait = {});

// A sender's way to the relay's answer for a "KNW" screen.
struct RelayReach {
    // Starts the login and returns a refusal, if any; the answer fills the
    // screen's cardPublicAddress. When empty a login of its own goes to
    // `server`.
    std::function<std::optional<RelayOutcome>(core::Scrn&)> login;
    // The relay's answer to that login once it came (none before); a failed
    // answer ends the wait with its text.
    std::function<std::optional<RelayOutcome>()> answer;
    RelayWait wait;
    std::optional<RelayServer> server;    // RelayServerSetting() when none
    std::function<bool()> stopRequested;  // ends the wait early when given
};

// Runs the login and waits for the relay to name the card: done once the
// screen's cardPublicAddress is filled, else fails with the message that ends
// the sender (the login's refusal, the relay's failed answer, or "通讯超时!"
// once the wait ran out). A stop ends the wait like a wait that ran out.
core::Result<void> ReachThroughRelay(core::Scrn& screen, const RelayReach& reach);

// Sleeps for `duration` while the calling thread's event loop runs.
void PauseWithEvents(std::chrono::milliseconds duration);

// While a sender waits for the relay, the timers of group control and the
// unattended mode skip their tick rather than start another exchange.
bool RelayWaitInProgress();

}  // namespace cardlink
