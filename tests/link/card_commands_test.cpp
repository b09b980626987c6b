// The window's card commands against the simulated card on the in-memory
// link: what goes on the wire, how many tries, what the user is shown and
// what the screen's connected flag ends as.
#include <gtest/gtest.h>

#include <QDateTime>

#include "cardsim/card_simulator.h"
#include "cardsim/fake_card.h"
#include "link/card_discovery.h"
#include "link/card_time.h"
#include "link/fake_link.h"
#include "link/maintenance_exchange.h"
#include "link/settings_exchange.h"

namespace cardlink {
namespace {

// A fresh simulated card on its own link, misbehaving as told.
struct FaultyCard {
    // Attaches the simulator to the link, has the link expect that card's MAC, then sets the
    // faults. Each case builds a fresh FaultyCard, so fault counters and received commands never
    // carry over between cases.
    explicit FaultyCard(const cardsim::Faults& faults) {
        cardsim::AttachToFakeLink(sim, link);
        link.ExpectCard(sim.Config().mac);
        sim.SetFaults(faults);
    }
    cardsim::CardSimulator sim;
    FakeLink link;
};

// One fixed local time for every clock test, so the payloads and the card's stored clock can be
// compared exactly.
const LocalTime kThursday = LocalTimeOf(QDateTime(QDate(2026, 12, 10), QTime(21, 4, 28)));

class CardCommands : public testing::Test {
  protected:
    // The fixture card uses a default config unless told otherwise. The frame is addressed from
    // the fake link's local MAC to that card.
    explicit CardCommands(cardsim::CardConfig config = {}) : card(config) {
        cardsim::AttachToFakeLink(card, fake);
        fake.ExpectCard(card.Config().mac);
        frame.SetAddresses(card.Config().mac, fake.LocalMac());
    }
    // The command codes the simulated card has received, in arrival order, accumulated over the
    // fixture's whole life.
    std::vector<uint8_t> Commands() const { return card.ReceivedCommands(); }

    cardsim::CardSimulator card;
    FakeLink fake;
    CommandFrame frame;
    // The screen's connected flag that each command updates. It starts disconnected.
    uint8_t connected = 0;
};

TEST(CardTime, PayloadsFromTheLocalClock) {
    EXPECT_EQ(ClockPayload(kThursday),
              (std::array<uint8_t, 7>{0x1C, 0x04, 0x15, 0x0A, 0x05, 0x0C, 0x1A}));
    EXPECT_EQ(MacWritePayload(kThursday),
              (std::array<uint8_t, 8>{0x1A, 0x0C, 0x0A, 0x00, 0x15, 0x04, 0x1C, 0x00}));
    struct Case {
        QDate date;
        int weekday;
        uint8_t year;
    };
    // The cases pin byte 4 as the weekday, with Sunday as 1 through Saturday as 7 and Monday as 2,
    // and byte 6 as the year past 2000 (0, 9 and 26).
    for (const Case& c : {Case{QDate(2000, 1, 2), 1, 0}, Case{QDate(2009, 3, 7), 7, 9},
                          Case{QDate(2026, 12, 13), 1, 26}, Case{QDate(2026, 12, 14), 2, 26}}) {
        const auto payload = ClockPayload(LocalTimeOf(QDateTime(c.date, QTime(0, 0))));
        EXPECT_EQ(payload[4], c.weekday) << c.date.toString().toStdString();
        EXPECT_EQ(payload[6], c.year);
    }
}

TEST_F(CardCommands, CalibrateSetsTheCardsClockAndDisconnects) {
    // A good calibration sends 0x01 to connect, 0x05 carrying the clock, then 0x02. The card
    // stores exactly ClockPayload of the given time.
    const CardCommandResult r = CalibrateClock(fake, frame, connected, kThursday);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "校验成功");
    EXPECT_EQ(r.reply, "校验成功");
    EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x01, 0x05, 0x02}));
    EXPECT_EQ(card.Clock(), ClockPayload(kThursday));
    // The clock command, the second frame sent, goes out at full frame size, unlike the
    // header-only poll frame below.
    EXPECT_EQ(fake.Sent()[1].size(), kFullFrameSize);
    EXPECT_EQ(connected, 0);
}

