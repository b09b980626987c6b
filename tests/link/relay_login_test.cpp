// The relay login: its datagram, the answer table, and a login against a fake
// relay server on loopback.
#include "link/relay_login.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <map>
#include <vector>

#include "../support/qt_app.h"
#include "platform/gbk.h"

namespace cardlink {
namespace {

using namespace std::chrono_literals;

// Empty fields still keep both colons, and non-ASCII names go out as GBK bytes.
TEST(RelayLoginDatagram, IsUserPasswordAndCardJoinedByColonsInGbk) {
    struct Case {
        std::string user, password, card, expected;
    };
    const std::vector<Case> cases = {
        {"u", "p", "00:11:22:33:44:55", "u:p:00:11:22:33:44:55"},
        {"", "", "00:11:22:33:44:55", "::00:11:22:33:44:55"},
        {"用户", "", "", platform::ToGbk("用户") + "::"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RelayLoginDatagram(c.user, c.password, c.card), c.expected) << c.expected;
    }
    // Lengths in bytes: 1+1+1+1+17 = 21, and 0+1+0+1+17 = 19. The two GBK characters take 4 bytes
    // plus two colons, which gives 6.
    EXPECT_EQ(RelayLoginDatagram("u", "p", "00:11:22:33:44:55").size(), 21u);
    EXPECT_EQ(RelayLoginDatagram("", "", "00:11:22:33:44:55").size(), 19u);
    EXPECT_EQ(RelayLoginDatagram("用户", "", "").size(), 6u);
}

// The expected values show the layout: two status bytes, then bytes 2–5 as the address
// 192.168.1.10. Byte 6 is ignored. Bytes 7–8 are a low-first port, 0x90 + 0x1F·256 = 8080.
std::vector<uint8_t> Answer(uint8_t b0, uint8_t b1) {
    return {b0, b1, 0xC0, 0xA8, 0x01, 0x0A, 0x77, 0x90, 0x1F};
}

TEST(RelayAnswer, StatusBytesAddressAndPort) {
    struct Case {
        std::vector<uint8_t> bytes;
        RelayStatus status;
        std::string address;
        uint16_t port;
    };
    // The cases show that a '0' first byte or a 'k' second byte is enough for Success, even with
    // 'n' first. "er" means bad credentials, and other pairs mean the card is offline. Refusals
    // carry no address or port.
    const std::vector<Case> cases = {
        {Answer('x', 'k'), RelayStatus::Success, "192.168.1.10", 8080},
        {Answer('0', 'x'), RelayStatus::Success, "192.168.1.10", 8080},
        {Answer('0', '0'), RelayStatus::Success, "192.168.1.10", 8080},
        {Answer('n', 'x'), RelayStatus::CardOffline, "", 0},
        {Answer('x', '0'), RelayStatus::CardOffline, "", 0},
        {Answer('n', 'k'), RelayStatus::Success, "192.168.1.10", 8080},
        {Answer('e', 'r'), RelayStatus::BadCredentials, "", 0},
        {{'x', 'k', 0, 0, 0, 0, 0, 0x01, 0x00}, RelayStatus::Success, "0.0.0.0", 1},
    };
    for (const Case& c : cases) {
        const auto answer = ParseRelayAnswer(c.bytes);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status) << c.bytes[0] << c.bytes[1];
        EXPECT_EQ(answer->cardAddress, c.address);
        EXPECT_EQ(answer->cardPort, c.port);
    }
    EXPECT_EQ(std::string(RelayAnswerMessage(RelayStatus::Success)), "登陆成功!");
    EXPECT_EQ(std::string(RelayAnswerMessage(RelayStatus::CardOffline)),
              "控制卡不在线,请确认控制卡网络参数是否正确!");
    EXPECT_EQ(std::string(RelayAnswerMessage(RelayStatus::BadCredentials)), "用户名或密码错误!");
}

// Eight bytes, one short of the nine the layout needs, give no answer at all, and so does an empty
// buffer.
TEST(RelayAnswer, ShorterThanNineBytesIsNoAnswer) {
    std::vector<uint8_t> bytes = Answer('0', 'k');
    bytes.pop_back();
    EXPECT_FALSE(ParseRelayAnswer(bytes));
    EXPECT_FALSE(ParseRelayAnswer({}));
}

// A relay server on loopback and a login bound to a free loopback port.
class RelayLoopback : public testing::Test {
  protected:
    void SetUp() override {
        // Port 0 lets the system pick a free loopback port for both the relay and the stranger
        // socket.
        ASSERT_TRUE(relay.bind(QHostAddress::LocalHost, 0));
        ASSERT_TRUE(stranger.bind(QHostAddress::LocalHost, 0));
        screen.USER = "operator";
        screen.USER_MM = kPassword;
        screen.BD = "00:11:22:33:44:55";
        std::string error;
        // Names go to the test's own resolver: no lookup leaves the process.
        login = RelayLogin::Open(
            [this] { return &screen; }, {"127.0.0.1", 0}, &error,
            [this](const std::string& host, QObject*,
                   std::function<void(const QList<QHostAddress>&)> found) {
                lookups.push_back(host);
                const auto known = names.find(host);
                found(known == names.end() ? QList<QHostAddress>{} : known->second);
            });
        ASSERT_TRUE(login) << error;
        // Each outcome the login reports is collected for the tests to check.
        login->SetOutcomeHook([this](const RelayOutcome& o) { outcomes.push_back(o); });
    }

