// A screen whose card model is not one of the network models is on the serial
// link: its transfer ends with one package through the serial device, written
// here to a pseudo-terminal whose master end plays the card. A group send
// runs its commands over the screen's network link (a card simulator on
// loopback) and only the end command over the serial port.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "../support/event_loop_wait.h"
#include "../support/loopback_transfer_link.h"
#include "../support/qt_app.h"
#include "../support/scoped_hook.h"
#include "cardsim/card_simulator.h"
#include "cardsim/udp_card_server.h"
#include "core/globals.h"
#include "link/comm_package_framing.h"
#include "link/rv_comm_device.h"
#include "link/send_data.h"
#include "platform/dialogs.h"
#include "platform/worker_faults.h"

namespace cardlink {
namespace {

using namespace std::chrono_literals;

class SerialTransfer : public testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureQtApp<QCoreApplication>();
        previous_ = platform::InstallDialogs(dialogs_);
        core::SectorsSent = 0;
        core::SendFinished = 0;
        char name[256] = {};
        ASSERT_EQ(::openpty(&master_, &slave_, name, nullptr, nullptr), 0);
        device_.SetPortName(name);
        ASSERT_TRUE(SetUpSerialLink(device_, {}));

        plan_.model = "QM-X";  // outside the network models: the serial link
        plan_.mode = "脱机+双色";
        plan_.linkType = "IP";
        plan_.cardAddress = "127.0.0.1";
        plan_.cardPort = server_.Port();
        plan_.password = "888888";
        plan_.broadcast = true;
        plan_.dataFile = dir_.filePath("显示屏0.bin").toStdString();
        std::ofstream(plan_.dataFile, std::ios::binary) << std::string(2 * 1024 + 512, 'x');
    }
    void TearDown() override {
        device_.fSetActive(false);
        ::close(master_);
        ::close(slave_);
        platform::InstallDialogs(previous_);
    }

    TransferResult Run(TRvCommDevice* device) {
        SendDataSetup setup;
        setup.plan = plan_;
        setup.serialDevice = device;
        setup.open = testsupport::OpenLoopbackTransferLink;
        setup.waitForData = [](const std::function<bool()>&) { return true; };
        // Each run as a process of its own: a run within 30 s of another to
        // the card would wait out the writes that one left on their way.
        setup.replies = std::make_shared<ReplyLedger>();
        SendData thread(std::move(setup));
        thread.start();
        EXPECT_TRUE(thread.wait(30000));
        return thread.Result();
    }

    // The packages the card end of the port decodes within the wait.
    std::vector<std::vector<uint8_t>> CardPackages(size_t expected,
                                                   std::chrono::milliseconds wait) {
        std::vector<std::vector<uint8_t>> packages;
        PackageDecoder decoder(kCardSerialMarks, kMonitorPackageSize);
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (packages.size() < expected && std::chrono::steady_clock::now() < deadline) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            uint8_t buffer[4096];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) continue;
            decoder.Feed(std::span<const uint8_t>(buffer, static_cast<size_t>(n)),
                         [&](std::span<const uint8_t> package) {
                             packages.emplace_back(package.begin(), package.end());
                         });
        }
        return packages;
    }

    // The UDP card's commands once `count` arrived (the end awaits no reply).
    std::vector<uint8_t> CardCommands(size_t count) {
        for (int i = 0; i < 500 && card_.ReceivedCommands().size() < count; ++i)
            std::this_thread::sleep_for(2ms);
        return card_.ReceivedCommands();
    }

    std::shared_ptr<platform::ScriptedDialogs> dialogs_ =
        std::make_shared<platform::ScriptedDialogs>();
    std::shared_ptr<platform::Dialogs> previous_;
    QTemporaryDir dir_;
    cardsim::CardSimulator card_;
    cardsim::UdpCardServer server_{card_, "127.0.0.1", 0};
    TransferPlan plan_;
    int master_ = -1;
    int slave_ = -1;
    TRvCommDevice device_;
};

TEST(SerialEndRecordLayout, LengthFiftyThenFrameBytesZeroToFortyNine) {
    std::vector<uint8_t> frame(1074);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i + 1);
    const auto record = SerialEndRecord(frame);
    ASSERT_EQ(record.size(), 54u);
    EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 4),
              (std::vector<uint8_t>{50, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(record.begin() + 4, record.end()),
              std::vector<uint8_t>(frame.begin(), frame.begin() + 50));
}

