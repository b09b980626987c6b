// A transfer killed while many of its writes are on their way: the network
// holds its first request for one block, so from there on some send of the
// block kind is always open and no write is shown to have reached the card.
// Whatever the count of those writes, the card's record must tell the next
// process every block they may reach, so that it writes again each block that
// an earlier write reaches after it: the next transfer never ends done with a
// block of the earlier file on the card. Both processes run in this one, each
// with a ledger and a record keeper of its own, on the link's stepped clock.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <optional>

#include "../support/card_sectors.h"
#include "cardsim/card_simulator.h"
#include "link/fake_link.h"
#include "link/offline_upload.h"
#include "link/reply_record_keeper.h"

namespace cardlink {
namespace {

constexpr uint32_t kHeldSector = 3844;  // the third block
constexpr uint8_t kWriteBlock = 0x03;
constexpr size_t kBlocks = 600;

bool IsBlockAt(std::span<const uint8_t> raw, uint32_t sector) {
    return testsupport::IsBlockWriteAt(raw, sector);
}

std::vector<uint8_t> TestFile(uint8_t flip) {
    return testsupport::FlippedTestFile(kBlocks, flip);
}

class HeldWritesAcrossAKill : public testing::Test {
  protected:
    // What a transfer's link does with each request before the card sees it.
    struct Network {
        // true holds the request back from the card (the first one picked).
        std::function<bool(std::span<const uint8_t>)> hold;
        // true lets the held request reach the card first.
        std::function<bool(std::span<const uint8_t>)> release;
    };

    std::string WriteFile(const std::vector<uint8_t>& bytes, const char* name) const {
        return testsupport::WriteBytesFile(dir.filePath(name).toStdString(), bytes);
    }

    // One process's transfer of `file`, its record kept before every send;
    // killed once `killAt` block requests went: its record then holds what
    // the last write before a send left in it.
    TransferResult Transfer(const std::string& file, const Network& network,
                            size_t killAt = SIZE_MAX) {
        FakeLink link;
        link.SkipIdlePolls(true);
        link.KeepSent(false);
        link.ExpectCard(card.Config().mac);
        size_t blockRequests = 0;
        link.SetResponder([&](std::span<const uint8_t> raw, FakeLink& l) {
            if (raw[kCommandOffset] == kWriteBlock) ++blockRequests;
            if (held && network.release && network.release(raw)) {
                Deliver(*held, l);
                held.reset();
                ++released;
            }
            if (!held && !released && network.hold && network.hold(raw)) {
                held.emplace(raw.begin(), raw.end());
                return;
            }
            Deliver(raw, l);
        });
        auto opened = ReplyRecordKeeper::Open(records.path().toStdString(), "00:11:22:33:44:55",
                                              MostOpenSends(), [] { return boot; });
        EXPECT_TRUE(opened.ok()) << opened.failure().message;
        ReplyRecordKeeper keeper = std::move(opened).value();
        auto ledger = std::make_shared<ReplyLedger>();
        keeper.TakeOver(*ledger, link.Clock().Now());

        CommandFrame frame(32000);
        frame.SetAddresses(card.Config().mac, link.LocalMac());
        TransferPlan plan;
        plan.password = card.Config().password;
        plan.dataFile = file;
        TransferContext context{link,
                                frame,
                                TransferLink::Raw,
                                false,
                                [&] { return blockRequests >= killAt; },
                                [](auto) {},
                                nullptr,
                                ledger};
        context.serial = ledger->NextSerial();
        context.beforeSend = [&](int kind, size_t copies, std::optional<long> address) {
            return keeper.BeforeSend(*ledger, link.Clock().Now(), kind, copies, address).empty();
        };
        uint8_t connected = 0;
        TransferResult result = ConnectForTransfer(context, plan, connected);
        if (result.end == TransferEnd::Running) result = UploadOfflineFile(context, plan);
        // A killed process leaves its record as it is; one that ends tidies it.
        if (killAt == SIZE_MAX) EXPECT_EQ(keeper.Leave(*ledger, link.Clock().Now()), "");
        return result;
    }

    void Deliver(std::span<const uint8_t> raw, FakeLink& link) {
        for (cardsim::Answer& answer : card.Receive(raw))
            link.Deliver(std::move(answer.frame), card.Config().mac);
    }

    std::pair<size_t, size_t> Wrong(const std::vector<uint8_t>& file,
                                    const std::vector<uint8_t>& other) const {
        return testsupport::WrongSectors(card, file, other);
    }

