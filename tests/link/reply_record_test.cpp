// The card's reply record: what a transfer leaves open reaches the next
// process's ledger with its age, runs out by the wall time written in it, and
// anything that is not a record of this card changes nothing.
#include "link/reply_record.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>

namespace cardlink {
namespace {

using namespace std::chrono_literals;
using Wall = std::chrono::system_clock::time_point;

constexpr char kCard[] = "127.0.0.1:8453";
const Wall kWritten{std::chrono::milliseconds(1'700'000'000'000)};

class ReplyRecords : public testing::Test {
  protected:
    std::filesystem::path Folder() const {
        return std::filesystem::path(dir.path().toStdString()) / "run";
    }
    std::filesystem::path File() const { return ReplyRecordFile(Folder(), kCard); }
    void Write(const std::string& bytes) const {
        std::filesystem::create_directories(Folder());
        std::ofstream(File(), std::ios::binary) << bytes;
    }
    std::string Read() const {
        std::ifstream in(File(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A new process's ledger taking the record over at `wall`.
    std::shared_ptr<ReplyLedger> TakenOver(Wall wall) const {
        auto next = std::make_shared<ReplyLedger>();
        TakeOverReplyRecord(*next, Folder(), kCard, t0, wall);
        return next;
    }

    QTemporaryDir dir;
    const ReplyLedger::TimePoint t0{std::chrono::hours(5)};
};

TEST_F(ReplyRecords, OpenSendsReachTheNextProcessWithTheirAgeAndRunOutByWallTime) {
    ReplyLedger ledger;
    ledger.Sent({3, 7}, t0 - 20s);
    ledger.Sent({3, 8}, t0 - 5s);
    ledger.Sent({0, 1}, t0 - 1s);
    EXPECT_EQ(LeaveReplyRecord(ledger, Folder(), kCard, t0, kWritten), "");
    EXPECT_EQ(std::filesystem::status(Folder()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    // Two seconds later (wall): every send is open, two seconds older.
    auto next = TakenOver(kWritten + 2s);
    EXPECT_EQ(next->Open(t0), 3u);
    const RequestKey ours{3, (1L << 32)};
    EXPECT_EQ(next->OpenOthers(ours, t0), 2u);
    // Their replies never confirm a request of the new process.
    next->Sent(ours, t0);
    EXPECT_NE(next->Account(3, t0), ours);
    EXPECT_NE(next->Account(3, t0), ours);
    EXPECT_EQ(next->Account(3, t0), ours);
    const auto later = TakenOver(kWritten + 2s);
    EXPECT_EQ(later->OpenOthers(ours, t0 + 7999ms), 2u);
    EXPECT_EQ(later->OpenOthers(ours, t0 + 8s), 1u) << "20 + 2 + 8 s: the oldest runs out";

    // Ten seconds later only the two youngest are left; 30 s later none.
    EXPECT_EQ(TakenOver(kWritten + 10s)->Open(t0), 2u);
    EXPECT_EQ(TakenOver(kWritten + 30s)->Open(t0), 0u);
    // A wall clock set back since counts as no time passed.
    EXPECT_EQ(TakenOver(kWritten - 1h)->Open(t0), 3u);
}

TEST_F(ReplyRecords, TheWritersOwnRecordIsNotTakenTwiceAndNothingOpenLeavesNoRecord) {
    ReplyLedger ledger;
    ledger.Sent({3, 1}, t0);
    ASSERT_EQ(LeaveReplyRecord(ledger, Folder(), kCard, t0, kWritten), "");
    TakeOverReplyRecord(ledger, Folder(), kCard, t0, kWritten);
    EXPECT_EQ(ledger.Open(t0), 1u) << "the ledger holds it already";

    // The next process takes it once, however often it asks.
    ReplyLedger next;
    TakeOverReplyRecord(next, Folder(), kCard, t0, kWritten);
    TakeOverReplyRecord(next, Folder(), kCard, t0, kWritten);
    EXPECT_EQ(next.Open(t0), 1u);
    // Its reply came: nothing open is left behind, and no record.
    next.Account(3, t0 + 1s);
    ASSERT_EQ(LeaveReplyRecord(next, Folder(), kCard, t0 + 1s, kWritten + 1s), "");
    EXPECT_FALSE(std::filesystem::exists(File()));
    ReplyLedger third;
    TakeOverReplyRecord(third, Folder(), kCard, t0, kWritten + 1s);
    EXPECT_EQ(third.Open(t0), 0u);
}

TEST_F(ReplyRecords, CardsHaveRecordsOfTheirOwn) {
    ReplyLedger ledger;
    ledger.Sent({3, 1}, t0);
    ASSERT_EQ(LeaveReplyRecord(ledger, Folder(), "00:11:22:33:44:55", t0, kWritten), "");
    EXPECT_NE(ReplyRecordFile(Folder(), "00:11:22:33:44:55"), File());
    EXPECT_EQ(TakenOver(kWritten)->Open(t0), 0u);
    // A card named by anything the relay says still gets a plain file name.
    const auto odd = ReplyRecordFile(Folder(), "../../x y/" + std::string(300, 'z'));
    EXPECT_EQ(odd.parent_path(), Folder());
    EXPECT_LT(odd.filename().string().size(), 64u);
}

TEST_F(ReplyRecords, WhatIsNoRecordOfThisCardChangesNothing) {
    ReplyRecord good{kCard, 42, kWritten, {{3, 1000ms}, {0, 0ms}}};
    const std::string text = FormatReplyRecord(good);
    ASSERT_TRUE(ParseReplyRecord(text, 30s));
    EXPECT_EQ(ParseReplyRecord(text, 30s)->open.size(), 2u);
    std::string many = FormatReplyRecord({kCard, 42, kWritten, {}});
    for (int i = 0; i < 1025; ++i) many += "open 3 5\n";
    const auto replaced = [&text](const std::string& from, const std::string& to) {
        std::string changed = text;
        changed.replace(changed.find(from), from.size(), to);
        return changed;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another header", replaced("vorlenta-replies 1", "vorlenta-replies 2")},
        {"a mark of zero", replaced("mark 42", "mark 0")},
        {"a mark that is no number", replaced("mark 42", "mark 4x")},
        {"a card that is no hex", replaced("card 3132", "card 3G32")},
        {"an age past the late limit", replaced("open 3 1000", "open 3 30001")},
        {"a negative age", replaced("open 3 1000", "open 3 -1")},
        {"an unknown kind", replaced("open 3 1000", "open 64 1000")},
        {"a line of something else", text + "close 3 5\n"},
        {"a time too large", replaced("written 1700000000000", "written 99999999999999999999")},
        {"too many sends", many},
        {"too large", text + std::string(40000, '\n')},
        {"binary", std::string("\0\x01\xff", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ParseReplyRecord(c.bytes, 30s)) << c.what;
        Write(c.bytes);
        EXPECT_EQ(TakenOver(kWritten)->Open(t0), 0u) << c.what;
    }
    // Another card's record under this card's name.
    Write(FormatReplyRecord({"127.0.0.1:9999", 42, kWritten, {{3, 0ms}}}));
    EXPECT_EQ(TakenOver(kWritten)->Open(t0), 0u);
    // A folder in the record's place.
    std::filesystem::remove(File());
    std::filesystem::create_directories(File());
    EXPECT_EQ(TakenOver(kWritten)->Open(t0), 0u);
}

}  // namespace
}  // namespace cardlink
