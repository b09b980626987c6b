// 发送 of a "KNW" screen: the transfer thread logs in at the relay first,
// waits for the card's endpoint, and sends there; the login's failures and a
// relay that never names the card end the transfer with their messages.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <fstream>

#include "../support/fake_relay_server.h"
#include "../support/qt_app.h"
#include "cardsim/card_simulator.h"
#include "cardsim/udp_card_server.h"
#include "core/globals.h"
#include "link/relay_login.h"
#include "link/send_data.h"
#include "link/transfer_wait.h"
#include "link/udp_link.h"
#include "platform/dialogs.h"

namespace cardlink {
namespace {

using namespace std::chrono_literals;

// Each test runs the transfer thread against a card simulator over loopback UDP, with a fake relay
// deciding where the card is. Every address:port the thread asks to open is recorded in opened.
class SendThroughRelay : public testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureQtApp<QCoreApplication>();
        ASSERT_TRUE(server.Running()) << server.Error();
        file.resize(2 * 1024 + 100);
        // Adding i / 512 shifts the byte pattern by one for each 512-byte chunk, so chunks stored
        // in the wrong place would not compare equal.
        for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 13 + i / 512);
        plan.model = "QM-B";
        plan.mode = "脱机+双色";
        plan.linkType = "KNW";
        plan.boundCard = "00:11:22:33:44:55";
        plan.relayUser = "user";
        plan.relayPassword = "secret";
        plan.password = "888888";
        // Whatever an earlier 登陆 left is not where the card is.
        plan.cardAddress = "127.0.0.1";
        plan.cardPort = 9;
        plan.dataFile = dir.filePath("显示屏0.bin").toStdString();
        std::ofstream(plan.dataFile, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
        // A global that outlives a test, so it starts each test at zero.
        core::SectorsSent = 0;
    }

    // Runs one transfer to completion. The open hook records the endpoint and checks that the link
    // kind is UDP; the data counts as ready at once.
    TransferResult Send(const RelayServer& relay, RelayWait wait = {}) {
        SendDataSetup setup;
        setup.plan = plan;
        setup.open = [this](const TransferPlan& p, TransferLink kind) {
            opened.push_back(p.cardAddress + ":" + std::to_string(p.cardPort));
            EXPECT_EQ(kind, TransferLink::Udp);
            OpenedTransferLink link;
            auto udp = UdpLink::Open({"127.0.0.1", 0}, &link.error);
            if (udp) udp->SetCard({p.cardAddress, p.cardPort});
            link.link = std::move(udp);
            return link;
        };
        setup.waitForData = [](const std::function<bool()>&) { return true; };
        setup.relay.server = relay;
        setup.relay.wait = wait;
        SendData thread(std::move(setup));
        thread.start();
        // Allows 60 seconds, so a hung transfer fails this check instead of blocking the run.
        EXPECT_TRUE(thread.wait(60000));
        return thread.Result();
    }

    platform::ScopedScriptedDialogs dialogs;
    QTemporaryDir dir;
    cardsim::CardSimulator card;
    // Port 0 lets the server pick a free port, which the tests read through Port().
    cardsim::UdpCardServer server{card, "127.0.0.1", 0};
    std::vector<uint8_t> file;
    TransferPlan plan;
    std::vector<std::string> opened;
};

