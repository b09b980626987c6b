// The transfer thread end to end: it waits for the offline data or a stop,
// opens its own link, uploads, and publishes one result.
#include "link/send_data.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <new>
#include <stdexcept>

#include "../support/loopback_transfer_link.h"
#include "../support/qt_app.h"
#include "cardsim/card_simulator.h"
#include "cardsim/udp_card_server.h"
#include "core/globals.h"
#include "link/globals.h"
#include "link/udp_link.h"
#include "platform/dialogs.h"

namespace cardlink {
namespace {

class SendDataTest : public testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureQtApp<QCoreApplication>();
        // The scripted dialogs record every message shown. The dialogs installed before are put
        // back in TearDown.
        previous = platform::InstallDialogs(dialogs);
        // Both counters are globals that outlive a test, so each test starts them at zero.
        core::SectorsSent = 0;
        core::SendFinished = 0;
        plan.model = "QM-B";
        plan.mode = "脱机+双色";
        plan.linkType = "IP";
        plan.cardAddress = "127.0.0.1";
        plan.cardPort = server.Port();
        plan.password = "888888";
        plan.dataFile = dir.filePath("显示屏0.bin").toStdString();
        // 3 × 1024 bytes, which the upload test expects as 3 blocks and 6 sectors.
        std::ofstream(plan.dataFile, std::ios::binary) << std::string(3 * 1024, 'x');
    }
    void TearDown() override { platform::InstallDialogs(previous); }

    SendDataSetup Setup(bool dataReady = true) {
        SendDataSetup setup;
        setup.plan = plan;
        setup.open = testsupport::OpenLoopbackTransferLink;
        // With no data, the wait polls stop() every millisecond and returns false once stop() is
        // true.
        setup.waitForData = [dataReady](const std::function<bool()>& stop) {
            if (dataReady) return true;
            while (!stop()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return false;
        };
        return setup;
    }

    std::shared_ptr<platform::ScriptedDialogs> dialogs = std::make_shared<platform::ScriptedDialogs>();
    std::shared_ptr<platform::Dialogs> previous;
    QTemporaryDir dir;
    cardsim::CardSimulator card;
    cardsim::UdpCardServer server{card, "127.0.0.1", 0};
    TransferPlan plan;
};

// A successful upload publishes Done both on the thread and through LastTransferResult, counts 6
// sectors and one finished send, and shows no dialog.
TEST_F(SendDataTest, UploadsOverUdpAndPublishesDone) {
    SendData thread(Setup());
    thread.start();
    ASSERT_TRUE(thread.wait(30000));
    EXPECT_EQ(thread.Result().end, TransferEnd::Done);
    EXPECT_EQ(LastTransferResult().end, TransferEnd::Done);
    EXPECT_EQ(LastTransferResult().blocks, 3);
    EXPECT_EQ(core::SectorsSent, 6);
    EXPECT_EQ(core::SendFinished, 1);
    // The end command awaits no reply: give the card's thread a moment.
    for (int i = 0; i < 500 && card.ReceivedCommands().size() < 7; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The card must have received exactly these seven commands, in this order.
    EXPECT_EQ(card.ReceivedCommands(),
              (std::vector<uint8_t>{0x01, 0x14, 0x0A, 0x03, 0x03, 0x03, 0x02}));
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(SendDataTest, AWrongPasswordSendsNoBlockAndSaysSo) {
    plan.password = "123456";
    SendData thread(Setup());
    thread.start();
    ASSERT_TRUE(thread.wait(30000));
    EXPECT_EQ(thread.Result().end, TransferEnd::Failed);
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"通讯密码验证失败!"});
    // Only these four commands reach the card; none is 0x03, which the successful upload sends
    // three times.
    EXPECT_EQ(card.ReceivedCommands(), (std::vector<uint8_t>{0x01, 0x14, 0x14, 0x14}));
}

TEST_F(SendDataTest, AStopBeforeTheDataIsReadyNeverConnects) {
    SendData thread(Setup(false));
    thread.start();
    // The pause lets the thread reach its wait for the data before the interruption, and the test
    // expects Stopped with no command sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    thread.requestInterruption();
    ASSERT_TRUE(thread.wait(5000));
    EXPECT_EQ(thread.Result().end, TransferEnd::Stopped);
    EXPECT_TRUE(card.ReceivedCommands().empty());
}

TEST_F(SendDataTest, ABuildThatFailedEndsFailedAndOneThatWasRefusedEndsStopped) {
    // A nonempty failure text means the build failed, so the transfer ends Failed with that text.
    // An empty one ends it Stopped with an empty message.
    for (const std::string failure : {"写入文件失败!请检查磁盘空间", ""}) {
        SendDataSetup setup = Setup();
        setup.waitForData = [](const std::function<bool()>&) { return false; };
        setup.dataFailure = [failure] { return failure; };
        SendData thread(std::move(setup));
        thread.start();
        ASSERT_TRUE(thread.wait(5000));
        EXPECT_EQ(thread.Result().end, failure.empty() ? TransferEnd::Stopped : TransferEnd::Failed);
        EXPECT_EQ(thread.Result().message, failure);
        EXPECT_EQ(LastTransferResult().end, thread.Result().end);
    }
    EXPECT_TRUE(dialogs->messages.empty()) << "the build showed its own message";
    EXPECT_TRUE(card.ReceivedCommands().empty());
}

// A link that throws at its `failAt`-th send, passing the rest to `inner`.
class ThrowingLink : public FrameLink {
  public:
    // Forwards every call to inner_. Because sends_ counts from 1, a failAt of 0 never fires here,
    // and that case throws in the open hook instead.
    ThrowingLink(std::unique_ptr<FrameLink> inner, int failAt, std::function<void()> fail)
        : inner_(std::move(inner)), failAt_(failAt), fail_(std::move(fail)) {}
    bool Send(const OutgoingFrame& frame) override {
        if (++sends_ == failAt_) fail_();
        return inner_->Send(frame);
    }
    std::optional<ReceivedFrame> Receive(const PollPolicy& policy) override {
        return inner_->Receive(policy);
    }
    int Drain() override { return inner_->Drain(); }
    MacAddress LocalMac() const override { return inner_->LocalMac(); }
    const LinkCounters& Counters() const override { return inner_->Counters(); }

