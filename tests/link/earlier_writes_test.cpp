// A transfer stopped while a relay holds its writes of one block back from the
// card leaves those writes on their way. The next transfer, from a process of
// its own with a file that differs in every byte, must never end done with
// the card holding a block of the earlier file: the held writes reach the card
// after it wrote that block, or never. The relay runs in real time, so the
// transfers run on a clock ten times as fast (a write's 30 s limit takes 3 s).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <optional>

#include "../support/delaying_relay.h"
#include "../support/event_loop_wait.h"
#include "../support/loopback_transfer_link.h"
#include "../support/qt_app.h"
#include "cardsim/card_simulator.h"
#include "cardsim/udp_card_server.h"
#include "core/globals.h"
#include "link/reply_ledger.h"
#include "link/send_data.h"
#include "link/transfer_wait.h"
#include "platform/dialogs.h"

namespace cardlink {
namespace {

using namespace std::chrono_literals;
using testsupport::DelayingRelay;

constexpr uint32_t kHeldSector = 3844;  // the third block
constexpr char kEarlierWritesText[] = "等待先前发送的数据失效后重写";

bool IsBlockAt(std::span<const uint8_t> datagram, uint32_t sector) {
    return datagram.size() >= 4 && datagram[0] == 0x03 &&
           static_cast<uint32_t>(datagram[2] | datagram[3] << 8) == sector;
}

// Six whole blocks and a short last one; `flip` gives a file that differs
// from the other in every byte.
std::vector<uint8_t> TestFile(uint8_t flip) {
    std::vector<uint8_t> file(6 * 1024 + 512);
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<uint8_t>(static_cast<uint8_t>(i / 512 * 31 + i) ^ flip);
    return file;
}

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

class EarlierWrites : public testing::Test {
  protected:
    EarlierWrites() { testsupport::EnsureQtApp<QCoreApplication>(); }

    void WriteFile(const std::vector<uint8_t>& bytes) const {
        std::ofstream(DataFile(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    std::string DataFile() const { return dir.filePath("显示屏0.bin").toStdString(); }

    // A 发送 of the data file to the card behind `relay`, as a process of its
    // own (a ledger of its own) keeping the card's record in one folder.
    std::unique_ptr<SendData> Transfer(const DelayingRelay& relay) {
        TransferPlan plan;
        plan.model = "QM-B";
        plan.mode = "脱机+双色";
        plan.linkType = "IP";
        plan.cardAddress = "127.0.0.1";
        plan.cardPort = relay.Port();
        plan.password = "888888";
        plan.dataFile = DataFile();
        SendDataSetup setup;
        setup.plan = plan;
        setup.open = testsupport::OpenLoopbackTransferLink;
        setup.waitForData = [](const std::function<bool()>&) { return true; };
        setup.clock = &clock;
        setup.replies = std::make_shared<ReplyLedger>();
        setup.replyRecords = records.path().toStdString();
        return std::make_unique<SendData>(std::move(setup));
    }

    platform::ScopedScriptedDialogs dialogs;
    cardsim::CardSimulator card;
    cardsim::UdpCardServer server{card, "127.0.0.1", 0};
    platform::ScaledClock clock{10};
    QTemporaryDir dir;
    QTemporaryDir records;
};

// The first transfer is stopped while 4 of its writes of the third block wait
// in the relay. They reach the card when the second has passed that block
// (as the relay lets the second's next block through), or never: either way
// the second ends done only with its own file on the card.
TEST_F(EarlierWrites, AStoppedTransfersHeldWritesNeverLeaveItsBlockUnderTheNextsDone) {
    ASSERT_TRUE(server.Running()) << server.Error();
    struct Case {
        const char* what;
        bool released;
    };
    for (const Case& c : {Case{"released after the block", true}, Case{"never released", false}}) {
        SCOPED_TRACE(c.what);
        auto second = std::make_shared<std::atomic<bool>>(false);
        auto released = std::make_shared<std::atomic<bool>>(false);
        DelayingRelay::Rules rules;
        rules.holdRequest = [second](std::span<const uint8_t> datagram) {
            return !*second && IsBlockAt(datagram, kHeldSector);
        };
        rules.release = [second, released, c](std::span<const uint8_t> datagram) {
            return c.released && *second && IsBlockAt(datagram, kHeldSector + 2) &&
                   !released->exchange(true);
        };
        DelayingRelay relay(server.Port(), rules);

        const std::vector<uint8_t> earlier = TestFile(0);
        WriteFile(earlier);
        const auto first = Transfer(relay);
        first->start();
        EXPECT_TRUE(testsupport::WaitFor(
            "4 held writes", [&] { return relay.HeldRequests() >= 4 || first->isFinished(); }));
        first->requestInterruption();
        ASSERT_TRUE(first->wait(60000));
        ASSERT_EQ(first->Result().end, TransferEnd::Stopped) << first->Result().message;
        ASSERT_GE(relay.HeldRequests(), 4);

        const std::vector<uint8_t> next = TestFile(0xA5);
        WriteFile(next);
        *second = true;
        const auto transfer = Transfer(relay);
        transfer->start();
        // What the progress window is told meanwhile.
        std::optional<TransferWait> named;
        EXPECT_TRUE(testsupport::WaitFor("the second transfer's end", [&] {
            const TransferWait wait = CurrentTransferWait();
            if (!named && TransferWaitText(wait).rfind(kEarlierWritesText, 0) == 0) named = wait;
            return transfer->isFinished();
        }));
        ASSERT_TRUE(transfer->wait(120000));
        const TransferResult result = transfer->Result();
        EXPECT_EQ(*released, c.released);
        // Never reached, the held writes are waited out (30 s from the last
        // of them at most), and the progress window says so and for how long:
        // the held block and the two answered before it, since a copy of an
        // answered write may be on its way too.
        if (!c.released) {
            ASSERT_TRUE(named) << "no wait for the earlier writes was named";
            EXPECT_EQ(named->late, 3u);
            EXPECT_GT(named->atMost, 0ms);
            EXPECT_LE(named->atMost, 30s);
            EXPECT_EQ(
                TransferWaitText(*named).rfind(std::string(kEarlierWritesText) + "3个数据块", 0),
                0u)
                << TransferWaitText(*named);
        }
        EXPECT_EQ(result.end, TransferEnd::Done) << result.message;
        const std::vector<uint8_t> stored = Stored(card, next.size());
        ASSERT_EQ(stored.size(), next.size());
        for (size_t block = 0; block * 1024 < next.size(); ++block) {
            const auto from = static_cast<long>(block * 1024);
            const auto to = static_cast<long>(std::min(next.size(), block * 1024 + 1024));
            EXPECT_TRUE(std::equal(stored.begin() + from, stored.begin() + to, next.begin() + from))
                << "block " << block << " is not the second file's"
                << (std::equal(stored.begin() + from, stored.begin() + to, earlier.begin() + from)
                        ? " but the first's"
                        : "");
        }
    }
}

}  // namespace
}  // namespace cardlink
