// Replies are taken only from the card asked, only when long enough, only
// with the right count in byte 43, and never from an earlier try.
#include <gtest/gtest.h>

#include "cardsim/card_simulator.h"
#include "cardsim/fake_card.h"
#include "link/exchange.h"
#include "link/fake_link.h"

namespace cardlink {
namespace {

// A simulated card is attached to one fake link, and each test sets the card's faults before
// exchanging. The fake link's counters (reads, pauses, drained, foreignDropped) add up over every
// exchange in a test, so later assertions count earlier exchanges too.
class ReplyAcceptance : public testing::Test {
  protected:
    ReplyAcceptance() {
        // The card is attached before the link is told which card to expect, and the frame is
        // addressed to that card from the link's own address.
        cardsim::AttachToFakeLink(card, fake);
        fake.ExpectCard(card.Config().mac);
        frame.SetAddresses(card.Config().mac, fake.LocalMac());
    }

    // The fixture keeps one frame, so each call sets its command first. With maxSends left at 1, a
    // single bad or missing answer makes the whole exchange fail.
    ExchangeResult Exchange(Command command, std::span<const Reply> expected, int maxSends = 1) {
        frame.SetCommand(command);
        return SendUntilReply(fake, frame.ForCommand(), expected, PollPolicy::Polled(kPolls),
                              maxSends);
    }

    ExchangeResult Connect(int maxSends = 1) {
        return Exchange(Command::Connect, kConnect, maxSends);
    }

    // This bounds the polling of each send; the late-answer test sets lateReads to kPolls + 1 so
    // the answer lands one read past this wait.
    static constexpr int kPolls = 10;
    // Both connect outcomes are listed, so a refusal still counts as the card's answer.
    static constexpr Reply kConnect[] = {Reply::Connected, Reply::ConnectRefused};
    cardsim::CardSimulator card;
    FakeLink fake;
    CommandFrame frame;
};

TEST_F(ReplyAcceptance, TheCardsOwnAnswerIsAccepted) {
    const ExchangeResult result = Connect();
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.sends, 1);
    // One read and no pause: the simulator's answer is readable at the very first read.
    EXPECT_EQ(fake.Counters().reads, 1);
    EXPECT_EQ(fake.Counters().pauses, 0);
}

TEST_F(ReplyAcceptance, RefusedConnectIsStillAnAnswer) {
    card.SetFaults({.refuseConnect = true});
    EXPECT_TRUE(Connect().accepted);
    // With only Connected expected, the same refusal is not taken.
    EXPECT_FALSE(Exchange(Command::Connect, std::array{Reply::Connected}).accepted);
}

TEST_F(ReplyAcceptance, FaultyAnswersAreRefusedAndTheNextTryIsTaken) {
    const struct {
        const char* name;
        cardsim::Faults faults;
        Command command;
        Reply expected;
    } cases[] = {
        {"another card answers", {.foreignSender = 1}, Command::Connect, Reply::Connected},
        {"answer stops inside its text", {.shortFrame = 1}, Command::Connect, Reply::Connected},
        {"another text", {.wrongText = 1}, Command::Connect, Reply::Connected},
        {"wrong count in byte 43", {.wrongLengthByte = 1}, Command::Swap, Reply::Swapped},
        {"no answer", {.silent = 1}, Command::Connect, Reply::Connected},
    };
    // Each fault is set to 1 and spoils only the first exchange. The retry may send up to three
    // times but is accepted on its first send, so no fault carries over into it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        card.SetFaults(c.faults);
        const Reply expected[] = {c.expected};
        const ExchangeResult first = Exchange(c.command, expected);
        EXPECT_FALSE(first.accepted);
        const ExchangeResult retried = Exchange(c.command, expected, 3);
        EXPECT_TRUE(retried.accepted);
        EXPECT_EQ(retried.sends, 1);
    }
    // Only the "another card answers" case counts as a dropped foreign frame; short, wrong-text,
    // wrong-count and silent answers are not counted here.
    EXPECT_EQ(fake.Counters().foreignDropped, 1);
}

TEST_F(ReplyAcceptance, ALateAnswerIsNeverTakenForTheNextRequest) {
    // The answer to the first request arrives only after its wait ended; the
    // card then stays silent for the second request.
    card.SetFaults({.silent = 0, .late = 1, .lateReads = kPolls + 1});
    EXPECT_FALSE(Connect().accepted);
    card.SetFaults({.silent = 1});
    // The card stays silent, so the only frame waiting is the first request's late answer. No
    // frame at the last read and one drain mean that stale answer was discarded rather than taken.
    const ExchangeResult second = Connect();
    EXPECT_FALSE(second.accepted);
    EXPECT_FALSE(second.lastReadGotFrame);
    EXPECT_EQ(fake.Counters().drained, 1);
}

TEST_F(ReplyAcceptance, DuplicateAnswersDoNotAnswerTheNextRequest) {
    card.SetFaults({.duplicate = true});
    EXPECT_TRUE(Connect().accepted);
    // The duplicate waits; the disconnect's own answer must be the one read.
    const ExchangeResult end = Exchange(Command::Disconnect, std::array{Reply::Disconnected});
    EXPECT_TRUE(end.accepted);
    // The duplicate of the connect answer is drained before the disconnect, so at least one drain
    // is expected.
    EXPECT_GE(fake.Counters().drained, 1);
}

TEST_F(ReplyAcceptance, ABroadcastExchangeTakesAnyCard) {
    // With no expected card, the foreign-sender fault no longer stops the answer being taken.
    fake.ExpectCard(std::nullopt);
    card.SetFaults({.foreignSender = 1});
    EXPECT_TRUE(Connect().accepted);
}

