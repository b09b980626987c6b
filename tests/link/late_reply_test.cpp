// Transfers through a relay that holds replies back, repeats them and loses
// chosen datagrams. Card replies carry no block number, so a late or repeated
// reply looks like the answer to the next block: the transfer must never end
// done unless the card holds the whole file. The relay runs in real time, so
// the transfer runs on a clock ten times as fast (one try's wait takes 100 ms,
// replies up to 3 s late are covered) and the relay's holds are a tenth of the
// program's times too.
// VORLENTA_LITERAL_WAITS=1 runs them in the program's own time, by hand.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "../support/delaying_relay.h"
#include "../support/loopback_transfer_link.h"
#include "../support/qt_app.h"
#include "cardsim/card_simulator.h"
#include "cardsim/udp_card_server.h"
#include "core/globals.h"
#include "link/fake_link.h"
#include "link/messages.h"
#include "link/offline_upload.h"
#include "link/reply_ledger.h"
#include "link/send_data.h"
#include "link/udp_link.h"
#include "platform/dialogs.h"

namespace cardlink {
namespace {

using namespace std::chrono_literals;

bool Literal() {
    return qEnvironmentVariableIsSet("VORLENTA_LITERAL_WAITS");
}
// A tenth of the program's time, or all of it when asked for.
std::chrono::milliseconds Scaled(std::chrono::milliseconds tenth) {
    return Literal() ? tenth * 10 : tenth;
}

// `blocks` whole blocks and a short last one.
std::vector<uint8_t> TestFile(size_t blocks) {
    std::vector<uint8_t> file(blocks * 1024 + 512);
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i / 512 * 31 + i);
    return file;
}

// What the card holds from sector 3840 on, as long as the file (short where
// a sector is missing).
std::vector<uint8_t> Stored(const cardsim::CardSimulator& card, size_t size) {
    std::vector<uint8_t> bytes;
    for (uint32_t sector = 3840; bytes.size() < size; ++sector) {
        const auto stored = card.Sector(sector);
        if (!stored) break;
        bytes.insert(bytes.end(), stored->begin(), stored->end());
    }
    bytes.resize(std::min(bytes.size(), size));
    return bytes;
}

class ThroughARelay : public testing::Test {
  protected:
    ThroughARelay() { testsupport::EnsureQtApp<QCoreApplication>(); }

