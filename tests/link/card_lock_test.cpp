// One card, one lock: a transfer is refused while another process holds the
// card under any name the transfer knows it by (its MAC in whatever spelling,
// its UDP address, the spelling an earlier version used), and a 群发 and a
// transfer to one card exclude each other. The records of unanswered sends
// follow the same names. Runs on the in-memory link; no root needed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "../support/qt_app.h"
#include "cardsim/card_simulator.h"
#include "cardsim/fake_card.h"
#include "core/globals.h"
#include "link/card_names.h"
#include "link/fake_link.h"
#include "link/messages.h"
#include "link/offline_upload.h"
#include "link/reply_record.h"
#include "link/reply_record_keeper.h"
#include "link/send_data.h"
#include "platform/dialogs.h"

namespace cardlink {
namespace {

using namespace std::chrono_literals;

// The card simulator's MAC in canonical spelling. kOtherSpelling and the bare-hex forms used below
// name the same card.
constexpr char kMac[] = "02:AB:CD:EF:00:77";
constexpr char kOtherSpelling[] = "02-ab-cd-ef-00-77";
// The card's UDP name as address:port, used when a transfer knows the card only by its address.
constexpr char kAddress[] = "127.0.0.1:8453";

// Reads the whole file as bytes; a missing file gives an empty string.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds a MAC-link plan in an offline mode, bound to `card`, with loopback as its address.
// UdpPlan and GroupPlan change only the link type or the broadcast flag.
TransferPlan RawPlan(const std::string& card) {
    TransferPlan plan;
    plan.model = "QM-B";
    plan.mode = "脱机+双色";
    plan.linkType = "MAC";
    plan.boundCard = card;
    plan.cardAddress = "127.0.0.1";
    plan.password = "888888";
    return plan;
}

TransferPlan UdpPlan(const std::string& card) {
    TransferPlan plan = RawPlan(card);
    plan.linkType = "IP";
    return plan;
}

TransferPlan GroupPlan() {
    TransferPlan plan = RawPlan(kMac);
    plan.broadcast = true;
    return plan;
}

// Scripted dialogs capture the messages a refused transfer shows. The simulator's MAC is kMac.
class CardLock : public testing::Test {
  protected:
    CardLock() { testsupport::EnsureQtApp<QCoreApplication>(); }

    std::filesystem::path Folder() const {
        return std::filesystem::path(dir.path().toStdString()) / "run";
    }

    // One 发送 of `plan` to the simulated card on the in-memory link, with the
    // records in the fixture's folder, run to its end.
    TransferResult Send(TransferPlan plan) {
        // Writes 2048 bytes of data for the transfer to send, and resets the global sector counter
        // before the send.
        plan.dataFile = dir.filePath("显示屏0.bin").toStdString();
        std::ofstream(plan.dataFile, std::ios::binary) << std::string(2 * 1024, 'x');
        core::SectorsSent = 0;
        SendDataSetup setup;
        setup.plan = plan;
        // Each open makes a new in-memory link, attached to the same card, that skips idle polls.
        setup.open = [this](const TransferPlan&, TransferLink) {
            auto link = std::make_unique<FakeLink>();
            link->SkipIdlePolls(true);
            cardsim::AttachToFakeLink(card, *link);
            return OpenedTransferLink{std::move(link), {}};
        };
        // The data counts as ready at once.
        setup.waitForData = [](const std::function<bool()>&) { return true; };
        // Each send gets a fresh ledger, and its records are kept in Folder().
        setup.replies = std::make_shared<ReplyLedger>();
        setup.replyRecords = Folder();
        SendData thread(std::move(setup));
        thread.start();
        // Allows up to 120 s for the thread to finish before its result is read.
        EXPECT_TRUE(thread.wait(120000));
        return thread.Result();
    }

    // Another process's transfer to the card under `name`.
    ReplyRecordKeeper Hold(const std::string& name) {
        // The lock stays held for as long as the returned keeper lives.
        auto held = ReplyRecordKeeper::Open(Folder(), name, MostOpenSends());
        EXPECT_TRUE(held.ok()) << held.failure().message;
        return std::move(held).value();
    }

