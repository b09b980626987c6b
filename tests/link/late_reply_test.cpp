// Transfers through a relay that holds every datagram back and drops chosen
// block requests once. A reply that comes after its wait ran out must never
// confirm a later block: the transfer either ends done with the card holding
// the whole file, or fails with "通讯超时!".
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "../support/delaying_relay.h"
#include "../support/loopback_transfer_link.h"
#include "../support/qt_app.h"
#include "cardsim/card_simulator.h"
#include "cardsim/udp_card_server.h"
#include "core/globals.h"
#include "link/reply_ledger.h"
#include "link/send_data.h"
#include "link/udp_link.h"
#include "platform/dialogs.h"

namespace cardlink {
namespace {

using namespace std::chrono_literals;

// Two whole blocks and a short last one: card sectors 3840-3844, 3845 padded.
std::vector<uint8_t> TestFile() {
    std::vector<uint8_t> file(2 * 1024 + 512);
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

struct RelayCase {
    const char* name;
    std::chrono::milliseconds delay;
    std::vector<uint32_t> dropOnce;  // block sectors whose first request is lost
};

class LateReplies : public testing::TestWithParam<RelayCase> {};

// The transfer's waits and the relay's delay run four times faster than
// real time: the card still answers over a real socket in real time.
constexpr int kSpeed = 4;

TEST_P(LateReplies, ABlockIsDoneOnlyWhenTheCardHoldsIt) {
    testsupport::EnsureQtApp<QCoreApplication>();
    platform::ScopedScriptedDialogs dialogs;
    cardsim::CardSimulator card;
    cardsim::UdpCardServer server(card, "127.0.0.1", 0);
    ASSERT_TRUE(server.Running()) << server.Error();
    platform::ScaledClock clock(kSpeed);
    testsupport::DelayingRelay relay(server.Port(), GetParam().delay,
                                     testsupport::DropBlockOnce(GetParam().dropOnce), clock);

    QTemporaryDir dir;
    const std::vector<uint8_t> file = TestFile();
    TransferPlan plan;
    plan.model = "QM-B";
    plan.mode = "脱机+双色";
    plan.linkType = "IP";
    plan.cardAddress = "127.0.0.1";
    plan.cardPort = relay.Port();
    plan.password = "888888";
    plan.dataFile = dir.filePath("显示屏0.bin").toStdString();
    std::ofstream(plan.dataFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));

    core::SectorsSent = 0;
    SendDataSetup setup;
    setup.plan = plan;
    setup.open = testsupport::OpenLoopbackTransferLink;
    setup.clock = &clock;
    setup.waitForData = [](const std::function<bool()>&) { return true; };
    SendData thread(std::move(setup));
    thread.start();
    ASSERT_TRUE(thread.wait(120000));
    const TransferResult result = thread.Result();

    EXPECT_EQ(relay.Dropped(), static_cast<int>(GetParam().dropOnce.size()));
    const std::vector<uint8_t> stored = Stored(card, file.size());
    if (result.end == TransferEnd::Done) {
        EXPECT_EQ(stored, file) << "done, but the card holds " << stored.size() << " bytes";
    } else {
        EXPECT_EQ(result.end, TransferEnd::Failed);
        EXPECT_EQ(result.message, "通讯超时!");
    }
    // The waits leave room for every one of these to get through.
    EXPECT_EQ(result.end, TransferEnd::Done) << result.message;
    EXPECT_EQ(result.blocks, 3);
    EXPECT_EQ(core::SectorsSent.load(), 6);
}

INSTANTIATE_TEST_SUITE_P(ThroughARelay, LateReplies,
                         // Slow: each way 600 ms, so every answer comes after
                         // its 1 s wait, yet within the password's three tries.
                         testing::Values(RelayCase{"SlowWithTheLastBlockLostOnce", 600ms, {3844}},
                                         RelayCase{"SlowWithAMiddleBlockLostOnce", 600ms, {3842}},
                                         RelayCase{"DelayShorterThanTheWait", 300ms, {}}),
                         [](const testing::TestParamInfo<RelayCase>& info) {
                             return std::string(info.param.name);
                         });

// The accounting itself, with a clock of its own.
TEST(ReplyLedger, EarlierSendsExplainRepliesFirstAndLostOnesRunOut) {
    using Clock = ReplyLedger::Clock;
    const Clock::time_point t0{};
    ReplyLedger ledger(5000ms);
    const RequestKey block0{3, 0}, block1{3, 1}, connect{0, 0};

    // Block 0 went out twice; its first reply confirms it.
    ledger.Sent(block0, t0);
    ledger.Sent(block0, t0 + 1s);
    EXPECT_TRUE(ledger.Answers(block0, t0 + 2s));
    // Block 1 is sent while block 0's second send may still answer: the next
    // reply is accounted to it and confirms nothing.
    EXPECT_TRUE(ledger.Unsettled(block1, t0 + 2s));
    ledger.Sent(block1, t0 + 2s);
    EXPECT_FALSE(ledger.Answers(block1, t0 + 3s));
    EXPECT_FALSE(ledger.Unsettled(block1, t0 + 3s));
    EXPECT_TRUE(ledger.Answers(block1, t0 + 3500ms));
    // A reply while nothing of the request is out answers nothing.
    EXPECT_FALSE(ledger.Answers(block1, t0 + 4s));
    // Other kinds never stand in the way.
    ledger.Sent(connect, t0 + 4s);
    EXPECT_FALSE(ledger.Unsettled(block1, t0 + 4s));
    // A send unanswered for the late limit is taken as lost.
    ledger.Sent(block1, t0 + 5s);
    EXPECT_TRUE(ledger.Unsettled(RequestKey{3, 2}, t0 + 9999ms));
    EXPECT_FALSE(ledger.Unsettled(RequestKey{3, 2}, t0 + 10s));
    EXPECT_EQ(ledger.Outstanding(t0 + 10s), 0u);
}

}  // namespace
}  // namespace cardlink