    RelayServer Server() const { return {"127.0.0.1", relay.localPort()}; }

    // The datagram the relay received, empty when none came (the default
    // wait is a bound against a hang only: a datagram ends it).
    QByteArray Received(int waitMs = 60000) {
        // Data already queued is returned without waiting.
        if (!relay.hasPendingDatagrams() && !relay.waitForReadyRead(waitMs)) return {};
        const QNetworkDatagram d = relay.receiveDatagram();
        // The sender's port is kept so a test can check that the login sends from its own bound
        // port.
        from = d.senderPort();
        return d.data();
    }

    void SendFrom(QUdpSocket& socket, const std::vector<uint8_t>& bytes) {
        socket.writeDatagram(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qint64>(bytes.size()), QHostAddress::LocalHost,
                             login->LocalPort());
    }

    // Runs the event loop until `count` outcomes arrived or `bound` passed:
    // a bound against a hang where an outcome is awaited, the time given to
    // an outcome that must not come otherwise.
    void Settle(size_t count, std::chrono::milliseconds bound = 60s) {
        // The loop runs Qt events in 10 ms pauses, because answers reach the login only through
        // the event loop.
        QElapsedTimer clock;
        clock.start();
        while (outcomes.size() < count && clock.elapsed() < bound.count()) PauseWithEvents(10ms);
    }

    // The password is a named constant, so the logging test can search every log line for it.
    static constexpr char kPassword[] = "s3cret-Pw";
    // The event loop the answers and lookups come through, before any socket.
    struct QtReady {
        // Members start in declaration order, and qtReady comes before the sockets, so the
        // application exists before any socket is made.
        QtReady() { testsupport::EnsureQtApp<QCoreApplication>(); }
    } qtReady;
    QUdpSocket relay;
    QUdpSocket stranger;
    core::Scrn screen;
    std::unique_ptr<RelayLogin> login;
    std::vector<RelayOutcome> outcomes;
    uint16_t from = 0;
    // The resolver answers at once: these names resolve, every other fails.
    std::map<std::string, QList<QHostAddress>> names;
    std::vector<std::string> lookups;
};

TEST_F(RelayLoopback, SuccessfulAnswerFillsTheCardsEndpoint) {
    // A falsy result means the datagram was sent with no refusal. The relay address is recorded as
    // text on the screen.
    EXPECT_FALSE(login->Login(Server()));
    EXPECT_EQ(Received(), QByteArray("operator:s3cret-Pw:00:11:22:33:44:55"));
    // The login sends from the port it is bound to, so answers to that port can be matched to it.
    EXPECT_EQ(from, login->LocalPort());
    EXPECT_EQ(screen.relayServerIp, "127.0.0.1");

    SendFrom(relay, Answer('x', 'k'));
    Settle(1);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].ok);
    EXPECT_EQ(outcomes[0].message, "登陆成功!");
    EXPECT_EQ(screen.cardPublicAddress, "192.168.1.10");
    // The port is stored as decimal text.
    EXPECT_EQ(screen.cardPublicPort, "8080");

    // A new login empties what the last one found, before any answer.
    EXPECT_FALSE(login->Login(Server()));
    EXPECT_TRUE(screen.cardPublicAddress.empty());
    EXPECT_TRUE(screen.cardPublicPort.empty());
}