TEST_F(CardCommands, CalibrateEndsAsEachFailureSays) {
    struct Case {
        const char* name;
        cardsim::Faults faults;
        std::string message;
        std::vector<uint8_t> commands;
        uint8_t connectedAfter;
    };
    // A refused connect stops after 0x01 and clears the flag. Silence from the second request
    // leaves the flag at 1, because no 0x02 follows the unanswered 0x05. A wrong clock answer
    // still sends 0x02 and ends disconnected.
    const std::vector<Case> cases = {
        {"connect refused", {.refuseConnect = true}, "建立连接失败", {0x01}, 0},
        {"silent after connect", {.silent = 100, .fromRequest = 2}, "写参数数据错误!",
         {0x01, 0x05}, 1},
        {"clock answered wrongly", {.wrongText = 1, .fromRequest = 2}, "校验失败",
         {0x01, 0x05, 0x02}, 0},
    };
    for (const Case& c : cases) {
        FaultyCard faulty(c.faults);
        cardsim::CardSimulator& sim = faulty.sim;
        FakeLink& link = faulty.link;
        uint8_t flag = 1;  // an earlier command's flag never carries over
        const CardCommandResult r = CalibrateClock(link, frame, flag, kThursday);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        EXPECT_EQ(sim.ReceivedCommands(), c.commands) << c.name;
        EXPECT_EQ(flag, c.connectedAfter) << c.name;
    }
}

TEST_F(CardCommands, BroadcastCalibrationSendsFifteenFramesToEveryCard) {
    // No single card is expected, and only replies addressed to this adapter count, as a broadcast
    // needs.
    fake.ExpectCard(std::nullopt);
    fake.AcceptOnlyAddressedToMe(true);
    frame.SetAddresses(kBroadcastMac, fake.LocalMac());
    int pauses = 0;
    // The pause callback is counted instead of sleeping, so the test never waits. The 15 frames go
    // out as five 0x01, five 0x05 and five 0x02, with two pauses reported, and success carries an
    // empty message.
    const CardCommandResult r = CalibrateAllClocks(fake, frame, connected, kThursday,
                                                   [&](std::chrono::milliseconds) { ++pauses; });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(pauses, 2);
    ASSERT_EQ(fake.Sent().size(), 15u);
    for (size_t i = 0; i < 15; ++i) {
        // Every frame begins with the broadcast MAC as its destination, and its byte 42 holds the
        // command code.
        EXPECT_TRUE(std::equal(kBroadcastMac.begin(), kBroadcastMac.end(), fake.Sent()[i].begin()));
        EXPECT_EQ(fake.Sent()[i][42], i < 5 ? 0x01 : i < 10 ? 0x05 : 0x02);
    }
}

TEST_F(CardCommands, BroadcastRepliesNotAddressedToThisAdapterAreNoCard) {
    fake.ExpectCard(std::nullopt);
    fake.AcceptOnlyAddressedToMe(true);
    // With an empty responder the card never answers. The only frame that arrives is one whose
    // destination is all 0xFF, from an address that is not the card, so discovery must not count
    // it.
    fake.SetResponder({});  // only another computer's broadcast arrives
    std::vector<uint8_t> stranger(60, 0);
    std::fill_n(stranger.begin(), 6, 0xFF);
    stranger[12] = 0x55;
    stranger[13] = 0xAA;
    fake.Deliver(stranger, {0x0A, 0, 0, 0, 0, 1}, 1);
    frame.SetAddresses(kBroadcastMac, fake.LocalMac());
    EXPECT_TRUE(BroadcastFindCards(fake, frame, 3).empty());
}

