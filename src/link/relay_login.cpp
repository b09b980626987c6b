/*
 * Runs the relay login over a UDP socket and turns the relay's answer into the card's public
 * endpoint on the current screen. Login clears the screen's relay fields and sends the datagram at
 * once to a dotted IPv4 host, or after a resolver lookup; ReadAnswers accepts only datagrams from
 * the address SendTo stored and the server port, Take writes the endpoint and Report hands the
 * outcome to the hook. WaitForRelayCard polls cardPublicAddress while the event loop runs, and
 * ReachThroughRelay ties login, answer and wait into one result.
 */
#include "link/relay_login.h"

#include <QEventLoop>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>
#include <atomic>

#include "link/card_session.h"
#include "link/udp_link.h"
#include "platform/app_settings.h"

namespace cardlink {

namespace {

// Counts the WaitForRelayCard calls running now, across all threads; RelayWaitInProgress reads it.
std::atomic<int> waitingSenders{0};

// An IPv4-mapped IPv6 address, as a dual-stack socket may report a sender, becomes plain IPv4 so
// it compares equal to the stored dotted relay address.
QHostAddress Plain(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

// Only IPv4 results count; none when the lookup found only IPv6 addresses or nothing.
std::optional<QHostAddress> FirstIpv4(const QList<QHostAddress>& addresses) {
    for (const QHostAddress& address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) return address;
    }
    return std::nullopt;
}

RelayOutcome Refusal(const std::string& message) {
    return RelayOutcome{false, message, {}, 0};
}

}  // namespace

RelayServer RelayServerSetting() {
    RelayServer server{platform::AppSetting("link", "relay_host"), kRelayServerPort};
    // "host:port" names another port than the relay's usual one.
    const auto colon = server.host.find(':');
    // Only a single colon counts as host:port, so text with several colons, such as an IPv6
    // literal, is left whole.
    if (colon != std::string::npos && colon == server.host.rfind(':')) {
        bool ok = false;
        const unsigned port = QString::fromStdString(server.host.substr(colon + 1)).toUInt(&ok);
        if (ok && port > 0 && port <= 0xFFFF) {
            server.port = static_cast<uint16_t>(port);
            server.host.resize(colon);
        }
    }
    return server;
}

HostResolver SystemResolver() {
    return [](const std::string& host, QObject* context,
              std::function<void(const QList<QHostAddress>&)> found) {
        // Qt runs the callback on context's thread and drops it once context is destroyed, which
        // is what the HostResolver contract asks for.
        QHostInfo::lookupHost(
            QString::fromStdString(host), context,
            [found = std::move(found)](const QHostInfo& info) { found(info.addresses()); });
    };
}

std::unique_ptr<RelayLogin> RelayLogin::Open(RelayScreenSource screen, const UdpEndpoint& bind,
                                             std::string* error, HostResolver resolver) {
    auto socket = std::make_unique<QUdpSocket>();
    const QHostAddress address(QString::fromStdString(bind.address));
    // A bind address that does not parse is reported as an unknown socket error, since no bind was
    // tried.
    if (address.isNull() || !socket->bind(address, bind.port)) {
        if (error)
            *error =
                UdpBindFailure(bind.port, address.isNull() ? QAbstractSocket::UnknownSocketError
                                                           : socket->error());
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<RelayLogin>(
        new RelayLogin(std::move(socket), std::move(screen), std::move(resolver)));
}

RelayLogin::RelayLogin(std::unique_ptr<QUdpSocket> socket, RelayScreenSource screen,
                       HostResolver resolver)
    : socket_(std::move(socket)), screen_(std::move(screen)), resolver_(std::move(resolver)) {
    if (!resolver_) resolver_ = SystemResolver();
    // Answers are read on the socket's thread as they arrive; the connection's context is the
    // socket, so it ends when this object's socket is destroyed.
    QObject::connect(socket_.get(), &QUdpSocket::readyRead, socket_.get(),
                     [this] { ReadAnswers(); });
}

RelayLogin::~RelayLogin() = default;

uint16_t RelayLogin::LocalPort() const {
    return socket_->localPort();
}

std::optional<RelayOutcome> RelayLogin::Login(const RelayServer& server) {
    // Raised before any early return, so a lookup still pending for an earlier login is dropped
    // even when this login is refused.
    ++generation_;
    core::Scrn* screen = screen_ ? screen_() : nullptr;
    if (!screen) return Refusal("没有选择显示屏!");
    // Cleared before the host and length checks, so a refused login also leaves no endpoint and
    // WaitForRelayCard cannot see an old address.
    screen->relayServerIp.clear();
    screen->cardPublicAddress.clear();
    screen->cardPublicPort.clear();
    if (server.host.empty()) return Refusal(kRelayHostMissing);
    std::string datagram = RelayLoginDatagram(screen->USER, screen->USER_MM, screen->BD);
    if (datagram.size() > kRelayDatagramLimit) return Refusal(kRelayLoginTooLong);
    // Kept for SendTo and for matching the sender port of answers.
    serverPort_ = server.port;

    const QHostAddress dotted(QString::fromStdString(server.host));
    // Only a dotted IPv4 host skips the lookup; anything else goes through the resolver.
    if (!dotted.isNull() && dotted.protocol() == QAbstractSocket::IPv4Protocol) {
        SendTo(dotted, datagram);
        return std::nullopt;
    }
    // The answer comes back on this thread (the socket's), perhaps at once.
    const int generation = generation_;
    // The callback captures this and a copy of the datagram; the resolver may not run it after the
    // socket, which this object owns, is gone.
    resolver_(server.host, socket_.get(),
              [this, generation, datagram](const QList<QHostAddress>& addresses) {
                  // A newer Login started since: nothing is sent or reported for this one.
                  if (generation != generation_) return;
                  const auto address = FirstIpv4(addresses);
                  // A failed lookup reaches the caller only through the hook, since Login has
                  // already returned none.
                  if (!address) return Report(Refusal(kRelayHostUnresolved));
                  SendTo(*address, datagram);
              });
    return std::nullopt;
}

void RelayLogin::SendTo(const QHostAddress& server, const std::string& datagram) {
    // ReadAnswers compares each sender with this stored text, so no answer is taken before a send.
    if (core::Scrn* screen = screen_()) screen->relayServerIp = server.toString().toStdString();
    socket_->writeDatagram(datagram.data(), static_cast<qint64>(datagram.size()), server,
                           serverPort_);
}

void RelayLogin::ReadAnswers() {
    while (socket_->hasPendingDatagrams()) {
        // At most kRelayDatagramLimit bytes of each datagram are read; the rest of a longer one is
        // lost.
        const QNetworkDatagram datagram = socket_->receiveDatagram(kRelayDatagramLimit);
        core::Scrn* screen = screen_();
        // Datagrams are still taken off the socket when there is no screen or no send yet, so the
        // loop always empties the queue.
        if (!screen || screen->relayServerIp.empty()) continue;
        const QHostAddress server(QString::fromStdString(screen->relayServerIp));
        if (Plain(datagram.senderAddress()) != Plain(server) ||
            datagram.senderPort() != serverPort_)
            continue;  // a stray datagram on the relay's port
        const QByteArray bytes = datagram.data();
        const auto answer = ParseRelayAnswer({reinterpret_cast<const uint8_t*>(bytes.constData()),
                                              static_cast<size_t>(bytes.size())});
        // A datagram shorter than kRelayAnswerSize is dropped; each valid one reaches Take in
        // arrival order.
        if (answer) Take(*answer);
    }
}

void RelayLogin::Take(const RelayAnswer& answer) {
    RelayOutcome outcome{answer.status == RelayStatus::Success, RelayAnswerMessage(answer.status),
                         answer.cardAddress, answer.cardPort};
    core::Scrn* screen = screen_();
    if (outcome.ok && screen) {
        screen->cardPublicAddress = answer.cardAddress;
        // Stored as decimal text, e.g. port 8469 as "8469".
        screen->cardPublicPort = std::to_string(answer.cardPort);
    }
    Report(outcome);
}

void RelayLogin::Report(const RelayOutcome& outcome) const {
    // With no hook set, every outcome, failed lookups included, is discarded.
    if (hook_) hook_(outcome);
}

bool WaitForRelayCard(const core::Scrn& screen, const RelayWait& wait) {
    // The guard keeps the counter raised for the whole wait and lowers it however the function
    // leaves.
    const struct Waiting {
        Waiting() { ++waitingSenders; }
        ~Waiting() { --waitingSenders; }
    } waiting;
    // The default pause runs this thread's event loop, so readyRead and the resolver's callback
    // can fire and fill the screen during the wait.
    const auto pause = wait.pause ? wait.pause : PauseWithEvents;
    // An address filled before the loop returns true without any pause; with attempts 0 the result
    // is only this test.
    bool found = !screen.cardPublicAddress.empty();
    for (int i = 0; !found && i < wait.attempts; ++i) {
        // Tested before each pause, so a failed answer or stop ends the wait within one step; with
        // the defaults the longest wait is 100 × 500 ms = 50 s.
        if (wait.answeredWithoutCard && wait.answeredWithoutCard()) break;
        pause(wait.step);
        found = !screen.cardPublicAddress.empty();
    }
    return found;
}

core::Result<void> ReachThroughRelay(core::Scrn& screen, const RelayReach& reach) {
    // Keeps a login of this function's own alive until the wait ends; the lambdas below refer by
    // reference to ownAnswer and screen.
    std::unique_ptr<RelayLogin> own;
    std::optional<RelayOutcome> refusal;
    std::optional<RelayOutcome> ownAnswer;
    auto answer = reach.answer;
    if (reach.login) {
        refusal = reach.login(screen);
    } else {
        std::string error;
        // Binds an ephemeral port (0) rather than 4321, and the screen source always yields the
        // given screen.
        own = RelayLogin::Open([&screen] { return &screen; }, {"0.0.0.0", 0}, &error);
        if (!own) return core::Failure{error};
        own->SetOutcomeHook([&ownAnswer](const RelayOutcome& outcome) { ownAnswer = outcome; });
        // Replaces any reach.answer with the hook's latest outcome.
        answer = [&ownAnswer] { return ownAnswer; };
        refusal = own->Login(reach.server ? *reach.server : RelayServerSetting());
    }
    if (refusal) return core::Failure{refusal->message};
    // Only a failed answer counts here; success is seen through cardPublicAddress instead.
    const auto failed = [&answer]() -> std::optional<RelayOutcome> {
        auto outcome = answer ? answer() : std::nullopt;
        return outcome && !outcome->ok ? outcome : std::nullopt;
    };
    RelayWait wait = reach.wait;
    // Replaces whatever answeredWithoutCard reach.wait carried.
    wait.answeredWithoutCard = [&failed, &reach] {
        return failed().has_value() || (reach.stopRequested && reach.stopRequested());
    };
    if (WaitForRelayCard(screen, wait)) return core::Done();
    // A failed answer gives its own text; a stop and a wait that ran out both give kTimedOut.
    if (const auto outcome = failed()) return core::Failure{outcome->message};
    return core::Failure{std::string(kTimedOut)};
}

void PauseWithEvents(std::chrono::milliseconds duration) {
    // A nested event loop: this thread's timers and socket events are handled until the
    // single-shot timer quits it.
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

bool RelayWaitInProgress() {
    return waitingSenders.load() > 0;
}

}  // namespace cardlink