    platform::ScopedScriptedDialogs dialogs;
    QTemporaryDir dir;
    cardsim::CardSimulator card{{.mac = {0x02, 0xAB, 0xCD, 0xEF, 0x00, 0x77}}};
};

TEST_F(CardLock, ATransferWaitsForTheCardUnderEveryNameItKnowsItBy) {
    struct Case {
        const char* name;
        std::string held;  // the name another process holds
        TransferPlan plan;
        std::string message;  // empty: the transfer goes on
    };
    // held is the name another process holds. message is the expected refusal, which must also be
    // shown once as a dialog; an empty message means the transfer must finish.
    const std::vector<Case> cases = {
        {"the MAC in another spelling", kMac, RawPlan(kOtherSpelling), CardBusy(kMac)},
        {"the MAC in lower case", kMac, RawPlan("02:ab:cd:ef:00:77"), CardBusy(kMac)},
        {"raw Ethernet, then UDP to the bound card", kMac, UdpPlan(kOtherSpelling), CardBusy(kMac)},
        {"UDP to the address, then UDP with the card bound", kAddress, UdpPlan(kMac),
         CardBusy(kAddress)},
        {"an earlier version under the screen's spelling", kOtherSpelling, RawPlan(kOtherSpelling),
         CardBusy(kOtherSpelling)},
        {"a 群发, then a send to a card", kEveryCard, RawPlan(kMac), CardBusyWithGroupSend(kMac)},
        {"a 群发, then a send over UDP", kEveryCard, UdpPlan(""), CardBusyWithGroupSend(kAddress)},
        {"a send to a card, then a 群发", kMac, GroupPlan(), CardBusy(kEveryCard)},
        {"a send over UDP, then a 群发", kAddress, GroupPlan(), CardBusy(kEveryCard)},
        {"a 群发, then a 群发", kEveryCard, GroupPlan(),
         "控制卡正忙：另一个程序正在群发数据，请等它结束后再群发!"},
        {"another card", "02:AB:CD:EF:00:78", RawPlan(kOtherSpelling), ""},
        {"another address", "127.0.0.2:8453", UdpPlan(kMac), ""},
    };
    for (const Case& c : cases) {
        // Each case starts with no records and no dialog text.
        std::filesystem::remove_all(Folder());
        dialogs->messages.clear();
        const size_t before = card.ReceivedCommands().size();
        const ReplyRecordKeeper held = Hold(c.held);
        const std::string kept = ReadAll(held.File());
        const TransferResult result = Send(c.plan);
        if (c.message.empty()) {
            EXPECT_EQ(result.end, TransferEnd::Done) << c.name << ": " << result.message;
            continue;
        }
        EXPECT_EQ(result.end, TransferEnd::Failed) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
        EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{c.message}) << c.name;
        // The refusal must come before any command reaches the card.
        EXPECT_EQ(card.ReceivedCommands().size(), before) << c.name << ": nothing is sent";
        EXPECT_EQ(ReadAll(held.File()), kept) << c.name << ": the holder's record stays";
        // No name of the refused transfer may leave a record file, apart from the one the other
        // process holds.
        for (const std::string& name : CardNamesOf(c.plan, LinkOf(c.plan)).held) {
            if (name == c.held) continue;
            EXPECT_FALSE(std::filesystem::exists(ReplyRecordFile(Folder(), name)))
                << c.name << ": " << name << " is left for the next as a cut record";
        }
    }
}

TEST_F(CardLock, TwoTransfersToOneCardWhateverTheSpellingOrLinkCannotBothHoldIt) {
    // Each pair names one card two ways, for example the MAC bound over UDP and the MAC in another
    // spelling over raw Ethernet.
    const std::vector<std::pair<CardNames, CardNames>> pairs = {
        {CardNamesOf(RawPlan(kMac), TransferLink::Raw),
         CardNamesOf(RawPlan(kOtherSpelling), TransferLink::Raw)},
        {CardNamesOf(UdpPlan(kOtherSpelling), TransferLink::Udp),
         CardNamesOf(RawPlan(kMac), TransferLink::Raw)},
        {CardNamesOf(UdpPlan(""), TransferLink::Udp),
         CardNamesOf(UdpPlan(kMac), TransferLink::Udp)},
        {CardNamesOf(GroupPlan(), TransferLink::Raw), CardNamesOf(UdpPlan(""), TransferLink::Udp)},
    };
    for (const auto& [first, second] : pairs) {
        for (const bool reversed : {false, true}) {
            const CardNames& a = reversed ? second : first;
            const CardNames& b = reversed ? first : second;
            // held lives only for this iteration, so its lock is released before the reversed
            // order is tried.
            auto held = ReplyRecordKeeper::Open(Folder(), a, MostOpenSends());
            ASSERT_TRUE(held.ok()) << held.failure().message;
            EXPECT_FALSE(ReplyRecordKeeper::Open(Folder(), b, MostOpenSends()).ok())
                << a.held.front() << " / " << b.held.front();
        }
    }
}

// What one transfer leaves open reaches the next transfer to the card under
// any of its names, counted once where a transfer knows several; and an
// earlier version's record, named by the screen's spelling, is taken over and
// removed once nothing is open.
TEST_F(CardLock, TheRecordsFollowTheNamesOfTheLock) {
    // t0 is five hours past the clock's epoch. takenOver opens a keeper under the given names,
    // takes its records into a fresh ledger and counts what is open at t0.
    const ReplyLedger::TimePoint t0{std::chrono::hours(5)};
    const auto takenOver = [&](const CardNames& names) {
        ReplyLedger next;
        auto keeper = ReplyRecordKeeper::Open(Folder(), names, MostOpenSends());
        EXPECT_TRUE(keeper.ok()) << keeper.failure().message;
        if (keeper.ok()) keeper.value().TakeOver(next, t0);
        return next.Open(t0);
    };
    {
        ReplyLedger ledger;
        // A UDP plan with the MAC bound holds both the MAC and the address.
        auto both = ReplyRecordKeeper::Open(Folder(), CardNamesOf(UdpPlan(kMac), TransferLink::Udp),
                                            MostOpenSends());
        ASSERT_TRUE(both.ok()) << both.failure().message;
        // Two sends, {3, 0} and {3, 1}, are left unanswered; Leave writes them to the records.
        ASSERT_EQ(both.value().BeforeSend(ledger, t0, 3, 2), "");
        for (long i = 0; i < 2; ++i) ledger.Sent({3, i}, t0);
        ASSERT_EQ(both.value().Leave(ledger, t0), "");
    }
    EXPECT_EQ(takenOver(CardNamesOf(RawPlan(kOtherSpelling), TransferLink::Raw)), 2u);
    EXPECT_EQ(takenOver(CardNamesOf(UdpPlan(""), TransferLink::Udp)), 2u);
    // Both names lead to the same two sends, which are counted once rather than four times.
    EXPECT_EQ(takenOver(CardNamesOf(UdpPlan(kMac), TransferLink::Udp)), 2u) << "counted once";
    EXPECT_EQ(takenOver(CardNamesOf(UdpPlan("02:AB:CD:EF:00:78"), TransferLink::Udp)), 2u)
        << "the address is the same card";
    // Over raw Ethernet, another MAC shares no name with this card, so the count is zero.
    EXPECT_EQ(takenOver(CardNamesOf(RawPlan("02:AB:CD:EF:00:79"), TransferLink::Raw)), 0u);

    // An earlier version named the card by the screen's text as it stood.
    const std::filesystem::path former = ReplyRecordFile(Folder(), kOtherSpelling);
    // Writes a record file named by kOtherSpelling that holds one more open entry.
    std::ofstream(former, std::ios::binary)
        << FormatReplyRecord({kOtherSpelling, 7, BootClockNow(), {{3, 1000ms}}});
    const CardNames names = CardNamesOf(RawPlan(kOtherSpelling), TransferLink::Raw);
    ReplyLedger ledger;
    {
        auto keeper = ReplyRecordKeeper::Open(Folder(), names, MostOpenSends());
        ASSERT_TRUE(keeper.ok()) << keeper.failure().message;
        keeper.value().TakeOver(ledger, t0);
        // The count is the two sends from the MAC and address records plus the one former entry.
        EXPECT_EQ(ledger.Open(t0), 3u) << "the two left under the MAC and the earlier one";
        // Accounting for all three at t0 + 1 s leaves nothing open, so Leave removes both the
        // former record and the MAC record.
        for (int i = 0; i < 3; ++i) ledger.Account(3, t0 + 1s);
        ASSERT_EQ(keeper.value().Leave(ledger, t0 + 1s), "");
    }
    EXPECT_FALSE(std::filesystem::exists(former));
    EXPECT_FALSE(std::filesystem::exists(ReplyRecordFile(Folder(), kMac)));
    EXPECT_EQ(takenOver(names), 0u);
}

// Each case puts something other than a plain file at the lock's path. Opening for one card or for
// every card must then fail with the path and the reason, leaving the other file's text and the
// records untouched.
TEST_F(CardLock, TheCommonLockIsAFileOfTheUsersOwn) {
    const std::filesystem::path base = dir.path().toStdString();
    const std::filesystem::path other = base / "other.txt";
    const std::filesystem::path lock = Folder() / kCardsLockName;
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"a link to another file", [&] { std::filesystem::create_symlink(other, lock); },
         "是符号链接"},
        {"a hard link to another file", [&] { std::filesystem::create_hard_link(other, lock); },
         "有多个硬链接"},
        {"a folder", [&] { std::filesystem::create_directory(lock); }, "不是普通文件"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(Folder());
        std::filesystem::create_directory(Folder());
        std::filesystem::permissions(Folder(), std::filesystem::perms::owner_all);
        std::ofstream(other) << "not a lock";
        c.make();
        for (const std::string& card : {std::string(kMac), std::string(kEveryCard)}) {
            const auto opened = ReplyRecordKeeper::Open(Folder(), card, MostOpenSends());
            ASSERT_FALSE(opened.ok()) << c.what;
            EXPECT_EQ(opened.failure().message, "无法写入文件“" + lock.string() + "”：" + c.reason)
                << c.what;
        }
        EXPECT_EQ(ReadAll(other), "not a lock") << c.what;
        EXPECT_FALSE(std::filesystem::exists(ReplyRecordFile(Folder(), kMac))) << c.what;
    }
}