TEST_F(CardCommands, MaintenanceCommandsAsTheirTableSays) {
    struct Case {
        const char* name;
        MaintenanceCommand command;
        cardsim::Faults faults;
        bool ok;
        std::string message;
        std::vector<uint8_t> commands;
    };
    // Polled commands (memory test, TestOn) send their command three times when the answer text is
    // wrong. When silent, they end with the timeout text and never send 0x02. Timed commands
    // (MacWrite, Uart) send once, and when silent they stop without 0x02. TestOff still runs and
    // succeeds after a refused connect, while Uart then stops at 0x01. A too-short version reply
    // counts as a timeout.
    const std::vector<Case> cases = {
        {"memory test", MaintenanceCommand::MemoryTest, {}, true, "16Mb存储器正常!",
         {0x01, 0x12, 0x02}},
        {"memory test fails", MaintenanceCommand::MemoryTest, {.wrongText = 3, .fromRequest = 2},
         false, "16Mb存储器故障!", {0x01, 0x12, 0x12, 0x12, 0x02}},
        {"unit test, wrong answers", MaintenanceCommand::TestOn,
         {.wrongText = 3, .fromRequest = 2}, false, "", {0x01, 0x0D, 0x0D, 0x0D, 0x02}},
        {"unit test after a refused connect", MaintenanceCommand::TestOff,
         {.refuseConnect = true}, true, "", {0x01, 0x0E, 0x02}},
        {"silent after connect, polled", MaintenanceCommand::TestOn,
         {.silent = 100, .fromRequest = 2}, false, "通讯超时!", {0x01, 0x0D, 0x0D, 0x0D}},
        {"silent after connect, timed", MaintenanceCommand::MacWrite,
         {.silent = 100, .fromRequest = 2}, false, "失败!", {0x01, 0x0F}},
        {"MAC written", MaintenanceCommand::MacWrite, {}, true, "写入成功!", {0x01, 0x0F, 0x02}},
        {"MAC already set", MaintenanceCommand::MacWrite, {.wrongText = 1, .fromRequest = 2},
         false, "已经赋值!", {0x01, 0x0F, 0x02}},
        {"UART answered wrongly", MaintenanceCommand::Uart, {.wrongText = 1, .fromRequest = 2},
         false, "", {0x01, 0x10, 0x02}},
        {"timed connect refused", MaintenanceCommand::Uart, {.refuseConnect = true}, false,
         "建立连接失败", {0x01}},
        {"version", MaintenanceCommand::Version, {}, true, "QM-SIM V1.00", {0x01, 0x13, 0x02}},
        {"version too short", MaintenanceCommand::Version, {.shortFrame = 1, .fromRequest = 2},
         false, "通讯超时!", {0x01, 0x13}},
    };
    for (const Case& c : cases) {
        FaultyCard faulty(c.faults);
        cardsim::CardSimulator& sim = faulty.sim;
        FakeLink& link = faulty.link;
        uint8_t flag = 0;
        // Each case starts from a fresh card with the flag at 0, and passes no callback for shown
        // text.
        const CardCommandResult r = RunMaintenance(link, frame, flag, c.command, kThursday, {});
        EXPECT_EQ(r.ok, c.ok) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        EXPECT_EQ(sim.ReceivedCommands(), c.commands) << c.name;
    }
}

TEST_F(CardCommands, MacWriteCarriesTheDateAndUartSaysSoBeforeTheDisconnect) {
    // Writing the MAC on the fixture card stores the date payload derived from the same fixed
    // time.
    RunMaintenance(fake, frame, connected, MaintenanceCommand::MacWrite, kThursday, {});
    EXPECT_EQ(card.MacWritePayload(), MacWritePayload(kThursday));

    size_t sentWhenShown = 0;
    std::string shown;
    const CardCommandResult r =
        RunMaintenance(fake, frame, connected, MaintenanceCommand::Uart, kThursday,
                       [&](const std::string& text) {
                           shown = text;
                           sentWhenShown = fake.Sent().size();
                       });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(shown, "设置成功!");
    EXPECT_EQ(fake.Sent().size(), sentWhenShown + 1);  // the disconnect came after
    EXPECT_TRUE(card.UartEnabled());
}