TEST_F(SerialTransfer, GroupSendUploadsOverTheNetworkAndEndsWithOneSerialPackage) {
    const TransferResult result = Run(&device_);
    EXPECT_EQ(result.end, TransferEnd::Done) << result.message;
    EXPECT_EQ(result.blocks, 3);
    EXPECT_EQ(core::SectorsSent, 5);  // the file's sectors, the last block one
    EXPECT_EQ(core::SendFinished, 1);
    EXPECT_TRUE(dialogs_->messages.empty());
    // Nothing connects on the serial link; the end command is not sent over UDP.
    EXPECT_EQ(CardCommands(4), (std::vector<uint8_t>{0x0A, 0x03, 0x03, 0x03}));
    EXPECT_EQ(card_.WrittenSectors(), (std::vector<uint32_t>{3840, 3841, 3842, 3843, 3844, 3845}));

    const auto packages = CardPackages(2, 2s);
    ASSERT_EQ(packages.size(), 1u) << "exactly one package on the port";
    const auto& end = packages[0];
    ASSERT_EQ(end.size(), 50u);
    EXPECT_EQ(std::vector<uint8_t>(end.begin(), end.begin() + 6), std::vector<uint8_t>(6, 0xFF))
        << "a group send goes to every card";
    EXPECT_EQ(end[12], 0x55);
    EXPECT_EQ(end[13], 0xAA);
    EXPECT_EQ(end[kCommandOffset], 0x02);
    EXPECT_FALSE(device_.Active()) << "the port is closed at the end";
}

TEST_F(SerialTransfer, WithoutGroupSendNothingIsSentAnywhere) {
    plan_.broadcast = false;
    const TransferResult result = Run(&device_);
    EXPECT_EQ(result.end, TransferEnd::Failed);
    EXPECT_EQ(dialogs_->Texts(), std::vector<std::string>{"建立连接失败"});
    EXPECT_TRUE(CardPackages(1, 200ms).empty());
    EXPECT_TRUE(card_.ReceivedCommands().empty());
    EXPECT_TRUE(device_.Active()) << "the port stays as it was";
}

TEST_F(SerialTransfer, AnEndCommandThatCannotGoOutFailsTheTransfer) {
    // The port was never opened (or is gone): the card has the blocks but was
    // never told the upload ended, so this is no success.
    device_.fSetActive(false);
    for (TRvCommDevice* device : {&device_, static_cast<TRvCommDevice*>(nullptr)}) {
        dialogs_->messages.clear();
        const TransferResult result = Run(device);
        EXPECT_EQ(result.end, TransferEnd::Failed);
        EXPECT_EQ(result.message, "发送数据错误");
        EXPECT_EQ(result.blocks, 3);
    }
    EXPECT_TRUE(CardPackages(1, 200ms).empty());
}

// The serial layer stopped by a failure on the port's thread: the transfer's
// end command cannot go out, and the transfer says why.
TEST_F(SerialTransfer, ASerialLayerStoppedByAFailureFailsTheTransferSayingWhy) {
    {
        const testsupport::ScopedHook seam(
            platform::WorkerFaultSeams().serial,
            std::function<void()>([] { throw std::runtime_error("串口坏了"); }));
        const uint8_t byte = 0xAA;
        ASSERT_EQ(::write(master_, &byte, 1), 1);  // the port's thread hears it
        EXPECT_TRUE(testsupport::WaitFor("the serial layer to stop on its failure",
                                         [&] { return !device_.Failure().empty(); }));
    }
    ASSERT_EQ(device_.Failure(), "串口通讯未能继续：串口坏了");
    const TransferResult result = Run(&device_);
    EXPECT_EQ(result.end, TransferEnd::Failed);
    EXPECT_EQ(result.message, "串口通讯未能继续：串口坏了");
    EXPECT_EQ(dialogs_->Texts(), std::vector<std::string>{"串口通讯未能继续：串口坏了"});
    EXPECT_TRUE(CardPackages(1, 200ms).empty());
}

}  // namespace
}  // namespace cardlink