// A spelling of the card's MAC that one link takes, every link takes as the
// card another process holds; one that no link takes is refused on each in
// the same words, before anything is sent.
TEST_F(CardLock, EveryLinkTakesTheSameSpellingsOfTheCard) {
    struct Case {
        const char* spelling;
        std::string message;
    };
    // Leading or trailing blanks, hyphens, bare hex and lower case are accepted. A short, long,
    // trailing-colon, non-hex or inner-space spelling gets kNoCardBound.
    const std::vector<Case> cases = {
        {"02:AB:CD:EF:00:77", CardBusy(kMac)},  {"02-ab-cd-ef-00-77", CardBusy(kMac)},
        {"02ABCDEF0077", CardBusy(kMac)},       {"02abcdef0077", CardBusy(kMac)},
        {" 02:AB:CD:EF:00:77", CardBusy(kMac)}, {"02:AB:CD:EF:00:77\t", CardBusy(kMac)},
        {"02:AB:CD:EF:00", kNoCardBound},       {"02:AB:CD:EF:00:7G", kNoCardBound},
        {"02ABCDEF007", kNoCardBound},          {"02:AB:CD:EF:00:77:", kNoCardBound},
        {"02 ABCDEF0077", kNoCardBound},        {"card", kNoCardBound},
    };
    for (const Case& c : cases) {
        for (const TransferPlan& plan : {RawPlan(c.spelling), UdpPlan(c.spelling)}) {
            const std::string name = "\"" + std::string(c.spelling) + "\" over " + plan.linkType;
            std::filesystem::remove_all(Folder());
            const size_t before = card.ReceivedCommands().size();
            // Holding kMac makes every accepted spelling find the card busy, so every case fails
            // on both links and nothing reaches the card.
            const ReplyRecordKeeper held = Hold(kMac);
            const TransferResult result = Send(plan);
            EXPECT_EQ(result.end, TransferEnd::Failed) << name;
            EXPECT_EQ(result.message, c.message) << name;
            EXPECT_EQ(card.ReceivedCommands().size(), before) << name << ": nothing is sent";
        }
    }
}

