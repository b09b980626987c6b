// Writes an earlier transfer left on their way, covered by the next one to
// the card whatever reaches it. A transfer is killed while the network holds
// one of its block requests back from the card; the next, from a process of
// its own with a file that differs in every byte, must never end done with a
// block of the earlier file on the card, however the two name the card:
//
// - a 群发 reaches every card, so what it left on its way may land on the
//   card a later transfer sends to, and a 群发 covers what a transfer to any
//   card left;
// - a reply the network repeats balances the count of sends as well as the
//   held request's own reply would: the write that request carries is on its
//   way all the same;
// - a raw-Ethernet 群发 reads no reply at all: it never ends done, and its
//   writes are on their way like any other's.
//
// Both processes run in this one, each with a ledger and a record keeper of
// its own, on the in-memory link's stepped clock.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "../support/card_sectors.h"
#include "cardsim/card_simulator.h"
#include "link/card_names.h"
#include "link/fake_link.h"
#include "link/mac_address.h"
#include "link/messages.h"
#include "link/offline_upload.h"
#include "link/reply_record_keeper.h"

namespace cardlink {
namespace {

constexpr uint8_t kWriteBlock = 0x03;

std::optional<uint32_t> BlockSector(std::span<const uint8_t> raw) {
    if (raw.size() <= kCommandOffset + 3 || raw[kCommandOffset] != kWriteBlock) return std::nullopt;
    return raw[kCommandOffset + 2] | raw[kCommandOffset + 3] << 8;
}

bool IsBlockAt(std::span<const uint8_t> raw, uint32_t sector) {
    return BlockSector(raw) == sector;
}

// Every block of one file differs in every byte from the same block of the other.
std::vector<uint8_t> TestFile(size_t blocks, uint8_t flip) {
    std::vector<uint8_t> file(blocks * 1024);
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<uint8_t>(static_cast<uint8_t>(i / 512 * 31 + i) ^ flip);
    return file;
}

// How a transfer reaches the card.
enum class Reach { Card, EveryCard, EveryCardRaw };

const char* ReachName(Reach reach) {
    switch (reach) {
        case Reach::Card:
            return "a send to the card";
        case Reach::EveryCard:
            return "a 群发";
        case Reach::EveryCardRaw:
            return "a raw-Ethernet 群发";
    }
    return "";
}

class CoveredWrites : public testing::Test {
  protected:
    // What the network does with each request before the card sees it, and
    // with the card's answers.
    struct Network {
        // true holds the request back from the card (the first one picked).
        std::function<bool(std::span<const uint8_t>)> hold;
        // true lets the held request reach the card first.
        std::function<bool(std::span<const uint8_t>)> release;
        // true loses the request.
        std::function<bool(std::span<const uint8_t>)> lose;
        // true delivers the card's answers to the request twice.
        std::function<bool(std::span<const uint8_t>)> repeat;
    };

    std::string WriteFile(const std::vector<uint8_t>& bytes, const char* name) const {
        return testsupport::WriteBytesFile(dir.filePath(name).toStdString(), bytes);
    }

    // One process's transfer of `file` by `reach`, its records kept before
    // every send under the names the program gives the card; killed once
    // `killAt` block requests went: its records then hold what the last
    // write before a send left in them.
    TransferResult Transfer(const std::string& file, Reach reach, const Network& network,
                            size_t killAt = SIZE_MAX) {
        FakeLink link;
        link.SkipIdlePolls(true);
        link.KeepSent(false);
        const bool everyCard = reach != Reach::Card;
        link.ExpectCard(everyCard ? std::nullopt : std::optional(card.Config().mac));
        size_t blockRequests = 0;
        link.SetResponder([&](std::span<const uint8_t> raw, FakeLink& l) {
            if (BlockSector(raw)) ++blockRequests;
            if (held && network.release && network.release(raw)) {
                Deliver(*held, l, false);
                held.reset();
                ++released;
            }
            if (!held && !released && network.hold && network.hold(raw)) {
                held.emplace(raw.begin(), raw.end());
                return;
            }
            if (network.lose && network.lose(raw)) return;
            Deliver(raw, l, network.repeat && network.repeat(raw));
        });
        TransferPlan plan;
        plan.password = card.Config().password;
        plan.dataFile = file;
        plan.broadcast = everyCard;
        plan.boundCard = MacToText(card.Config().mac);
        plan.cardAddress = "127.0.0.1";
        plan.cardPort = 8453;
        const TransferLink kind =
            reach == Reach::EveryCardRaw ? TransferLink::Raw : TransferLink::Udp;
        auto opened = ReplyRecordKeeper::Open(records.path().toStdString(), CardNamesOf(plan, kind),
                                              MostOpenSends(), [] { return boot; });
        EXPECT_TRUE(opened.ok()) << opened.failure().message;
        if (!opened.ok()) return {};
        ReplyRecordKeeper keeper = std::move(opened).value();
        auto ledger = std::make_shared<ReplyLedger>();
        keeper.TakeOver(*ledger, link.Clock().Now());

        CommandFrame frame(32000);
        frame.SetAddresses(everyCard ? kBroadcastMac : card.Config().mac, link.LocalMac());
        TransferContext context{link,
                                frame,
                                kind,
                                everyCard,
                                [&] { return blockRequests >= killAt; },
                                [&link](std::chrono::milliseconds ms) { link.Clock().Sleep(ms); },
                                nullptr,
                                ledger};
        context.serial = ledger->NextSerial();
        context.beforeSend = [&](int sendKind, size_t copies, std::optional<long> address) {
            return keeper.BeforeSend(*ledger, link.Clock().Now(), sendKind, copies, address)
                .empty();
        };
        uint8_t connected = 0;
        TransferResult result = ConnectForTransfer(context, plan, connected);
        if (result.end == TransferEnd::Running) result = UploadOfflineFile(context, plan);
        // A killed process leaves its records as they are; one that ends tidies them.
        if (killAt == SIZE_MAX) EXPECT_EQ(keeper.Leave(*ledger, link.Clock().Now()), "");
        return result;
    }