    void WriteFile(size_t blocks) {
        file = TestFile(blocks);
        std::ofstream(DataFile(), std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
    }
    std::string DataFile() const { return dir.filePath("显示屏0.bin").toStdString(); }

    // One 发送 to the card behind `relay`, run to its end. `process`: the
    // ledger of the process that sends (the fixture's own unless given).
    TransferResult Send(const testsupport::DelayingRelay& relay,
                        std::shared_ptr<ReplyLedger> process = nullptr) {
        TransferPlan plan;
        plan.model = "QM-B";
        plan.mode = "脱机+双色";
        plan.linkType = "IP";
        plan.cardAddress = "127.0.0.1";
        plan.cardPort = relay.Port();
        plan.password = "888888";
        plan.dataFile = DataFile();
        core::SectorsSent = 0;
        SendDataSetup setup;
        setup.plan = plan;
        setup.open = testsupport::OpenLoopbackTransferLink;
        setup.waitForData = [](const std::function<bool()>&) { return true; };
        // One clock for the fixture's transfers: the ledger keeps its times.
        if (!clock) clock = std::make_unique<platform::ScaledClock>(speed);
        setup.clock = clock.get();
        setup.replies = process ? process : ledger;
        setup.replyRecords = records.path().toStdString();
        SendData thread(std::move(setup));
        thread.start();
        EXPECT_TRUE(thread.wait(120000));
        return thread.Result();
    }

    // Done only with the whole file on the card; anything else is a failure
    // with its message.
    void ExpectNoFalseDone(const TransferResult& result) const {
        const std::vector<uint8_t> stored = Stored(card, file.size());
        if (result.end == TransferEnd::Done)
            EXPECT_EQ(stored, file) << "done, but the card holds " << stored.size() << " of "
                                    << file.size() << " bytes";
        else
            EXPECT_EQ(result.end, TransferEnd::Failed) << result.message;
    }
    void ExpectDoneAndWhole(const TransferResult& result) const {
        EXPECT_EQ(result.end, TransferEnd::Done) << result.message;
        EXPECT_EQ(Stored(card, file.size()), file);
        EXPECT_EQ(result.blocks, static_cast<int>((file.size() + 1023) / 1024));
    }

    platform::ScopedScriptedDialogs dialogs;
    cardsim::CardSimulator card;
    cardsim::UdpCardServer server{card, "127.0.0.1", 0};
    std::shared_ptr<ReplyLedger> ledger = std::make_shared<ReplyLedger>();
    int speed = Literal() ? 1 : 10;
    std::unique_ptr<platform::ScaledClock> clock;
    QTemporaryDir dir;
    QTemporaryDir records;  // the runtime folder the card's reply record is left in
    std::vector<uint8_t> file;

    // A 发送 whose block replies all come 12 s late (1.2 s here) fails with
    // "通讯超时!"; the next 发送 right after, from this process or from the
    // program started again, loses one block's first request, and the first
    // transfer's late replies must not confirm it.
    void FailThenSendAgain(bool restarted) {
        ASSERT_TRUE(server.Running()) << server.Error();
        WriteFile(4);
        auto second = std::make_shared<std::atomic<bool>>(false);
        const auto rules = testsupport::LateRepliesThenALostBlock(second, Scaled(1200ms), 3842);
        testsupport::DelayingRelay relay(server.Port(), rules);

        const TransferResult first = Send(relay);
        EXPECT_EQ(first.end, TransferEnd::Failed);
        EXPECT_EQ(first.message, "通讯超时!");
        EXPECT_GT(first.unanswered, 0);
        *second = true;
        // A new process knows nothing but the record.
        const TransferResult next =
            Send(relay, restarted ? std::make_shared<ReplyLedger>() : nullptr);
        EXPECT_EQ(relay.Dropped(), 1);
        ExpectNoFalseDone(next);
        ExpectDoneAndWhole(next);
    }
};

// A relay on the in-memory link: each request reaches the card, and each of
// its answers the program, a number of the link's reads later, each read that
// finds nothing a slice (a tenth of a second) of a wait on the link's stepped
// clock; chosen block requests are lost once.
class ThroughASteppedRelay : public testing::Test {
  protected:
    ThroughASteppedRelay() {
        file = TestFile(2);
        std::ofstream(DataFile(), std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
    }
    std::string DataFile() const { return dir.filePath("显示屏0.bin").toStdString(); }

    // One upload to `card` through the relay; `dropped` counts the requests lost.
    TransferResult Send(cardsim::CardSimulator& card, int delay, std::vector<uint32_t> lost,
                        int& dropped) {
        FakeLink link;
        link.ExpectCard(card.Config().mac);
        const auto drop = testsupport::DropBlockOnce(std::move(lost));
        link.SetResponder([&](std::span<const uint8_t> raw, FakeLink& on) {
            // The relay carries the UDP datagram: the frame from byte 42 on.
            if (drop(raw.subspan(kCommandOffset))) {
                ++dropped;
                return;
            }
            for (cardsim::Answer& answer : card.Receive(raw))
                on.Deliver(std::move(answer.frame), card.Config().mac, 2 * delay);
        });
        CommandFrame frame(32000);
        frame.SetAddresses(card.Config().mac, link.LocalMac());
        TransferPlan plan;
        plan.password = card.Config().password;
        plan.dataFile = DataFile();
        TransferContext context{
            link,   frame, TransferLink::Udp,
            false,  {},    [&link](std::chrono::milliseconds ms) { link.Clock().Sleep(ms); },
            nullptr};
        context.serial = context.replies->NextSerial();
        uint8_t connected = 0;
        const TransferResult connect = ConnectForTransfer(context, plan, connected);
        if (connect.end != TransferEnd::Running) return connect;
        return UploadOfflineFile(context, plan);
    }

    QTemporaryDir dir;
    std::vector<uint8_t> file;
};

// Every reply twice, 10 ms apart, and one block's first request lost: the
// second copy of an earlier reply must not stand in for the lost block.
TEST_F(ThroughARelay, RepeatedRepliesWithALostBlockNeverEndDoneWithAHole) {
    ASSERT_TRUE(server.Running()) << server.Error();
    WriteFile(20);
    for (const uint32_t lost : {3842u, 3870u}) {
        testsupport::DelayingRelay relay(server.Port(),
                                         {0ms, testsupport::DropBlockOnce({lost}), {}, 10ms, {}});
        const TransferResult result = Send(relay);
        // The repeats may show, and end the upload, before the lost block
        // is reached on a slow machine: either way it never ends done.
        EXPECT_LE(relay.Dropped(), 1) << lost;
        ExpectNoFalseDone(result);
        // The repeats show before the upload could be confirmed.
        EXPECT_EQ(result.message, kRepliesRepeated) << lost;
    }
}

// The reply to a block's first send held back past its wait (6.5 s and 20 s
// in the program's time), and the next block's first request lost: the late
// reply must not confirm the lost block. Replies up to the late limit are
// covered, so the transfer ends done with the whole file.
TEST_F(ThroughARelay, AHeldReplyNeverConfirmsTheNextLostBlock) {
    ASSERT_TRUE(server.Running()) << server.Error();
    WriteFile(6);
    for (const auto hold : {Scaled(650ms), Scaled(2000ms)}) {
        testsupport::DelayingRelay relay(server.Port(), {0ms,
                                                         testsupport::DropBlockOnce({3846}),
                                                         testsupport::HoldFirstReplyTo(3844, hold),
                                                         {},
                                                         {}});
        const TransferResult result = Send(relay);
        EXPECT_EQ(relay.Dropped(), 1);
        EXPECT_EQ(relay.HeldBack(), 1);
        ExpectNoFalseDone(result);
        ExpectDoneAndWhole(result);
    }
}

TEST_F(ThroughARelay, AFailedTransfersLateRepliesNeverConfirmTheNext) {
    FailThenSendAgain(false);
}

TEST_F(ThroughARelay, AFailedTransfersLateRepliesNeverConfirmTheNextAfterARestart) {
    FailThenSendAgain(true);
}

// The relay's own delay longer than a try's wait, with blocks lost once:
// every late reply is accounted, and the upload still ends done and whole.
// On the in-memory link and its stepped clock (below), so that no load of the
// machine stretches the relay's delay.
TEST_F(ThroughASteppedRelay, SlowRepliesWithLostBlocksStillDeliverTheWholeFile) {
    struct Case {
        int delay;  // reads each way; an idle read is a tenth of a second
        std::vector<uint32_t> lost;
    };
    for (const Case& c : {Case{12, {3844}}, Case{12, {3842}}, Case{3, {}}}) {
        SCOPED_TRACE(std::to_string(c.delay) + " reads each way");
        cardsim::CardSimulator card;
        int dropped = 0;
        const TransferResult result = Send(card, c.delay, c.lost, dropped);
        EXPECT_EQ(dropped, static_cast<int>(c.lost.size()));
        EXPECT_EQ(result.end, TransferEnd::Done) << result.message;
        EXPECT_EQ(Stored(card, file.size()), file);
        EXPECT_EQ(result.blocks, static_cast<int>((file.size() + 1023) / 1024));
    }
}

// A clean but slow relay (0.3 s each way, 0.03 s here) that loses a single
// reply: the loss costs the one wait that ran out, and the transfer is done
// and whole.
TEST_F(ThroughARelay, ASingleLostReplyCostsOneTry) {
    ASSERT_TRUE(server.Running()) << server.Error();
    WriteFile(6);
    // Room enough that only the lost reply ever runs a wait out, busy or not.
    if (!Literal()) speed = 2;
    testsupport::DelayingRelay clean(server.Port(), Scaled(30ms));
    // How long each run took, for the record (never judged: the machine may be busy).
    const auto timed = [this](const testsupport::DelayingRelay& relay, const std::string& name) {
        const auto started = std::chrono::steady_clock::now();
        TransferResult result = Send(relay);
        RecordProperty(name, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now() - started)
                                                  .count()));
        return result;
    };
    const TransferResult cleanRun = timed(clean, "clean_ms");
    ExpectDoneAndWhole(cleanRun);
    EXPECT_EQ(cleanRun.timeouts, 0);

