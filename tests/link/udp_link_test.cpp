// The UDP link against the simulated card on loopback.
#include "link/udp_link.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QUdpSocket>
#include <thread>

#include "../support/scoped_udp_bind.h"
#include "cardsim/card_simulator.h"
#include "cardsim/udp_card_server.h"
#include "link/exchange.h"
#include "platform/gbk.h"

namespace cardlink {
namespace {

using namespace std::chrono_literals;

// Each test gets a fresh simulated card served on a loopback port the system picks, plus a link on
// its own system-picked port aimed at that server. The card is declared before the server, so it
// is built first and exists when the server is constructed from it.
class UdpLoopback : public testing::Test {
  protected:
    void SetUp() override {
        // The ASSERT ends SetUp, and with it the test, when the server could not bind; its error
        // text is printed.
        ASSERT_TRUE(server.Running()) << server.Error();
        std::string error;
        // Port 0 lets the system pick the link's port; on failure, Open leaves the reason in
        // `error`.
        link = UdpLink::Open({"127.0.0.1", 0}, &error);
        ASSERT_TRUE(link) << error;
        // Replies are taken only from this address and port, as AnAnswerFromAnotherPortIsRefused
        // checks.
        link->SetCard({"127.0.0.1", server.Port()});
    }

    // Puts `code` into the shared frame and sends it, taking the first reply whose kind is in
    // `expected`. Each try waits up to 1000 ms, with at most `sends` tries (three by default).
    ExchangeResult Exchange(Command code, std::initializer_list<Reply> expected, int sends = 3) {
        frame.SetCommand(code);
        return SendUntilReply(*link, frame.ForCommand(), std::vector<Reply>(expected),
                              PollPolicy::Timed(1000ms), sends);
    }

    // Yields an empty string when there is no reply or the reply is too short for `bytes` text
    // bytes. Otherwise it decodes `bytes` GBK bytes from byte 44. GBK takes two bytes per Chinese
    // character, so "连接成功" is 8 bytes.
    std::string ReplyText(const ExchangeResult& result, size_t bytes) {
        if (!result.reply || result.reply->bytes.size() < kReplyTextOffset + bytes) return {};
        const auto* text = reinterpret_cast<const char*>(result.reply->bytes.data()) + 44;
        return platform::FromGbk(std::string_view(text, bytes));
    }