    void Deliver(std::span<const uint8_t> raw, FakeLink& link, bool twice) {
        for (cardsim::Answer& answer : card.Receive(raw)) {
            if (twice) link.Deliver(answer.frame, card.Config().mac);
            link.Deliver(std::move(answer.frame), card.Config().mac);
        }
    }

    std::pair<size_t, size_t> Wrong(const std::vector<uint8_t>& file,
                                    const std::vector<uint8_t>& other) const {
        return testsupport::WrongSectors(card, file, other);
    }

    void Reset() {
        held.reset();
        released = 0;
        std::filesystem::remove_all(records.path().toStdString());
    }

    inline static const BootTime boot{"0b3c2d4e-1111-4222-8333-944455556666",
                                      std::chrono::hours(2)};
    cardsim::CardSimulator card{{.storageKb = 2048, .recordFrames = false}};
    std::optional<std::vector<uint8_t>> held;
    int released = 0;
    QTemporaryDir dir;
    QTemporaryDir records;
};

// The earlier transfer is killed at its 281st block request while the network
// holds its request for the third block; the held request reaches the card
// after the next transfer wrote that block, or never. A transfer to the card
// and a 群发, in either order, and each after its own kind.
TEST_F(CoveredWrites, ATransferToTheCardAndAGroupSendCoverEachOthersWritesOnTheirWay) {
    constexpr uint32_t kHeldSector = 3844;
    constexpr size_t kBlocks = 300;
    struct Case {
        Reach earlier;
        Reach next;
        bool release;
    };
    const std::vector<uint8_t> earlier = TestFile(kBlocks, 0);
    const std::vector<uint8_t> next = TestFile(kBlocks, 0xA5);
    const std::string earlierFile = WriteFile(earlier, "earlier.bin");
    const std::string nextFile = WriteFile(next, "next.bin");
    for (const Case c :
         {Case{Reach::EveryCard, Reach::Card, true}, Case{Reach::Card, Reach::EveryCard, true},
          Case{Reach::EveryCard, Reach::Card, false}, Case{Reach::Card, Reach::EveryCard, false},
          Case{Reach::EveryCard, Reach::EveryCard, true}, Case{Reach::Card, Reach::Card, true}}) {
        SCOPED_TRACE(std::string(ReachName(c.earlier)) + " killed, then " + ReachName(c.next) +
                     (c.release ? ", the held write released" : ", never released"));
        Reset();
        const Network holding{[](auto raw) { return IsBlockAt(raw, kHeldSector); }};
        const TransferResult killed = Transfer(earlierFile, c.earlier, holding, 281);
        ASSERT_EQ(killed.end, TransferEnd::Stopped) << killed.message;
        ASSERT_TRUE(held);

        Network network;
        if (c.release) network.release = [](auto raw) { return IsBlockAt(raw, kHeldSector + 2); };
        const TransferResult result = Transfer(nextFile, c.next, network);
        EXPECT_EQ(released, c.release ? 1 : 0);
        EXPECT_EQ(result.end, TransferEnd::Done) << result.message;
        const auto [wrong, theirs] = Wrong(next, earlier);
        EXPECT_EQ(wrong, 0u) << theirs << " sectors hold the earlier file";
    }
}

// The earlier transfer's first request for block 13 is held; the card's
// answer to its first request for block 20 comes twice, which balances the
// count of its sends while the held request is still on its way. It is killed
// at its 45th block request; the held request reaches the card after the next
// transfer wrote block 13, or never.
TEST_F(CoveredWrites, ARepeatedAnswerNeverTakesAHeldWriteOffTheRecord) {
    constexpr uint32_t kHeldSector = 3840 + 2 * 13;
    constexpr uint32_t kRepeatedSector = 3840 + 2 * 20;
    constexpr size_t kBlocks = 61;
    const std::vector<uint8_t> earlier = TestFile(kBlocks, 0);
    const std::vector<uint8_t> next = TestFile(kBlocks, 0xA5);
    const std::string earlierFile = WriteFile(earlier, "earlier.bin");
    const std::string nextFile = WriteFile(next, "next.bin");
    for (const bool release : {true, false}) {
        SCOPED_TRACE(release ? "the held write released" : "never released");
        Reset();
        Network faulty{[](auto raw) { return IsBlockAt(raw, kHeldSector); }};
        faulty.repeat = [once = std::make_shared<bool>(false)](auto raw) {
            return IsBlockAt(raw, kRepeatedSector) && !std::exchange(*once, true);
        };
        const TransferResult killed = Transfer(earlierFile, Reach::Card, faulty, 45);
        ASSERT_EQ(killed.end, TransferEnd::Stopped) << killed.message;
        ASSERT_TRUE(held);

        Network network;
        if (release) network.release = [](auto raw) { return IsBlockAt(raw, kHeldSector + 2); };
        const TransferResult result = Transfer(nextFile, Reach::Card, network);
        EXPECT_EQ(released, release ? 1 : 0);
        const auto [wrong, theirs] = Wrong(next, earlier);
        EXPECT_EQ(theirs, 0u) << "the earlier file's block 13 under the next's end";
        if (result.end == TransferEnd::Done) EXPECT_EQ(wrong, 0u);
    }
}

// A raw-Ethernet 群发 sends each frame twice and reads no answer: with both
// copies of a block lost it cannot tell, so it never ends done; and the
// writes it left on their way are covered by the next transfer to the card.
TEST_F(CoveredWrites, ARawGroupSendConfirmsNothingAndItsWritesAreOnTheirWay) {
    constexpr uint32_t kLostSector = 3846;
    constexpr size_t kBlocks = 40;
    const std::vector<uint8_t> earlier = TestFile(kBlocks, 0);
    const std::vector<uint8_t> next = TestFile(kBlocks, 0xA5);
    const std::string earlierFile = WriteFile(earlier, "earlier.bin");
    const std::string nextFile = WriteFile(next, "next.bin");

    Reset();
    Network lossy;
    lossy.lose = [](auto raw) { return IsBlockAt(raw, kLostSector); };
    const TransferResult sent = Transfer(earlierFile, Reach::EveryCardRaw, lossy);
    EXPECT_EQ(sent.end, TransferEnd::Unconfirmed);
    EXPECT_EQ(sent.message, kSentUnconfirmed);
    EXPECT_FALSE(card.Sector(kLostSector)) << "both copies of the block were lost";

    // Killed with a block's copy held: its record holds that write, which
    // the next transfer, to the card, covers. The held copy reaches the card
    // after that transfer wrote the block, or never; its answer is one no
    // send of the next accounts for.
    for (const bool release : {true, false}) {
        SCOPED_TRACE(release ? "the held write released" : "never released");
        Reset();
        const Network holding{[](auto raw) { return IsBlockAt(raw, kLostSector); }};
        const TransferResult killed = Transfer(earlierFile, Reach::EveryCardRaw, holding, 30);
        ASSERT_EQ(killed.end, TransferEnd::Stopped) << killed.message;
        ASSERT_TRUE(held);
        const std::filesystem::path recordFile =
            ReplyRecordFile(records.path().toStdString(), kEveryCard);
        std::ifstream in(recordFile, std::ios::binary);
        const auto record =
            ParseReplyRecord({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()},
                             kLateReplyLimit);
        ASSERT_TRUE(record);
        EXPECT_TRUE(std::any_of(record->writes.begin(), record->writes.end(), [](const auto& w) {
            return w.address <= kLostSector && kLostSector <= w.last.value_or(w.address);
        })) << "the held write is not in the record";

        Network network;
        if (release) network.release = [](auto raw) { return IsBlockAt(raw, kLostSector + 2); };
        const TransferResult result = Transfer(nextFile, Reach::Card, network);
        EXPECT_EQ(released, release ? 1 : 0);
        const auto [wrong, theirs] = Wrong(next, earlier);
        // The card's answer to the 群发's late frame is named as such.
        if (release) {
            EXPECT_EQ(result.message, kRepliesToLateFrames);
        } else {
            EXPECT_EQ(result.end, TransferEnd::Done) << result.message;
            EXPECT_EQ(wrong, 0u) << theirs << " sectors hold the earlier file";
        }
        if (result.end == TransferEnd::Done) EXPECT_EQ(theirs, 0u);
    }
}

}  // namespace
}  // namespace cardlink
