// The serial link over a pseudo-terminal pair: the program opens the slave end
// as its port, a fake card on the master end speaks the package wire form.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <thread>

#include "../support/event_loop_wait.h"
#include "../support/qt_app.h"
#include "../support/scoped_hook.h"
#include "link/comm_package_framing.h"
#include "link/rv_comm_device.h"
#include "platform/worker_faults.h"

namespace {

using namespace cardlink;
using namespace std::chrono_literals;

class SerialLink : public testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureQtApp<QCoreApplication>();
        char name[256] = {};
        ASSERT_EQ(::openpty(&master_, &slave_, name, nullptr, nullptr), 0);
        slaveName_ = name;
        device_.SetPortName(slaveName_);
    }
    void TearDown() override {
        device_.fSetActive(false);
        ::close(master_);
        ::close(slave_);
    }
    // The card sends packages, encoded with the card's marks.
    void CardSends(const std::vector<std::vector<uint8_t>>& payloads) {
        std::vector<uint8_t> wire;
        for (const auto& p : payloads) {
            const auto encoded = EncodePackage(p, kCardSerialMarks, kMonitorPackageSize);
            wire.insert(wire.end(), encoded.begin(), encoded.end());
        }
        ASSERT_EQ(::write(master_, wire.data(), wire.size()), static_cast<ssize_t>(wire.size()));
    }
    // What the card received within the wait.
    std::vector<uint8_t> CardReads(size_t expected) {
        std::vector<uint8_t> got;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (got.size() < expected && std::chrono::steady_clock::now() < deadline) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            uint8_t buffer[4096];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }
    // Monitor ticks until `count` lines came or the wait ended.
    std::vector<std::string> Monitor(size_t count) {
        std::vector<std::string> lines;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (lines.size() < count && std::chrono::steady_clock::now() < deadline) {
            for (auto& line : TakeMonitorLines(device_)) lines.push_back(line);
            std::this_thread::sleep_for(10ms);
        }
        std::this_thread::sleep_for(100ms);  // nothing more comes
        for (auto& line : TakeMonitorLines(device_)) lines.push_back(line);
        return lines;
    }

    int master_ = -1;
    int slave_ = -1;
    std::string slaveName_;
    TRvCommDevice device_;
    std::vector<std::string> shown_;
    SerialSetUpHooks hooks_{[this](const std::string& m) { shown_.push_back(m); }, {}};
};

TEST_F(SerialLink, PackagesBecomeMonitorLinesInOrder) {
    ASSERT_TRUE(SetUpSerialLink(device_, hooks_));
    EXPECT_TRUE(shown_.empty());
    CardSends({{0x01, 0x0A, 0xFF}, {}, {0xAA, 0xBB, 0xCC, 0x00}, {0x7F}});
    EXPECT_EQ(Monitor(3), (std::vector<std::string>{"01 0A FF", "AA BB CC 00", "7F"}));
}

TEST_F(SerialLink, SentPackageHasItsMarksEscapedOnTheWire) {
    ASSERT_TRUE(SetUpSerialLink(device_, hooks_));
    const std::vector<uint8_t> payload{0x01, 0xAA, 0x02, 0xBB, 0xCC};
    std::vector<uint8_t> record(4 + kMonitorPackageSize);
    record[0] = static_cast<uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), record.begin() + 4);
    ASSERT_TRUE(device_.WritePackage(record));
    const std::vector<uint8_t> wire{0xAA, 0xAA, 0x01, 0xCC, 0xAA, 0x02,
                                    0xCC, 0xBB, 0xCC, 0xCC, 0xBB, 0xBB};
    EXPECT_EQ(CardReads(wire.size()), wire);
}

TEST_F(SerialLink, PressingAgainKeepsThePortOpen) {
    ASSERT_TRUE(SetUpSerialLink(device_, hooks_));
    ASSERT_TRUE(SetUpSerialLink(device_, hooks_));
    CardSends({{0x42}});
    EXPECT_EQ(Monitor(1), std::vector<std::string>{"42"});
}

TEST_F(SerialLink, PortThatDoesNotOpenIsNamedThenTheSettingsDecide) {
    device_.SetPortName("/dev/no-such-port-vorlenta");
    int asked = 0;
    hooks_.settings = [&](TRvCommDevice&) { return ++asked, false; };
    EXPECT_FALSE(SetUpSerialLink(device_, hooks_));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].rfind("RvCommDevice1: ", 0), 0u) << shown_[0];
    EXPECT_GT(shown_[0].size(), std::string("RvCommDevice1: ").size());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(TakeMonitorLines(device_).empty());
    // The settings dialog names the right port: the set-up goes on with it.
    hooks_.settings = [&](TRvCommDevice& d) { return d.SetPortName(slaveName_), true; };
    EXPECT_TRUE(SetUpSerialLink(device_, hooks_));
    CardSends({{0x01}});
    EXPECT_EQ(Monitor(1), std::vector<std::string>{"01"});
}

// What the port's own thread does when bytes come or go may fail (no memory
// left, a fault below): the failure is said as the layer's, the port serves
// no more, and the program goes on.
TEST_F(SerialLink, AFailureOnThePortsThreadIsSaidAndTheProgramGoesOn) {
    ASSERT_TRUE(SetUpSerialLink(device_, hooks_));
    const testsupport::ScopedHook seam(
        platform::WorkerFaultSeams().serialPort,
        std::function<void()>([] { throw std::runtime_error("端口线程出错"); }));
    CardSends({{0x42}});
    EXPECT_TRUE(testsupport::WaitFor("the port thread's failure",
                                     [&] { return !device_.Failure().empty(); }));
    EXPECT_EQ(device_.Failure(), std::string(kSerialBroke) + "端口线程出错");
    EXPECT_TRUE(TakeMonitorLines(device_).empty());
}

TEST(PackageLineText, HexPairsTrimmed) {
    EXPECT_EQ(PackageLine(std::vector<uint8_t>{0x01, 0x0A, 0xFF}), "01 0A FF");
    EXPECT_EQ(PackageLine(std::vector<uint8_t>{}), "");
    EXPECT_EQ(PackageLine(std::vector<uint8_t>{0x00}), "00");
}

}  // namespace