  private:
    std::unique_ptr<FrameLink> inner_;
    int failAt_;
    int sends_ = 0;
    std::function<void()> fail_;
};

// Whatever the transfer throws, where it opens its link or in the middle of
// the upload, ends it failed saying why, as any failed send: the thread ends,
// the link is free for the next exchange.
TEST_F(SendDataTest, ATransferThatThrowsEndsFailedSayingWhy) {
    // Each throw must become one message with the 发送未能完成： prefix. It uses the exception's text,
    // 内存不足 for bad_alloc, or 未知的错误 for a thrown non-exception.
    const struct {
        const char* what;
        int failAt;  // 0: the open throws
        std::function<void()> fail;
        std::string words;
    } cases[] = {
        {"open, an error", 0, [] { throw std::runtime_error("链路坏了"); },
         "发送未能完成：链路坏了"},
        {"open, no memory", 0, [] { throw std::bad_alloc(); }, "发送未能完成：内存不足"},
        {"upload, an error", 3, [] { throw std::runtime_error("链路坏了"); },
         "发送未能完成：链路坏了"},
        {"upload, no memory", 3, [] { throw std::bad_alloc(); }, "发送未能完成：内存不足"},
        {"upload, no exception", 3, [] { throw 7; }, "发送未能完成：未知的错误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->messages.clear();
        SendDataSetup setup = Setup();
        setup.open = [&c](const TransferPlan& plan, TransferLink kind) {
            // With failAt 0 the throw happens before any link exists. Otherwise the loopback link
            // is wrapped, so the third send throws mid-upload.
            if (c.failAt == 0) c.fail();
            OpenedTransferLink opened = testsupport::OpenLoopbackTransferLink(plan, kind);
            opened.link = std::make_unique<ThrowingLink>(std::move(opened.link), c.failAt, c.fail);
            return opened;
        };
        SendData thread(std::move(setup));
        thread.start();
        ASSERT_TRUE(thread.wait(30000));
        EXPECT_EQ(thread.Result().end, TransferEnd::Failed);
        EXPECT_EQ(thread.Result().message, c.words);
        EXPECT_EQ(LastTransferResult().message, c.words);
        // The same text is also shown exactly once as a dialog.
        EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{c.words});
        EXPECT_EQ(core::SendFinished, 1);
        // A lock still held by the failed transfer would leave TryAcquire empty.
        EXPECT_TRUE(ExchangeLock::TryAcquire().has_value()) << "the link is free again";
        // Reset so the next case can again expect exactly one finished send.
        core::SendFinished = 0;
    }
}

TEST_F(SendDataTest, RefusalsBeforeAnyFrame) {
    struct Case {
        const char* name;
        std::function<void(TransferPlan&)> change;
        std::string message;
    };
    // Each case is expected to fail before any frame is sent and to show exactly one dialog.
    const std::vector<Case> cases = {
        {"empty bound card on raw Ethernet", [](TransferPlan& p) { p.linkType = "MAC"; },
         "显示屏没有绑定控制卡,请先绑定!"},
        {"bound card that is no MAC text",
         [](TransferPlan& p) {
             p.linkType = "MAC";
             p.boundCard = "00:11:22";
         },
         "显示屏没有绑定控制卡,请先绑定!"},
        {"model outside the eleven", [](TransferPlan& p) { p.model = "QM-X"; }, "建立连接失败"},
        {"refused manufacturer",
         [](TransferPlan& p) {
             // The bound card's first three octets match the refused entry 00:1A:2B.
             p.boundCard = "00:1A:2B:00:00:01";
             p.refusedManufacturers = {"00:1A:2B"};
         },
         "控制卡故障!"},
    };
    for (const Case& c : cases) {
        dialogs->messages.clear();
        // plan is a fixture member read by Setup, so each change is undone before the next case.
        const TransferPlan saved = plan;
        c.change(plan);
        SendData thread(Setup());
        thread.start();
        ASSERT_TRUE(thread.wait(30000));
        EXPECT_EQ(thread.Result().end, TransferEnd::Failed) << c.name;
        EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{c.message}) << c.name;
        plan = saved;
    }
    // Checked once after all cases, so it holds only if no case sent any command.
    EXPECT_TRUE(card.ReceivedCommands().empty());
}

}  // namespace
}  // namespace cardlink