TEST_F(SendThroughRelay, LogsInAndDeliversTheFileToTheCardTheRelayNames) {
    // The relay answers by naming the simulator's port as the card's endpoint.
    testsupport::FakeRelayServer relay(testsupport::FakeRelayServer::CardAt(server.Port()));
    const TransferResult result = Send({"127.0.0.1", relay.Port()});
    EXPECT_EQ(result.end, TransferEnd::Done) << result.message;
    EXPECT_EQ(result.blocks, 3);
    ASSERT_EQ(relay.Logins().size(), 1u);
    // The relay receives user, password and bound card joined by colons.
    EXPECT_EQ(relay.Logins()[0], "user:secret:00:11:22:33:44:55");
    EXPECT_EQ(opened, std::vector<std::string>{"127.0.0.1:" + std::to_string(server.Port())});
    std::vector<uint8_t> stored;
    // The 2148-byte file is sent as 3 blocks, and the simulator holds it in the six sectors from
    // 3840.
    for (uint32_t sector = 3840; sector < 3846; ++sector) {
        const auto bytes = card.Sector(sector);
        ASSERT_TRUE(bytes) << sector;
        stored.insert(stored.end(), bytes->begin(), bytes->end());
    }
    // Bytes past the file's end in the last sector are cut before comparing.
    stored.resize(file.size());
    EXPECT_EQ(stored, file);
}

TEST_F(SendThroughRelay, EndsWithTheLoginsMessageAndNeverOpensTheLink) {
    struct Case {
        const char* name;
        std::optional<std::vector<uint8_t>> answer;
        bool noHost;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"refused by the relay", testsupport::FakeRelayServer::Refused(), false,
         "用户名或密码错误!"},
        {"card offline", std::vector<uint8_t>{'n', 'x', 0, 0, 0, 0, 0, 0, 0}, false,
         "控制卡不在线,请确认控制卡网络参数是否正确!"},
        {"never answers", std::nullopt, false, "通讯超时!"},
        {"no relay host", std::nullopt, true, kRelayHostMissing},
    };
    for (const Case& c : cases) {
        testsupport::FakeRelayServer relay(c.answer);
        // The 100 tests of the wait, 5 ms apart instead of 500.
        RelayWait wait;
        wait.step = 5ms;
        // Atomic because the sender's thread increments it while this thread reads it after the
        // wait.
        std::atomic<int> pauses = 0;  // the sender's thread pauses
        wait.pause = [&pauses](std::chrono::milliseconds step) {
            ++pauses;
            PauseWithEvents(step);
        };
        opened.clear();
        // An empty host stands for a missing relay host and is expected to end with
        // kRelayHostMissing.
        const RelayServer server{c.noHost ? "" : "127.0.0.1", relay.Port()};
        const TransferResult result = Send(server, wait);
        EXPECT_EQ(result.end, TransferEnd::Failed) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
        EXPECT_TRUE(opened.empty()) << c.name;
        // A failed login leaves the card untouched, and no link is opened.
        EXPECT_TRUE(card.ReceivedCommands().empty()) << c.name;
        // Only a relay that never answers lets the wait run out.
        if (c.answer || c.noHost)
            EXPECT_LT(pauses, wait.attempts) << c.name;
        else
            EXPECT_EQ(pauses, wait.attempts) << c.name;
    }
}

// A relay that never answers: before each test of its answer the progress
// window is told the wait, with what is left of it.
TEST_F(SendThroughRelay, TheWaitForTheRelaysAnswerIsNamedBeforeEveryTest) {
    testsupport::FakeRelayServer relay(std::nullopt);
    std::vector<TransferWait> seen;
    RelayWait wait;
    wait.attempts = 4;
    // No step is set, so the default of 500 ms applies. The atMost values expected are 2000, 1500,
    // 1000 and 500 ms, one per test, and the first is shown as 2 seconds.
    wait.pause = [&seen](std::chrono::milliseconds) {
        seen.push_back(CurrentTransferWait());
        PauseWithEvents(5ms);  // the relay's answer could come meanwhile
    };
    const TransferResult result = Send({"127.0.0.1", relay.Port()}, wait);
    EXPECT_EQ(result.message, "通讯超时!");
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(TransferWaitText(seen[0]), "等待中转服务器应答，最多还需2秒");
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].atMost, (4 - static_cast<int>(i)) * 500ms) << i;
    EXPECT_EQ(CurrentTransferWait(), TransferWait{}) << "the end clears it";
}

}  // namespace
}  // namespace cardlink