// Each pass clears outcomes and logs in again before its answer, so each answer is judged against
// a fresh login.
TEST_F(RelayLoopback, RefusalsLeaveTheFieldsEmpty) {
    struct Case {
        std::vector<uint8_t> answer;
        std::string message;
    };
    for (const Case& c :
         std::vector<Case>{{Answer('n', 'x'), "控制卡不在线,请确认控制卡网络参数是否正确!"},
                           {Answer('e', 'r'), "用户名或密码错误!"}}) {
        outcomes.clear();
        login->Login(Server());
        ASSERT_FALSE(Received().isEmpty());
        SendFrom(relay, c.answer);
        Settle(1);
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_FALSE(outcomes[0].ok);
        EXPECT_EQ(outcomes[0].message, c.message);
        EXPECT_TRUE(screen.cardPublicAddress.empty());
        EXPECT_TRUE(screen.cardPublicPort.empty());
    }
}

TEST_F(RelayLoopback, StrayAndShortAnswersChangeNothing) {
    login->Login(Server());
    ASSERT_FALSE(Received().isEmpty());
    // The stranger shares the relay's address but not its port, so only the port tells it apart.
    SendFrom(stranger, Answer('0', 'k'));  // same address, another port
    std::vector<uint8_t> shortAnswer = Answer('0', 'k');
    shortAnswer.resize(8);
    SendFrom(relay, shortAnswer);
    // A one-second bound is given here because no outcome is expected.
    Settle(1, 1s);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(screen.cardPublicAddress.empty());

    // An answer before any login has no relay to come from.
    screen.relayServerIp.clear();
    SendFrom(relay, Answer('0', 'k'));
    Settle(1, 1s);
    EXPECT_TRUE(outcomes.empty());
}

TEST_F(RelayLoopback, NothingIsSentWithoutAHostOrWhenTheLoginIsTooLong) {
    // A refused login still clears the card fields from before.
    screen.cardPublicAddress = "10.0.0.1";
    auto refusal = login->Login({"", relay.localPort()});
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, kRelayHostMissing);
    EXPECT_TRUE(screen.cardPublicAddress.empty());

    // Adding the parts gives 90 + 9 + 17 + 2 = 118 bytes, which is over the 100 the next case
    // shows to be the limit.
    screen.USER = std::string(90, 'u');  // 90 + 9 + 17 + 2 bytes
    refusal = login->Login(Server());
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, kRelayLoginTooLong);
    // The short wait is the time given for a datagram that must not come.
    EXPECT_TRUE(Received(300).isEmpty());

    // 100 − 2 − 9 − 17 = 72 user bytes make the datagram exactly 100 bytes, and that size is still
    // sent.
    screen.USER = std::string(100 - 2 - 9 - 17, 'u');  // exactly 100 bytes go out
    EXPECT_FALSE(login->Login(Server()));
    EXPECT_EQ(Received().size(), 100);
}