TEST(ExpectedSender, AFrameTooShortForBothAddressesIsNobodysReply) {
    const MacAddress local{0x02, 0, 0, 0, 0, 0x01};
    const MacAddress card{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    // Twelve bytes hold both six-byte addresses, the local one first. Frames of 6 or 11 bytes are
    // refused whether or not a card is expected.
    for (const size_t size : {size_t{6}, size_t{11}, size_t{12}}) {
        ReceivedFrame frame;
        frame.bytes.assign(size, 0);
        std::copy(local.begin(), local.end(), frame.bytes.begin());
        frame.from.mac = card;
        EXPECT_EQ(FromExpectedSender(frame, std::nullopt, local), size == 12) << size;
        EXPECT_EQ(FromExpectedSender(frame, card, local), size == 12) << size;
    }
}

TEST(PolledRead, CountsReadsAndPausesWithoutWaiting) {
    // Nothing waits in real time: the link's stepped clock moves on instead.
    FakeLink fake;
    const auto start = fake.Clock().Now();
    EXPECT_FALSE(fake.Receive(PollPolicy::Polled(1000)).has_value());
    // Polled(1000) makes 1001 reads with 1000 pauses between them, and the stepped clock moves
    // exactly 1 s.
    EXPECT_EQ(fake.Counters().reads, 1001);
    EXPECT_EQ(fake.Counters().pauses, 1000);
    EXPECT_EQ(fake.Clock().Now() - start, std::chrono::seconds(1));

    FakeLink timed;
    const auto timedStart = timed.Clock().Now();
    EXPECT_FALSE(timed.Receive(PollPolicy::Timed(std::chrono::milliseconds(500))).has_value());
    // A timed read reads once and moves the clock by the whole 500 ms.
    EXPECT_EQ(timed.Counters().reads, 1);
    EXPECT_EQ(timed.Counters().pauses, 0);
    EXPECT_EQ(timed.Clock().Now() - timedStart, std::chrono::milliseconds(500));

    // A frame that shows up at the fifth read ends the read there.
    FakeLink late;
    // A lag of 4 makes the frame readable at the fifth read, so Spin stops there after four
    // pauses.
    late.Deliver(std::vector<uint8_t>(60, 0), {}, 4);
    EXPECT_TRUE(late.Receive(PollPolicy::Spin(60000)).has_value());
    EXPECT_EQ(late.Counters().reads, 5);
    EXPECT_EQ(late.Counters().pauses, 4);
}

TEST(PolledRead, SkippingIdlePollsCountsAndWaitsTheSame) {
    struct Case {
        const char* name;
        PollPolicy policy;
        std::optional<int> frameAfterReads;  // none: nothing comes
    };
    const std::vector<Case> cases = {
        {"polled, nothing", PollPolicy::Polled(1000), std::nullopt},
        {"spin, nothing", PollPolicy::Spin(60000), std::nullopt},
        {"timed, nothing", PollPolicy::Timed(std::chrono::milliseconds(700)), std::nullopt},
        {"polled with a wait", {5, std::chrono::microseconds(1500), std::chrono::milliseconds(3)},
         std::nullopt},
        {"a frame at the fifth read", PollPolicy::Spin(60000), 4},
        {"a frame after the last read", PollPolicy::Polled(10), 20},
    };
    for (const Case& c : cases) {
        FakeLink plain;
        FakeLink skipping;
        // Skipping idle polls must leave everything visible unchanged: the result, the read and
        // pause counts, and the clock time that passed.
        skipping.SkipIdlePolls(true);
        const auto plainStart = plain.Clock().Now();
        const auto skippingStart = skipping.Clock().Now();
        if (c.frameAfterReads) {
            plain.Deliver(std::vector<uint8_t>(60, 0), {}, *c.frameAfterReads);
            skipping.Deliver(std::vector<uint8_t>(60, 0), {}, *c.frameAfterReads);
        }
        EXPECT_EQ(plain.Receive(c.policy).has_value(), skipping.Receive(c.policy).has_value())
            << c.name;
        EXPECT_EQ(plain.Counters().reads, skipping.Counters().reads) << c.name;
        EXPECT_EQ(plain.Counters().pauses, skipping.Counters().pauses) << c.name;
        EXPECT_EQ(plain.Clock().Now() - plainStart, skipping.Clock().Now() - skippingStart)
            << c.name;
    }
}

TEST(SendUntil, StopsOnAFailedSendAndOnAStopRequest) {
    FakeLink fake;
    CommandFrame frame;
    frame.SetCommand(Command::OfflineMode);
    // The first send fails, and the exchange stops there with no sends counted instead of trying
    // up to 11 times.
    fake.FailSends(1);
    const Reply offline[] = {Reply::OfflineMode};
    const ExchangeResult failed =
        SendUntilReply(fake, frame.ForCommand(), offline, PollPolicy::Polled(3), 11);
    EXPECT_TRUE(failed.sendFailed);
    EXPECT_EQ(failed.sends, 0);

    int asked = 0;
    // The stop check returns true the second time it is asked, so the exchange ends after two
    // sends and well short of 11. The one failed send did not make these sends fail.
    const ExchangeResult stopped = SendUntilReply(
        fake, frame.ForCommand(), offline, PollPolicy::Polled(3), 11, [&] { return ++asked == 2; });
    EXPECT_EQ(stopped.sends, 2);
    EXPECT_FALSE(stopped.accepted);
}

}  // namespace
}  // namespace cardlink