TEST_F(CardCommands, SettingsWriteRetriesOnlyOnFlashFailures) {
    SettingsBlock block{};
    block[0] = 0x5A;
    struct Case {
        cardsim::Faults faults;
        bool ok;
        std::string message;
        std::vector<uint8_t> commands;
        bool stored;  // the card kept the block
    };
    // Two erase failures are retried until the third 0x06 succeeds. Three write failures use up
    // all three tries, and the card keeps no block. A wrong text or silence ends after one 0x06
    // with no retry, even though the card stored the block.
    const std::vector<Case> cases = {
        {{}, true, "加载成功!", {0x01, 0x06, 0x02}, true},
        {{.eraseFail = 2}, true, "加载成功!", {0x01, 0x06, 0x06, 0x06, 0x02}, true},
        {{.writeFail = 3}, false, "加载失败!", {0x01, 0x06, 0x06, 0x06, 0x02}, false},
        {{.wrongText = 1, .fromRequest = 2}, false, "加载失败!", {0x01, 0x06, 0x02}, true},
        {{.silent = 1, .fromRequest = 2}, false, "加载失败!", {0x01, 0x06, 0x02}, true},
    };
    for (const Case& c : cases) {
        FaultyCard faulty(c.faults);
        cardsim::CardSimulator& sim = faulty.sim;
        FakeLink& link = faulty.link;
        uint8_t flag = 0;
        const CardCommandResult r = WriteCardSettingsBlock(link, frame, flag, block);
        EXPECT_EQ(r.ok, c.ok) << c.message;
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(sim.ReceivedCommands(), c.commands) << c.message;
        // 0x5A at index 0 marks the written block. 0x00 means the card never kept it.
        EXPECT_EQ(sim.SettingsBlock()[0], c.stored ? 0x5A : 0x00) << c.message;
    }
}

TEST_F(CardCommands, SettingsReadTakesOnlyAWholeBlockFromTheBoundCard) {
    SettingsBlock written{};
    written[100] = 0x42;
    // Writes a block with a marker at index 100, then reads it back through the same fixture card.
    ASSERT_TRUE(WriteCardSettingsBlock(fake, frame, connected, written).ok);
    SettingsReadResult read = ReadCardSettingsBlock(fake, frame, connected);
    ASSERT_TRUE(read.block.has_value());
    EXPECT_EQ((*read.block)[100], 0x42);
    EXPECT_TRUE(read.command.ok);

    // A foreign card's and a cut reply are no block: 0B is tried three times
    // and the end command still goes out.
    for (const cardsim::Faults faults : {cardsim::Faults{.foreignSender = 3, .onlyCode = 0x0B},
                                         cardsim::Faults{.shortFrame = 3, .onlyCode = 0x0B}}) {
        card.SetFaults(faults);
        read = ReadCardSettingsBlock(fake, frame, connected);
        EXPECT_FALSE(read.block.has_value());
        EXPECT_FALSE(read.command.ok);
        EXPECT_EQ(read.command.message, "");
        // Only the last five codes belong to this read, because the fixture card's log also holds
        // the earlier write and reads.
        const auto codes = Commands();
        EXPECT_EQ(std::vector<uint8_t>(codes.end() - 5, codes.end()),
                  (std::vector<uint8_t>{0x01, 0x0B, 0x0B, 0x0B, 0x02}));
    }
}