    for (const uint32_t sector : {3840u, 3846u, 3850u}) {
        testsupport::DelayingRelay::Rules rules;
        rules.delay = Scaled(30ms);
        rules.dropReply = testsupport::DropBlockOnce({sector});
        testsupport::DelayingRelay lossy(server.Port(), rules);
        const TransferResult result = timed(lossy, "lost_reply_" + std::to_string(sector) + "_ms");
        EXPECT_EQ(lossy.Dropped(), 1) << sector;
        ExpectDoneAndWhole(result);
        EXPECT_EQ(result.timeouts, 1) << sector;
    }
}

// A card silent through a whole transfer, then answering again: the first
// says no connection was made, and the next 发送 right after is done and
// whole.
TEST_F(ThroughARelay, ACardThatWasSilentTakesTheNextSend) {
    ASSERT_TRUE(server.Running()) << server.Error();
    WriteFile(3);
    card.SetFaults({.silent = 14});  // the 11 connects and the 3 password queries
    testsupport::DelayingRelay relay(server.Port(), 0ms);
    const TransferResult silent = Send(relay);
    EXPECT_EQ(silent.end, TransferEnd::Failed);
    EXPECT_EQ(silent.message, "建立连接失败");
    ExpectDoneAndWhole(Send(relay));
}

// The accounting itself, with a clock of its own.
TEST(ReplyLedger, RepliesGoToTheOldestOpenSendAndLostOnesRunOut) {
    using Clock = ReplyLedger::Clock;
    const Clock::time_point t0{};
    ReplyLedger ledger(30000ms);
    const RequestKey block0{3, 0}, block1{3, 1}, connect{0, 0};

    // Block 0 went out twice; its first reply confirms it, and its second
    // send stays open.
    ledger.Sent(block0, t0);
    ledger.Sent(block0, t0 + 1s);
    EXPECT_EQ(ledger.Account(3, t0 + 2s), block0);
    EXPECT_EQ(ledger.OpenOthers(block1, t0 + 2s), 1u);
    // Block 1's first reply is put on block 0's open send: not block 1's.
    ledger.Sent(block1, t0 + 2s);
    ledger.Sent(block1, t0 + 2s);
    EXPECT_EQ(ledger.Account(3, t0 + 3s), block0);
    EXPECT_EQ(ledger.Account(3, t0 + 3s), block1);
    // Other kinds never stand in the way.
    ledger.Sent(connect, t0 + 4s);
    EXPECT_EQ(ledger.OpenOthers(RequestKey{3, 2}, t0 + 4s), 1u);
    // A reply that no open send explains is counted: the link repeats.
    EXPECT_EQ(ledger.Account(3, t0 + 5s), block1);
    EXPECT_EQ(ledger.Unexplained(3), 0u);
    EXPECT_EQ(ledger.Account(3, t0 + 5s), std::nullopt);
    EXPECT_EQ(ledger.Unexplained(3), 1u);
    // A send unanswered for the late limit is taken as lost; a reply before
    // a send never explains it.
    ledger.Sent(block1, t0 + 10s);
    EXPECT_EQ(ledger.OpenOthers(RequestKey{3, 2}, t0 + 39999ms), 1u);
    EXPECT_EQ(ledger.OpenOthers(RequestKey{3, 2}, t0 + 40s), 0u);
    ledger.Sent(block1, t0 + 50s);
    EXPECT_EQ(ledger.Account(3, t0 + 49s), std::nullopt);
    EXPECT_EQ(ledger.Open(t0 + 50s), 1u);  // the connect and the first block 1 ran out
}

}  // namespace
}  // namespace cardlink