TEST_F(RelayLoopback, AHostNameIsResolvedBeforeSending) {
    // An IPv6 address first: the login goes to the name's IPv4 address.
    names["relay.example"] = {QHostAddress::LocalHostIPv6, QHostAddress::LocalHost};
    EXPECT_FALSE(login->Login({"relay.example", relay.localPort()}));
    EXPECT_EQ(lookups, std::vector<std::string>{"relay.example"});
    EXPECT_EQ(Received(), QByteArray("operator:s3cret-Pw:00:11:22:33:44:55"));
    // The resolved IPv4 address, not the name, is recorded as the relay address.
    EXPECT_EQ(screen.relayServerIp, "127.0.0.1");
    // A sent login gives no outcome until an answer comes.
    EXPECT_TRUE(outcomes.empty());

    // A dotted address is never looked up.
    EXPECT_FALSE(login->Login(Server()));
    EXPECT_EQ(lookups.size(), 1u);
    EXPECT_FALSE(Received().isEmpty());
}

TEST_F(RelayLoopback, ANameThatDoesNotResolveIsSaidAndNothingIsSent) {
    names["v6-only.example"] = {QHostAddress::LocalHostIPv6};
    for (const char* host : {"no-such-host.example", "v6-only.example"}) {
        outcomes.clear();
        // The instant resolver means the failure outcome is already there when Login returns. A
        // name with only IPv6 addresses fails just like an unknown one.
        EXPECT_FALSE(login->Login({host, relay.localPort()})) << host;
        ASSERT_EQ(outcomes.size(), 1u) << host;
        EXPECT_FALSE(outcomes[0].ok);
        EXPECT_EQ(outcomes[0].message, kRelayHostUnresolved);
        EXPECT_TRUE(screen.relayServerIp.empty());
    }
    // The next datagram the relay sees is the dotted login's: the failed
    // lookups sent nothing before it.
    login->Login(Server());
    EXPECT_EQ(Received(), QByteArray("operator:s3cret-Pw:00:11:22:33:44:55"));
}

TEST_F(RelayLoopback, ThePasswordIsInNoLogLine) {
    // The handler is a captureless lambda, so it can become the plain function Qt installs, and it
    // reaches the lines through a static.
    static std::vector<QString> lines;
    lines.clear();
    const auto previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { lines.push_back(text); });
    login->Login(Server());
    Received();
    SendFrom(relay, Answer('e', 'r'));
    Settle(1);
    // The run covers a refusal answer and an unresolved host, so both of those paths are logged
    // before the search.
    login->Login({"no-such-host.example", relay.localPort()});
    Settle(2);
    // The previous handler is put back before the checks, so failure output is not captured.
    qInstallMessageHandler(previous);
    for (const QString& line : lines) EXPECT_FALSE(line.contains(kPassword)) << line.toStdString();
}

TEST(RelayWait, TestsTheAddressStepByStepUpToItsLimit) {
    core::Scrn screen;
    std::vector<std::chrono::milliseconds> pauses;
    bool busyDuringPause = false;
    // The pause hook lets the test count and time each step without sleeping. It sets the address
    // on the third pause to end the wait.
    RelayWait wait{.pause = [&](std::chrono::milliseconds step) {
        pauses.push_back(step);
        busyDuringPause = RelayWaitInProgress();
        if (pauses.size() == 3) screen.cardPublicAddress = "203.0.113.7";
    }};
    EXPECT_TRUE(WaitForRelayCard(screen, wait));
    // Three steps of 500 ms each, and the wait stops on the first check after the address appears.
    EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>(3, 500ms));
    EXPECT_TRUE(busyDuringPause);
    EXPECT_FALSE(RelayWaitInProgress());

    screen.cardPublicAddress.clear();
    pauses.clear();
    wait.pause = [&](std::chrono::milliseconds step) { pauses.push_back(step); };
    EXPECT_FALSE(WaitForRelayCard(screen, wait));
    // With no address ever set, the wait gives up after 100 steps, which is 50 s of pauses in
    // total, and then reports that it is no longer in progress.
    EXPECT_EQ(pauses.size(), 100u);
    EXPECT_FALSE(RelayWaitInProgress());
}

}  // namespace
}  // namespace cardlink