TEST(CardDiscovery, ReplyLinesRepeatsAndOutcome) {
    std::vector<uint8_t> frame(60, 0);
    const MacAddress local{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
    const MacAddress cardMac{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    std::copy(local.begin(), local.end(), frame.begin());
    std::copy(cardMac.begin(), cardMac.end(), frame.begin() + 6);
    // The first six bytes (destination, this adapter) and the next six (sender, the card) become
    // "local>card" in upper-case hex.
    const std::string line = ReplyLine(frame);
    EXPECT_EQ(line, "0A:0B:0C:0D:0E:0F>00:11:22:33:44:55");
    EXPECT_EQ(LocalMacOfLine(line), "0A:0B:0C:0D:0E:0F");
    EXPECT_EQ(CardMacOfLine(line), "00:11:22:33:44:55");

    const std::string second = "0A:0B:0C:0D:0E:10>00:11:22:33:44:55";
    const std::string other = "0A:0B:0C:0D:0E:0F>00:11:22:33:44:66";
    // Repeats are judged by the card's MAC alone, keeping the first line seen. So a second adapter
    // seeing the same card is dropped, while a different card is kept in its order.
    EXPECT_EQ(RemoveRepeatedCards({line, second, line}), std::vector<std::string>{line});
    EXPECT_EQ(RemoveRepeatedCards({line, other, second}),
              (std::vector<std::string>{line, other}));

    // One line binds that card and lists its MAC. No lines gives the nothing-found text. Two lines
    // ask the user to choose and bind nothing.
    DiscoveryOutcome one = OutcomeOf({line});
    EXPECT_EQ(one.text, "只发现一个控制卡,已绑定");
    EXPECT_EQ(one.items, std::vector<std::string>{"00:11:22:33:44:55"});
    EXPECT_EQ(one.boundLine, line);
    EXPECT_EQ(OutcomeOf({}).text, "没有发现任何控制卡");
    DiscoveryOutcome two = OutcomeOf({line, other});
    EXPECT_EQ(two.text, "请选择");
    EXPECT_EQ(two.items.size(), 2u);
    EXPECT_EQ(two.boundLine, "");
}

TEST_F(CardCommands, DiscoveryHearsTheCardAndCountsItsCycles) {
    fake.ExpectCard(std::nullopt);
    fake.AcceptOnlyAddressedToMe(true);
    frame.SetAddresses(kBroadcastMac, fake.LocalMac());
    int cycles = 0;
    // Over 50 cycles the callback last reports 50, the card's reply is returned once, and the link
    // counts 100 reads, two per cycle.
    const auto replies = BroadcastFindCards(fake, frame, 50, [&](int done) { cycles = done; });
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(ReplyLine(replies[0].bytes),
              MacToText(fake.LocalMac()) + ">" + MacToText(card.Config().mac));
    EXPECT_EQ(cycles, 50);
    EXPECT_EQ(fake.Counters().reads, 100);
}

}  // namespace
}  // namespace cardlink

namespace cardlink {
namespace {

// The online poll: one find-cards frame of 50 bytes, any answer means online;
// silence after its 101 reads, a late answer past them or a failed send
// means offline. It never connects or disconnects.
TEST(OnlinePoll, AnyAnswerWithinTheReadsMarksTheCardOnline) {
    struct Case {
        const char* what;
        cardsim::Faults faults;
        int failedSends;
        bool online;
        long reads;
    };
    cardsim::Faults silent;
    silent.silent = 1;
    cardsim::Faults wrongText;
    wrongText.wrongText = 1;
    cardsim::Faults justInTime;
    justInTime.late = 1;
    justInTime.lateReads = 100;
    cardsim::Faults tooLate;
    tooLate.late = 1;
    tooLate.lateReads = 101;
    // A reply that is held back for 100 empty reads is still caught on read 101, the last one.
    // Holding it for 101 misses. A failed send does no reads at all.
    const Case cases[] = {
        {"answers", {}, 0, true, 1},
        {"answers another text", wrongText, 0, true, 1},
        {"answers at the last read", justInTime, 0, true, 101},
        {"answers after the last read", tooLate, 0, false, 101},
        {"silent", silent, 0, false, 101},
        {"send fails", {}, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FaultyCard card(c.faults);
        card.link.FailSends(c.failedSends);
        CommandFrame frame;
        frame.SetAddresses(card.sim.Config().mac, card.link.LocalMac());
        EXPECT_EQ(PollCardOnline(card.link, frame), c.online);
        EXPECT_EQ(card.link.Counters().reads, c.reads);
        // Only when the send succeeded: exactly one header-size frame carrying 0x07, with no
        // connect or end command.
        if (c.failedSends == 0) {
            ASSERT_EQ(card.link.Sent().size(), 1u);
            EXPECT_EQ(card.link.Sent()[0].size(), kHeaderSize);
            EXPECT_EQ(card.link.Sent()[0][42], 0x07);
            EXPECT_EQ(card.sim.ReceivedCommands(), std::vector<uint8_t>{0x07});
        }
    }
}

}  // namespace
}  // namespace cardlink