// A card is one ledger of unanswered sends in the process, whichever of its
// names a screen knows it by: the bound MAC in any spelling, or the address
// alone.
TEST(CardLedger, OneCardIsOneLedgerUnderAllItsNames) {
    // Builds UDP plans with a chosen address. ledgerOf makes the ledger for the names that the
    // plan's link uses.
    const auto plan = [](const std::string& card, const char* address) {
        TransferPlan udp = UdpPlan(card);
        udp.cardAddress = address;
        return udp;
    };
    const auto ledgerOf = [](const TransferPlan& p) {
        return CardLedger(CardNamesOf(p, LinkOf(p)));
    };
    const auto bound = ledgerOf(plan("02:AB:CD:EF:01:01", "127.0.9.1"));
    EXPECT_EQ(ledgerOf(plan("", "127.0.9.1")), bound) << "the address alone";
    EXPECT_EQ(ledgerOf(RawPlan("02abcdef0101")), bound) << "the MAC alone, in another spelling";
    EXPECT_NE(ledgerOf(plan("", "127.0.9.2")), bound) << "another card";

    // An address first met alone is the card's once a screen ties it to the MAC.
    const auto alone = ledgerOf(plan("", "127.0.9.3"));
    const auto tied = ledgerOf(plan(" 02:AB:CD:EF:01:03", "127.0.9.3"));
    EXPECT_EQ(tied, alone);
    EXPECT_EQ(ledgerOf(RawPlan("02-AB-CD-EF-01-03")), alone);
}

}  // namespace
}  // namespace cardlink