    cardsim::CardSimulator card;
    // Bound to loopback on a system-picked port, which the fixture reads back through
    // server.Port().
    cardsim::UdpCardServer server{card, "127.0.0.1", 0};
    std::unique_ptr<UdpLink> link;
    // One frame serves every exchange in a test; each SetCommand overwrites the previous code.
    CommandFrame frame;
};

TEST_F(UdpLoopback, ConnectAndEndGetTheirTexts) {
    const ExchangeResult connect = Exchange(Command::Connect, {Reply::Connected});
    ASSERT_TRUE(connect.accepted);
    EXPECT_EQ(ReplyText(connect, 8), "连接成功");
    // The reply records the sender it came from, which must be the card address given to SetCard.
    EXPECT_EQ(connect.reply->from.address, "127.0.0.1");
    EXPECT_EQ(connect.reply->from.port, server.Port());

    const ExchangeResult end = Exchange(Command::Disconnect, {Reply::Disconnected});
    ASSERT_TRUE(end.accepted);
    EXPECT_EQ(ReplyText(end, 8), "已经断开");
    // Each command went out as a 50-byte datagram whose first byte is its code.
    const auto received = card.Received();
    ASSERT_EQ(received.size(), 2u);
    // The card's record holds kUdpOffset bytes ahead of the 50-byte command, so the command's
    // first byte sits at index 42.
    EXPECT_EQ(received[0].size(), kUdpOffset + 50);
    EXPECT_EQ(received[0][42], 0x01);
    EXPECT_EQ(received[1][42], 0x02);
}

// The predicate accepts the reply only if it carries the password "888888", the one the transfer
// plans in these tests also use for the simulated card.
TEST_F(UdpLoopback, PasswordQueryAnswersWithTheCardsPassword) {
    frame.SetCommand(Command::PasswordQuery);
    const ExchangeResult r = SendUntil(
        *link, frame.ForCommand(), PollPolicy::Timed(1000ms), 3,
        [&](std::span<const uint8_t> bytes) { return PasswordReplyMatches(bytes, "888888"); });
    EXPECT_TRUE(r.accepted);
}

TEST_F(UdpLoopback, AnAnswerFromAnotherPortIsRefused) {
    // The card's first answer leaves from another port. With one send the exchange fails, and the
    // drop is counted. The next exchange succeeds, so the fault covers a single answer.
    card.SetFaults({.foreignSender = 1});
    const ExchangeResult first = Exchange(Command::Connect, {Reply::Connected}, 1);
    EXPECT_FALSE(first.accepted);
    EXPECT_EQ(link->Counters().foreignDropped, 1);
    EXPECT_TRUE(Exchange(Command::Connect, {Reply::Connected}, 1).accepted);
}

TEST_F(UdpLoopback, AStrayDatagramDoesNotEndTheWaitForTheCard) {
    // The card holds its answer; meanwhile another sender's datagram arrives.
    // It is dropped and the wait goes on for the card, which answers then.
    card.SetFaults({.held = 1});
    // The port is read before the thread starts, so the thread only touches the card and its own
    // socket.
    const uint16_t linkPort = link->LocalPort();
    // The stray datagram is written only after the card is holding its answer, and only then is
    // the answer released. This ensures the stray arrives while the link is still waiting.
    std::thread stray([this, linkPort] {
        ASSERT_TRUE(card.AwaitHolding(1));
        QUdpSocket other;
        const QByteArray bytes = QByteArray::fromHex("0101000000000000");
        other.writeDatagram(bytes, QHostAddress::LocalHost, linkPort);
        card.Release();
    });
    frame.SetCommand(Command::Connect);
    // A single send with a 60 s limit: only the card's answer can end this wait in time.
    const ExchangeResult r = SendUntilReply(*link, frame.ForCommand(), std::array{Reply::Connected},
                                            PollPolicy::Timed(60s), 1);
    stray.join();
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(link->Counters().foreignDropped, 1);
    // The dropped stray does not count as a read, so exactly one read is counted, for the card's
    // answer.
    EXPECT_EQ(link->Counters().reads, 1);
}

TEST_F(UdpLoopback, ALateAnswerIsDrainedBeforeTheNextTry) {
    // The card holds its answer until the first try gave up.
    card.SetFaults({.held = 1});
    frame.SetCommand(Command::Connect);
    // 20 ms is far too short for a held answer, so this one try gives up.
    const ExchangeResult first = SendUntilReply(
        *link, frame.ForCommand(), std::array{Reply::Connected}, PollPolicy::Timed(20ms), 1);
    EXPECT_FALSE(first.accepted);
    card.Release();
    ASSERT_TRUE(link->WaitReadable(60s)) << "the late answer arrives";
    // The late answer waits on the socket; the card says nothing more.
    card.SetFaults({.silent = 1});
    // The card stays silent, so the only datagram is the late answer to the first try. Because the
    // second exchange fails and `drained` is 1, that answer was thrown away before sending, not
    // taken as this reply.
    const ExchangeResult second = SendUntilReply(
        *link, frame.ForCommand(), std::array{Reply::Connected}, PollPolicy::Timed(50ms), 1);
    EXPECT_FALSE(second.accepted);
    EXPECT_EQ(link->Counters().drained, 1);
}

TEST_F(UdpLoopback, AWholeFrameCommandGoesOutAsTheFrameFromByte42On) {
    const uint8_t clock[] = {0x1C, 0x04, 0x15, 0x0A, 0x05, 0x0C, 0x1A};
    // The seven clock bytes go at the start of the payload; SetClock then sends the whole
    // 1032-byte frame.
    std::copy(std::begin(clock), std::end(clock), frame.Payload().begin());
    ASSERT_TRUE(Exchange(Command::SetClock, {Reply::ClockChecked}, 1).accepted);
    EXPECT_EQ(card.Received().back().size(), kUdpOffset + 1032);
    EXPECT_EQ(card.Clock(), (std::array<uint8_t, 7>{0x1C, 0x04, 0x15, 0x0A, 0x05, 0x0C, 0x1A}));
}

TEST_F(UdpLoopback, ABlockGoesOutAsA1032ByteDatagram) {
    // The card is put into sync mode before a block is written to it.
    ASSERT_TRUE(Exchange(Command::SyncMode, {Reply::SyncMode}).accepted);
    frame.SetCommand(Command::WriteBlock, 0, 0, 1024);
    const ExchangeResult r =
        SendUntilReply(*link, BlockToSend(frame.Bytes().first(kFullFrameSize)),
                       std::array{Reply::SramWritten}, PollPolicy::Timed(1000ms), 1);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(card.Received().back().size(), kUdpOffset + 1032);
}

// A clock the test moves by hand; its waits wait in real time.
class HandClock final : public platform::WaitClock {
  public:
    TimePoint Now() const override { return now; }
    void Sleep(Duration) override {}
    // Rounds the span up to whole milliseconds and hands it to the wait, so the link really blocks
    // even though Now only moves by hand.
    bool WaitFor(Duration span, const EventWait& wait) override {
        return wait(std::chrono::ceil<std::chrono::milliseconds>(span));
    }
    // Starts at the clock's epoch and moves only when the test adds to it.
    TimePoint now{};
};

// A card that answered within kQuickReply of its request is polled for its
// next answer; one that took longer is waited for asleep, until it is quick
// again. The answers are there before each read, so only the card's speed on
// the link's clock decides.
TEST_F(UdpLoopback, OnlyACardThatAnsweredQuicklyIsPolledForItsNextAnswer) {
    HandClock clock;
    link->SetClock(clock);
    frame.SetCommand(Command::Connect);
    // The link waits in real time until the answer is on the socket. Only then does the hand clock
    // move by `answerTook`. So, to the link, the answer seems to have taken exactly that long.
    const auto exchange = [&](std::chrono::microseconds answerTook) {
        ASSERT_TRUE(link->Send(frame.ForCommand()));
        ASSERT_TRUE(link->WaitReadable(std::chrono::seconds(30)));
        clock.now += answerTook;
        const auto reply = link->Receive(PollPolicy::Timed(1000ms));
        ASSERT_TRUE(reply && ReplyMatches(reply->bytes, Reply::Connected));
    };
    struct Step {
        std::chrono::microseconds answerTook;
        long polledSoFar;
    };
    // An answer that took exactly kQuickReply still counts as quick, since the next step is
    // polled. One microsecond more makes the card slow, so the step after it is not polled.
    const Step steps[] = {
        {0us, 0},                // nothing known of the card yet
        {kQuickReply, 1},        // quick last time: polled
        {kQuickReply + 1us, 2},  // still polled; slow this time
        {0us, 2},                // waited for asleep; quick again
        {0us, 3},
    };
    for (const Step& step : steps) {
        exchange(step.answerTook);
        EXPECT_EQ(link->Counters().quickReplies, step.polledSoFar)
            << "after an answer that took " << step.answerTook.count() << " us";
    }
    // One read per exchange, whether it was polled or waited for asleep.
    EXPECT_EQ(link->Counters().reads, 5);
}

TEST(UdpLink, AnEmptyDatagramFromTheCardIsNoReply) {
    QUdpSocket card;
    ASSERT_TRUE(card.bind(QHostAddress::LocalHost, 0));
    std::string error;
    const auto link = UdpLink::Open({"127.0.0.1", 0}, &error);
    ASSERT_TRUE(link) << error;
    link->SetCard({"127.0.0.1", card.localPort()});
    // An empty datagram from the card's own port yields no reply within 100 ms and is not counted
    // as foreign.
    card.writeDatagram(QByteArray(), QHostAddress::LocalHost, link->LocalPort());
    EXPECT_FALSE(link->Receive(PollPolicy::Timed(100ms)).has_value());
    EXPECT_EQ(link->Counters().foreignDropped, 0);

    const QByteArray reply =
        QByteArray::fromHex("0101") + QByteArray::fromStdString(platform::ToGbk("连接成功"));
    card.writeDatagram(reply, QHostAddress::LocalHost, link->LocalPort());
    const auto frame = link->Receive(PollPolicy::Timed(1000ms));
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->bytes.size(), kUdpOffset + 10);
    EXPECT_TRUE(ReplyMatches(frame->bytes, Reply::Connected));
}

TEST(UdpBindSetting, DefaultsToTheCardPortAndCanBeChanged) {
    EXPECT_EQ(UdpBindSetting().port, kCardUdpPort);
    // The scoped setting replaces the bind address only while `bind` lives.
    const testsupport::ScopedUdpBindSetting bind({"127.0.0.1", 0});
    EXPECT_EQ(UdpBindSetting().address, "127.0.0.1");
}

}  // namespace
}  // namespace cardlink