    inline static const BootTime boot{"0b3c2d4e-1111-4222-8333-944455556666",
                                      std::chrono::hours(2)};
    cardsim::CardSimulator card{{.storageKb = 2048, .recordFrames = false}};
    std::optional<std::vector<uint8_t>> held;
    int released = 0;
    QTemporaryDir dir;
    QTemporaryDir records;
};

// The earlier process is killed with 2 writes on their way per block from the
// held one on: fewer than 256, a few more, and several times as many. The held
// write reaches the card after the next transfer wrote its block (or never).
TEST_F(HeldWritesAcrossAKill, TheNextTransferCoversEveryWriteStillOnItsWay) {
    struct Case {
        size_t killAt;  // block requests the earlier process sent
        bool release;
    };
    const std::vector<uint8_t> earlier = TestFile(0);
    const std::vector<uint8_t> next = TestFile(0xA5);
    const std::string earlierFile = WriteFile(earlier, "earlier.bin");
    const std::string nextFile = WriteFile(next, "next.bin");
    for (const Case c : {Case{200, true}, Case{281, true}, Case{300, true}, Case{1100, true},
                         Case{300, false}, Case{1100, false}}) {
        const std::string what = std::to_string(c.killAt) + " block requests, held write " +
                                 (c.release ? "released" : "never released");
        SCOPED_TRACE(what);
        held.reset();
        released = 0;
        std::filesystem::remove_all(records.path().toStdString());
        const Network holding{[](auto raw) { return IsBlockAt(raw, kHeldSector); }, {}};
        const TransferResult killed = Transfer(earlierFile, holding, c.killAt);
        ASSERT_EQ(killed.end, TransferEnd::Stopped) << killed.message;
        ASSERT_TRUE(held);

        Network network;
        if (c.release) network.release = [](auto raw) { return IsBlockAt(raw, kHeldSector + 2); };
        const TransferResult result = Transfer(nextFile, network);
        EXPECT_EQ(released, c.release ? 1 : 0);
        EXPECT_EQ(result.end, TransferEnd::Done) << result.message;
        const auto [wrong, theirs] = Wrong(next, earlier);
        EXPECT_EQ(wrong, 0u) << theirs << " sectors hold the earlier file";
    }
}

// The ledger keeps the newest writes by their block and time and folds the
// older ones into one write to the span of their blocks, as young as the
// youngest; each stays until its limit runs out after it went, answered or
// not: a copy of it may still be on its way.
TEST(HeldWrites, TheNewestStayByTheirBlockTheOlderFoldIntoOneSpanAndAllStayTheirLimit) {
    using namespace std::chrono_literals;
    const ReplyLedger::TimePoint t0{std::chrono::hours(1)};
    constexpr long kCount = 40;
    constexpr long kFolded = kCount - static_cast<long>(HeldWrites::kExact);
    ReplyLedger ledger;
    ledger.Sent({3, 0}, t0);
    for (long i = 0; i < kCount; ++i) {
        ledger.Sent({3, i + 1}, t0 + i * 100ms, 3840 + 2 * i);
        ledger.Account(3, t0 + i * 100ms);
    }
    const auto writes = ledger.Writes(t0 + 5s);
    ASSERT_EQ(writes.size(), HeldWrites::kMost);
    EXPECT_EQ(writes[0].address, 3840);
    EXPECT_EQ(writes[0].last, 3840 + 2 * (kFolded - 1));
    EXPECT_EQ(writes[0].sent, t0 + (kFolded - 1) * 100ms);
    for (long block = 3838; block <= 3840 + 2 * kCount; block += 2)
        EXPECT_EQ(writes[0].Reaches(block), block >= 3840 && block < 3840 + 2 * kFolded) << block;
    for (size_t k = 1; k < writes.size(); ++k) {
        const long i = kFolded + static_cast<long>(k) - 1;
        EXPECT_EQ(writes[k].address, 3840 + 2 * i);
        EXPECT_EQ(writes[k].last, writes[k].address);
        EXPECT_EQ(writes[k].sent, t0 + i * 100ms);
    }

    // Every send answered, as many replies as requests: the writes stay all
    // the same, each until its limit runs out.
    ledger.Account(3, t0 + 6s);
    EXPECT_EQ(ledger.Open(t0 + 6s), 0u);
    EXPECT_EQ(ledger.Writes(t0 + 10s).size(), HeldWrites::kMost);
    const auto folded = writes[0].sent + 30s;
    EXPECT_EQ(ledger.Writes(folded - 1ms).front().address, 3840);
    const auto after = ledger.Writes(folded);
    ASSERT_EQ(after.size(), HeldWrites::kExact);
    EXPECT_EQ(after.front().address, 3840 + 2 * kFolded);
    EXPECT_EQ(ledger.Writes(writes.back().sent + 30s - 1ms).size(), 1u);
    EXPECT_TRUE(ledger.Writes(writes.back().sent + 30s).empty());

    // A write to any block folds the span into any block.
    ReplyLedger any;
    any.AdoptWrite(3, ReplyLedger::kAnyAddress, t0);
    for (long i = 0; i < kCount; ++i) any.AdoptWrite(3, 3840 + 2 * i, t0 + 1s);
    const auto anyFolded = any.Writes(t0 + 2s);
    ASSERT_FALSE(anyFolded.empty());
    EXPECT_EQ(anyFolded[0].address, ReplyLedger::kAnyAddress);
    EXPECT_TRUE(anyFolded[0].Reaches(12345));
    EXPECT_EQ(anyFolded[0].sent, t0 + 1s);
}

}  // namespace
}  // namespace cardlink
