// The card's reply record: what a transfer leaves open, before each send and at
// its end, reaches the next process's ledger with its age on the boot clock;
// what is there but is no whole record counts as the most a transfer can leave
// open; and the record lives only in a folder of the user's own, following no
// link.
#include "link/reply_record.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "link/offline_upload.h"
#include "link/reply_record_keeper.h"

namespace cardlink {
namespace {

using namespace std::chrono_literals;

constexpr char kCard[] = "127.0.0.1:8453";
constexpr char kBoot[] = "0b3c2d4e-1111-4222-8333-944455556666";

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat facts {};
    EXPECT_EQ(::lstat(path.c_str(), &facts), 0) << path;
    return facts.st_mode & 07777;
}

// A record's text without its end line.
std::string WithoutEnd(const std::string& text) {
    const size_t end = text.rfind("end");
    return end == std::string::npos ? text : text.substr(0, end);
}

// The text with its end line's checksum made again over the lines before it
// (first 16 hex digits of their SHA-1).
std::string Summed(const std::string& text) {
    const std::string body = WithoutEnd(text);
    const QByteArray sum =
        QCryptographicHash::hash(QByteArray::fromStdString(body), QCryptographicHash::Sha1);
    return body + "end " + sum.toHex().left(16).toStdString() + "\n";
}

// `from` replaced by `to`, the checksum left as it was.
std::string Changed(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string UpperSum(const std::string& text) {
    const size_t end = text.rfind("end ");
    std::string upper = text;
    for (size_t i = end + 4; i < upper.size(); ++i)
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
    return upper;
}

class ReplyRecords : public testing::Test {
  protected:
    std::filesystem::path Base() const { return dir.path().toStdString(); }
    std::filesystem::path Folder() const { return Base() / "run"; }
    std::filesystem::path File() const { return ReplyRecordFile(Folder(), kCard); }
    void Write(const std::string& bytes) const {
        std::filesystem::create_directories(Folder());
        std::filesystem::permissions(Folder(), std::filesystem::perms::owner_all);
        std::ofstream(File(), std::ios::binary) << bytes;
    }
    // The boot clock the keepers read: a test moves it by hand.
    ReplyRecordKeeper::BootClock Clock() {
        return [this] { return boot; };
    }
    ReplyRecordKeeper Keeper(const std::string& card = kCard) {
        auto opened = ReplyRecordKeeper::Open(Folder(), card, MostOpenSends(), Clock());
        EXPECT_TRUE(opened.ok()) << opened.failure().message;
        return std::move(opened).value();
    }
    // A new process's ledger taking the record over.
    std::shared_ptr<ReplyLedger> TakenOver() {
        auto next = std::make_shared<ReplyLedger>();
        Keeper().TakeOver(*next, t0);
        return next;
    }
    // Leaves the ledger's open sends as the record, as a transfer's end does.
    void Leave(ReplyLedger& ledger, ReplyLedger::TimePoint at = {}) {
        EXPECT_EQ(Keeper().Leave(ledger, at == ReplyLedger::TimePoint{} ? t0 : at), "");
    }

    QTemporaryDir dir;
    BootTime boot{kBoot, std::chrono::hours(2)};
    const ReplyLedger::TimePoint t0{std::chrono::hours(5)};
};

TEST_F(ReplyRecords, OpenSendsReachTheNextProcessWithTheirAgeOnTheBootClock) {
    ReplyLedger ledger;
    ledger.Sent({3, 7}, t0 - 20s);
    ledger.Sent({3, 8}, t0 - 5s);
    ledger.Sent({0, 1}, t0 - 1s);
    Leave(ledger);
    EXPECT_EQ(ModeOf(Folder()), 0700u) << "the program made it";
    EXPECT_EQ(ModeOf(File()), 0600u);

    // Two seconds later: every send is open, two seconds older.
    boot.sinceBoot += 2s;
    auto next = TakenOver();
    EXPECT_EQ(next->Open(t0), 3u);
    const RequestKey ours{3, (1L << 32)};
    EXPECT_EQ(next->OpenOthers(ours, t0), 2u);
    // Their replies never confirm a request of the new process.
    next->Sent(ours, t0);
    EXPECT_NE(next->Account(3, t0), ours);
    EXPECT_NE(next->Account(3, t0), ours);
    EXPECT_EQ(next->Account(3, t0), ours);
    const auto later = TakenOver();
    EXPECT_EQ(later->OpenOthers(ours, t0 + 7999ms), 2u);
    EXPECT_EQ(later->OpenOthers(ours, t0 + 8s), 1u) << "20 + 2 + 8 s: the oldest runs out";

    // Ten seconds after the writing only the two youngest are left; 30 s after, none.
    boot.sinceBoot += 8s;
    EXPECT_EQ(TakenOver()->Open(t0), 2u);
    boot.sinceBoot += 20s;
    EXPECT_EQ(TakenOver()->Open(t0), 0u);
}

TEST_F(ReplyRecords, OnlyTheBootClockCountsTheTimeBetween) {
    ReplyLedger ledger;
    ledger.Sent({3, 7}, t0);
    Leave(ledger);
    // The boot clock knows nothing of the wall clock: a record written while
    // the wall clock stood ten years ahead runs out 30 s later all the same.
    boot.sinceBoot += 31s;
    EXPECT_EQ(TakenOver()->Open(t0), 0u);
    // A time still to come on this boot's clock: no time known to have
    // passed, the sends count as written just now.
    boot.sinceBoot -= 31s + 24h * 3650;
    EXPECT_EQ(TakenOver()->Open(t0 + 29s), 1u);
    EXPECT_EQ(TakenOver()->Open(t0 + 30s), 0u);
    // Another boot, at whatever time on its clock: the computer started again
    // since, which takes longer than any reply may be late.
    for (const auto since : {std::chrono::milliseconds(0), std::chrono::milliseconds(2h)}) {
        boot = {"another-boot", since};
        EXPECT_EQ(TakenOver()->Open(t0), 0u) << since.count();
    }
}

// The boot's id is read from a file the clock is given: a record written under
// one id is expired under another, and counts in full while no id can be read.
TEST_F(ReplyRecords, TheBootIdComesFromTheClocksSource) {
    const std::filesystem::path id = Base() / "boot_id";
    const auto source = [id] { return BootClockFrom(id); };
    const auto writeId = [&id](const std::string& text) { std::ofstream(id) << text << '\n'; };
    const auto record = [&](const ReplyRecordKeeper::BootClock& clock) {
        ReplyLedger ledger;
        ledger.Sent({3, 7}, t0);
        auto opened = ReplyRecordKeeper::Open(Folder(), kCard, MostOpenSends(), clock);
        ASSERT_TRUE(opened.ok()) << opened.failure().message;
        EXPECT_EQ(opened.value().Leave(ledger, t0), "");
    };
    const auto open = [&](const ReplyRecordKeeper::BootClock& clock) {
        ReplyLedger next;
        auto opened = ReplyRecordKeeper::Open(Folder(), kCard, MostOpenSends(), clock);
        EXPECT_TRUE(opened.ok()) << opened.failure().message;
        if (opened.ok()) opened.value().TakeOver(next, t0);
        return next.Open(t0);
    };
    writeId("1f0e2d3c-aaaa-4bbb-8ccc-0123456789ab");
    record(source);
    writeId("99999999-aaaa-4bbb-8ccc-0123456789ab");
    EXPECT_EQ(open(source), 0u) << "written before a restart";
    // No id to be read: which boot wrote it cannot be told, so it counts.
    writeId("1f0e2d3c-aaaa-4bbb-8ccc-0123456789ab");
    record(source);
    std::filesystem::remove(id);
    EXPECT_EQ(open(source), 1u);
    EXPECT_EQ(BootClockFrom(id).boot, "unknown");
}

TEST_F(ReplyRecords, EachSendIsInTheRecordBeforeItGoes) {
    // A transfer that took nothing over writes, before each send, what is open
    // and what is about to go: a process killed after any send leaves them.
    ReplyLedger ledger;
    std::optional<ReplyRecordKeeper> alive = Keeper();
    ReplyRecordKeeper& keeper = *alive;
    keeper.TakeOver(ledger, t0);
    ASSERT_EQ(keeper.BeforeSend(ledger, t0, 0, 1), "");
    ledger.Sent({0, 1}, t0);
    auto record = ParseReplyRecord(ReadAll(File()), 30s);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->open.size(), 1u);
    ledger.Account(0, t0 + 1s);
    ASSERT_EQ(keeper.BeforeSend(ledger, t0 + 1s, 3, 4), "");
    record = ParseReplyRecord(ReadAll(File()), 30s);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->open.size(), 4u);
    for (const auto& send : record->open) EXPECT_EQ(send.kind, 3);
    for (int i = 0; i < 4; ++i) ledger.Sent({3, i}, t0 + 1s);
    // Fewer open: the shorter record is padded in place, and still a record.
    for (int i = 0; i < 4; ++i) ledger.Account(3, t0 + 2s);
    ASSERT_EQ(keeper.BeforeSend(ledger, t0 + 2s, 3, 1), "");
    const std::string padded = ReadAll(File());
    record = ParseReplyRecord(padded, 30s);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->open.size(), 1u);
    EXPECT_EQ(padded.back(), '\n');
    // The process dies here (its descriptors close): the next takes over the
    // send about to go.
    alive.reset();
    boot.sinceBoot += 2s;
    EXPECT_EQ(TakenOver()->Open(t0), 1u);
}

TEST_F(ReplyRecords, TheWritersOwnRecordIsNotTakenTwiceAndNothingOpenLeavesNoRecord) {
    ReplyLedger ledger;
    ledger.Sent({3, 1}, t0);
    Leave(ledger);
    Keeper().TakeOver(ledger, t0);
    EXPECT_EQ(ledger.Open(t0), 1u) << "the ledger holds it already";

    // The next process takes it once, however often it asks.
    ReplyLedger next;
    Keeper().TakeOver(next, t0);
    Keeper().TakeOver(next, t0);
    EXPECT_EQ(next.Open(t0), 1u);
    // Its reply came: nothing open is left behind, and no record.
    next.Account(3, t0 + 1s);
    Leave(next, t0 + 1s);
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_EQ(TakenOver()->Open(t0), 0u);
}

TEST_F(ReplyRecords, CardsHaveRecordsOfTheirOwn) {
    ReplyLedger ledger;
    ledger.Sent({3, 1}, t0);
    EXPECT_EQ(Keeper("00:11:22:33:44:55").Leave(ledger, t0), "");
    EXPECT_NE(ReplyRecordFile(Folder(), "00:11:22:33:44:55"), File());
    EXPECT_EQ(TakenOver()->Open(t0), 0u);
    // A card named by anything the relay says still gets a plain file name.
    const auto odd = ReplyRecordFile(Folder(), "../../x y/" + std::string(300, 'z'));
    EXPECT_EQ(odd.parent_path(), Folder());
    EXPECT_LT(odd.filename().string().size(), 64u);
}

TEST_F(ReplyRecords, WhatIsThereButIsNoWholeRecordCountsAsTheMostOpenJustNow) {
    const ReplyRecord good{kCard, 42, boot, {{3, 1000ms}, {0, 0ms}}};
    const std::string text = FormatReplyRecord(good);
    ASSERT_TRUE(ParseReplyRecord(text, 30s));
    EXPECT_EQ(ParseReplyRecord(text, 30s)->open.size(), 2u);
    EXPECT_TRUE(ParseReplyRecord(text + std::string(100, '\n'), 30s)) << "padding";
    std::string many = FormatReplyRecord({kCard, 42, boot, {}});
    many = WithoutEnd(many);
    for (int i = 0; i < 1025; ++i) many += "open 3 5\n";
    many = Summed(many + "end\n");
    // A change in a record's lines, its checksum made again: a record whole
    // but for what was changed.
    const auto replaced = [&text](const std::string& from, const std::string& to) {
        std::string changed = text;
        const size_t at = changed.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) changed.replace(at, from.size(), to);
        return Summed(changed);
    };
    struct Case {
        std::string what;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"empty", ""},
        {"an earlier form", replaced("vorlenta-replies 4", "vorlenta-replies 1")},
        {"the form before the checksum", replaced("vorlenta-replies 4", "vorlenta-replies 2")},
        {"the earlier form as it was written",
         WithoutEnd(replaced("vorlenta-replies 4", "vorlenta-replies 2")) + "end\n"},
        {"a line changed after the checksum", Changed(text, "open 3 1000", "open 3 1001")},
        {"the end without its checksum", WithoutEnd(text) + "end\n"},
        {"a checksum of upper-case digits", UpperSum(text)},
        {"a mark of zero", replaced("mark 42", "mark 0")},
        {"a mark that is no number", replaced("mark 42", "mark 4x")},
        {"a card that is no hex", replaced("card 3132", "card 3G32")},
        {"a boot of other characters", replaced("boot 0b3c", "boot 0B3C")},
        {"an age past the late limit", replaced("open 3 1000", "open 3 30001")},
        {"a negative age", replaced("open 3 1000", "open 3 -1")},
        {"an unknown kind", replaced("open 3 1000", "open 64 1000")},
        {"a line of something else", replaced("\nend ", "\nclose 3 5\nend ")},
        {"written 10^13 ms", replaced("written 7200000", "written 10000000000000")},
        {"written past any number", replaced("written 7200000", "written 99999999999999999999")},
        {"written before the boot", replaced("written 7200000", "written -1")},
        {"something after the end", text + "open 3 5\n"},
        {"too many sends", many},
        {"too large", text + std::string(40000, '\n')},
        {"a checksum in an earlier line", Summed(WithoutEnd(text) + "end 0\nopen 3 5\nend\n")},
        {"binary", std::string("\0\x01\xff", 3)},
        {"another card's", FormatReplyRecord({"127.0.0.1:9999", 42, boot, {{3, 0ms}}})},
    };
    // Cut anywhere, even after a whole line.
    for (size_t cut = 0; cut < text.size(); ++cut)
        cases.push_back({"cut at " + std::to_string(cut), text.substr(0, cut)});

    const size_t most = MostOpenSends().size();
    const RequestKey block{3, 1L << 32};
    for (const Case& c : cases) {
        if (c.what != "another card's") EXPECT_FALSE(ParseReplyRecord(c.bytes, 30s)) << c.what;
        Write(c.bytes);
        const auto next = TakenOver();
        EXPECT_EQ(next->Open(t0), most) << c.what;
        // Enough of a block's kind that the next block first waits for them.
        EXPECT_GE(next->OpenOthers(block, t0), 8u) << c.what;
        EXPECT_EQ(next->Open(t0 + 29999ms), most) << c.what << ": all just sent";
        EXPECT_EQ(next->Open(t0 + 30s), 0u) << c.what;
    }
}

// A send past its limit unanswered stays in the record for the limit again:
// its answer, coming into the next process's transfer, is late there too,
// not a repeat; after twice the limit it is a repeat everywhere.
TEST_F(ReplyRecords, AnAnswerPastTheLimitIsLateInTheNextProcessForTheLimitAgain) {
    struct Case {
        std::chrono::milliseconds sentBefore;  // the send's age when the record was left
        std::chrono::milliseconds between;     // on the boot clock until the next takes it over
        bool late;
    };
    for (const Case& c : {Case{10s, 25s, true}, Case{35s, 0s, true}, Case{35s, 20s, true},
                          Case{59s, 0s, true}, Case{10s, 55s, false}, Case{40s, 25s, false}}) {
        const std::string what = std::to_string(c.sentBefore.count()) + " ms old, " +
                                 std::to_string(c.between.count()) + " ms between";
        std::filesystem::remove(File());
        ReplyLedger ledger;
        ledger.Sent({3, 1}, t0 - c.sentBefore);
        Leave(ledger);
        boot.sinceBoot += c.between;
        const auto next = TakenOver();
        EXPECT_EQ(next->Open(t0), 0u) << what;
        EXPECT_EQ(next->Account(3, t0), std::nullopt) << what;
        EXPECT_EQ(next->Unexplained(3), 1u) << what;
        EXPECT_EQ(next->Late(3), c.late ? 1u : 0u) << what;
        // And in a process after that one, until twice the limit is past.
        if (c.late) {
            ReplyLedger third;
            Keeper().TakeOver(third, t0);
            third.Account(3, t0);
            EXPECT_EQ(third.Late(3), 1u) << what;
        }
        boot.sinceBoot -= c.between;
    }
}

// Each block write whose limit has not run out, answered or not, reaches the
// next process with its block and age; a record of the form that kept no
// writes makes each open block send a write to any block.
TEST_F(ReplyRecords, WritesOnTheirWayReachTheNextProcessByTheirBlock) {
    ReplyLedger ledger;
    ledger.Sent({3, 1}, t0 - 5s, 3844);
    ledger.Sent({3, 2}, t0 - 1s, 3846);
    // Both answered: a copy of either may still be on its way all the same.
    ledger.Account(3, t0 - 500ms);
    ledger.Account(3, t0 - 400ms);
    Leave(ledger);
    boot.sinceBoot += 2s;
    const auto next = TakenOver();
    auto writes = next->Writes(t0);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].address, 3844);
    EXPECT_EQ(writes[0].sent, t0 - 7s);
    EXPECT_EQ(writes[1].address, 3846);
    EXPECT_EQ(writes[1].sent, t0 - 3s);
    // Past its limit a write is gone: it can reach the card no more.
    const auto again = TakenOver();
    EXPECT_EQ(again->Writes(t0 + 23s).size(), 1u);
    EXPECT_EQ(again->Writes(t0 + 27s).size(), 0u);

    std::string earlier = FormatReplyRecord({kCard, 42, boot, {{3, 1000ms}, {3, 0ms}, {0, 0ms}}});
    earlier = Summed(Changed(earlier, "vorlenta-replies 4", "vorlenta-replies 3"));
    Write(earlier);
    writes = TakenOver()->Writes(t0);
    ASSERT_EQ(writes.size(), 2u);
    for (const auto& write : writes) EXPECT_EQ(write.address, ReplyLedger::kAnyAddress);
    EXPECT_EQ(writes[0].sent, t0 - 1s);
}

// However many writes are on their way when the process dies, the record
// written before its last send tells the next process of every block they
// may reach, and for no shorter a time than each can land; and it holds no
// more writes for thousands of them than for a few dozen.
TEST_F(ReplyRecords, EveryWriteOnItsWayReachesTheNextProcessHoweverMany) {
    std::optional<size_t> heldFor20;
    for (const size_t count :
         {size_t{2}, size_t{16}, size_t{17}, size_t{20}, size_t{300}, size_t{5000}}) {
        SCOPED_TRACE(std::to_string(count) + " writes");
        std::filesystem::remove(File());
        ReplyLedger ledger;
        // A send whose reply never comes: each reply after it goes to an
        // older send, so one is always open and no write is shown landed.
        const auto first = t0 - 25s;
        ledger.Sent({3, 0}, first);
        std::vector<ReplyLedger::TimePoint> sent;
        {
            ReplyRecordKeeper keeper = Keeper();
            keeper.TakeOver(ledger, first);
            for (size_t i = 0; i < count; ++i) {
                const auto at = first + std::chrono::milliseconds(i * 20000 / count);
                const long address = 3840 + 2 * static_cast<long>(i % 1000);
                ASSERT_EQ(keeper.BeforeSend(ledger, at, 3, 1, address), "");
                ledger.Sent({3, static_cast<long>(i) + 1}, at, address);
                ledger.Account(3, at);
                sent.push_back(at);
            }
        }  // killed: no Leave
        const auto record = ParseReplyRecord(ReadAll(File()), 30s);
        ASSERT_TRUE(record);
        if (count == 20) heldFor20 = record->writes.size();
        if (count > 20) EXPECT_EQ(record->writes.size(), heldFor20) << "as many lines as for 20";

        const auto writes = TakenOver()->Writes(t0);
        for (size_t i = 0; i < count; ++i) {
            const long address = 3840 + 2 * static_cast<long>(i % 1000);
            const bool covered = std::any_of(writes.begin(), writes.end(), [&](const auto& w) {
                return w.Reaches(address) && w.sent >= sent[i];
            });
            ASSERT_TRUE(covered) << "the write to " << address << " sent " << i + 1 << "th";
        }
    }
}

// Written down ahead while block 0's reply is awaited, block 1 and the
// blocks after it go with no write of their own, the record as it was, and
// a process killed then leaves every block that may have gone to the next.
// A send the record does not hold so is written before it as ever, and a
// slow reply takes the blocks ahead back.
TEST_F(ReplyRecords, BlocksWrittenDownAheadGoWithoutAWriteWhileTheRecordHoldsThem) {
    constexpr int kBlock = 3;
    constexpr long kFirst = 3840;
    const auto later = t0 + 100us;
    // Block 0 sent, block 1 written down ahead, block 0 answered.
    const auto start = [&](ReplyLedger& ledger, ReplyRecordKeeper& keeper) {
        keeper.TakeOver(ledger, t0);
        ASSERT_EQ(keeper.BeforeSend(ledger, t0, kBlock, 1, kFirst), "");
        ledger.Sent({kBlock, 0}, t0, kFirst);
        ASSERT_EQ(keeper.Ahead(ledger, t0, kBlock, kFirst + 2), "");
    };
    {
        ReplyLedger ledger;
        ReplyRecordKeeper keeper = Keeper();
        start(ledger, keeper);
        const std::string ahead = ReadAll(File());
        const auto record = ParseReplyRecord(ahead, 30s);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->open.size(), 2u) << "block 0 and the one to come";
        const auto reaches = [&](long block) {
            return std::any_of(record->writes.begin(), record->writes.end(), [&](const auto& w) {
                return w.address <= block && block <= w.last.value_or(w.address);
            });
        };
        EXPECT_TRUE(reaches(kFirst));
        // Blocks 1 to kAheadBlocks.
        EXPECT_TRUE(reaches(kFirst + 2 * kAheadBlocks));
        EXPECT_FALSE(reaches(kFirst + 2 * (kAheadBlocks + 1)));
        // Blocks 1 and 2 go, each after its reply, with nothing written.
        for (long block = 1; block <= 2; ++block) {
            ledger.Account(kBlock, later);
            ASSERT_EQ(keeper.BeforeSend(ledger, later, kBlock, 1, kFirst + 2 * block), "");
            ledger.Sent({kBlock, block}, later, kFirst + 2 * block);
            ASSERT_EQ(keeper.Ahead(ledger, later, kBlock, kFirst + 2 * block + 2), "");
            EXPECT_EQ(ReadAll(File()), ahead) << "block " << block;
        }
    }  // killed with block 2 on its way: the next process waits for it
    const auto writes = TakenOver()->Writes(later);
    EXPECT_TRUE(std::any_of(writes.begin(), writes.end(),
                            [&](const auto& w) { return w.Reaches(kFirst + 4); }));
    const struct {
        const char* name;
        std::function<void(ReplyLedger&)> meanwhile;
        ReplyLedger::TimePoint at;
        size_t copies;
        long block;
    } written[] = {
        {"block 0 not answered", [](ReplyLedger&) {}, later, 1, 1},
        {"later than the record holds it", [later](ReplyLedger& l) { l.Account(kBlock, later); },
         t0 + kAheadLasts + 1us, 1, 1},
        {"two copies", [later](ReplyLedger& l) { l.Account(kBlock, later); }, later, 2, 1},
        {"a block past those ahead", [later](ReplyLedger& l) { l.Account(kBlock, later); }, later,
         1, kAheadBlocks + 1},
        {"the ledger took a write over meanwhile",
         [later, this](ReplyLedger& l) {
             l.Account(kBlock, later);
             l.AdoptWrite(kBlock, kFirst + 200, t0);
         },
         later, 1, 1},
    };
    for (const auto& c : written) {
        std::filesystem::remove(File());
        ReplyLedger ledger;
        ReplyRecordKeeper keeper = Keeper();
        start(ledger, keeper);
        const std::string ahead = ReadAll(File());
        c.meanwhile(ledger);
        ASSERT_EQ(keeper.BeforeSend(ledger, c.at, kBlock, c.copies, kFirst + 2 * c.block), "");
        EXPECT_NE(ReadAll(File()), ahead) << c.name;
        const auto record = ParseReplyRecord(ReadAll(File()), 30s);
        ASSERT_TRUE(record) << c.name;
        EXPECT_TRUE(std::any_of(record->writes.begin(), record->writes.end(), [&](const auto& w) {
            const long block = kFirst + 2 * c.block;
            return w.address <= block && block <= w.last.value_or(w.address);
        })) << c.name;
    }
    // A slow reply: the record then holds block 0 alone.
    std::filesystem::remove(File());
    ReplyLedger ledger;
    ReplyRecordKeeper keeper = Keeper();
    start(ledger, keeper);
    ASSERT_EQ(keeper.Ahead(ledger, t0 + kAheadLasts, kBlock, std::nullopt), "");
    const auto record = ParseReplyRecord(ReadAll(File()), 30s);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->open.size(), 1u);
    for (const auto& w : record->writes) EXPECT_EQ(w.last.value_or(w.address), kFirst);
}

// A record of this form names a write that reaches a span of blocks by its
// first and last block; one whose span is no span is no record.
TEST_F(ReplyRecords, AWriteToASpanOfBlocksReachesEachOfThem) {
    ReplyRecord spans{kCard, 42, boot, {{3, 1000ms}}};
    spans.writes = {{3, 3846, 900ms, 4118}, {3, 4120, 10ms}};
    const std::string text = FormatReplyRecord(spans);
    EXPECT_NE(text.find("\nwrites 3 3846 4118 900\n"), std::string::npos) << text;
    Write(text);
    const auto writes = TakenOver()->Writes(t0);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].sent, t0 - 900ms);
    for (const long block : {3846L, 3900L, 4118L}) EXPECT_TRUE(writes[0].Reaches(block)) << block;
    for (const long block : {3844L, 4120L}) EXPECT_FALSE(writes[0].Reaches(block)) << block;
    EXPECT_TRUE(writes[1].Reaches(4120));
    EXPECT_FALSE(writes[1].Reaches(4118));

    for (const char* span :
         {"writes 3 4118 4118 900", "writes 3 4118 3846 900", "writes 3 -1 4118 900",
          "writes 3 3846 4294967296 900", "writes 3 3846 4118", "writes 3 3846 4118 30001"}) {
        EXPECT_FALSE(ParseReplyRecord(Summed(Changed(text, "writes 3 3846 4118 900", span)), 30s))
            << span;
    }
}

TEST_F(ReplyRecords, TheMostOpenFitsInARecord) {
    // What an unreadable record counts as is written back as a record.
    ReplyLedger ledger;
    Write("cut");
    ReplyRecordKeeper keeper = Keeper();
    keeper.TakeOver(ledger, t0);
    ASSERT_EQ(keeper.Leave(ledger, t0), "");
    const auto record = ParseReplyRecord(ReadAll(File()), 30s);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->open.size(), MostOpenSends().size());
}

// What the record's place may hold instead of a record or its folder: the
// keeper refuses it, names the file and why, and changes nothing there.
TEST_F(ReplyRecords, NothingButAFolderOfTheUsersOwnIsUsedAndNothingElseIsTouched) {
    const std::filesystem::path shared = Base() / "shared";
    const std::filesystem::path other = Base() / "other.txt";
    const auto prepare = [&] {
        std::filesystem::remove_all(Folder());
        std::filesystem::remove_all(shared);
        std::filesystem::create_directory(shared);
        std::filesystem::permissions(shared, std::filesystem::perms(01777));
        std::ofstream(other) << "not a record";
        std::filesystem::permissions(other, std::filesystem::perms(0644));
    };
    const auto realFolder = [&] {
        std::filesystem::create_directory(Folder());
        std::filesystem::permissions(Folder(), std::filesystem::perms::owner_all);
    };
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string reason;
    };
    const std::string folderText = "文件夹“" + Folder().string() + "”";
    const std::vector<Case> cases = {
        {"run a regular file", [&] { std::ofstream(Folder()) << "x"; }, folderText + "不是文件夹"},
        {"run a link to a 1777 folder",
         [&] { std::filesystem::create_directory_symlink(shared, Folder()); },
         folderText + "是符号链接"},
        {"run open to others",
         [&] {
             realFolder();
             std::filesystem::permissions(Folder(), std::filesystem::perms(0755));
         },
         folderText + "允许其他用户访问"},
        {"a folder at the record's name",
         [&] {
             realFolder();
             std::filesystem::create_directory(File());
         },
         "不是普通文件"},
        {"the record a link to another file",
         [&] {
             realFolder();
             std::filesystem::create_symlink(other, File());
         },
         "是符号链接"},
        {"the record a hard link to another file",
         [&] {
             realFolder();
             std::filesystem::create_hard_link(other, File());
         },
         "有多个硬链接"},
        {"the record a dangling link",
         [&] {
             realFolder();
             std::filesystem::create_symlink(Base() / "nowhere", File());
         },
         "是符号链接"},
    };
    for (const Case& c : cases) {
        prepare();
        c.make();
        const mode_t folderMode = ModeOf(Folder());
        const auto opened = ReplyRecordKeeper::Open(Folder(), kCard, MostOpenSends(), Clock());
        ASSERT_FALSE(opened.ok()) << c.what;
        EXPECT_EQ(opened.failure().message, "无法写入文件“" + File().string() + "”：" + c.reason)
            << c.what;
        EXPECT_EQ(ReadAll(other), "not a record") << c.what;
        EXPECT_EQ(ModeOf(other), 0644u) << c.what;
        EXPECT_EQ(ModeOf(shared), 01777u) << c.what;
        EXPECT_EQ(ModeOf(Folder()), folderMode) << c.what;
        EXPECT_TRUE(std::filesystem::is_empty(shared)) << c.what;
        EXPECT_FALSE(std::filesystem::exists(Base() / "nowhere")) << c.what;
    }
}

TEST_F(ReplyRecords, AFolderOfAnotherUserIsNotUsed) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a folder away takes root";
    std::filesystem::create_directory(Folder());
    std::filesystem::permissions(Folder(), std::filesystem::perms::owner_all);
    ASSERT_EQ(::chown(Folder().c_str(), 65534, 65534), 0);
    const auto opened = ReplyRecordKeeper::Open(Folder(), kCard, MostOpenSends(), Clock());
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.failure().message, "无法写入文件“" + File().string() + "”：文件夹“" +
                                            Folder().string() + "”不属于当前用户");
    EXPECT_FALSE(std::filesystem::exists(File()));
}

// A record rewritten in place over more than one page, torn by a kill after
// the first: the new record's first page and the old one's rest. Each on its
// own is a record; together they are none, and count as the most open.
TEST_F(ReplyRecords, ARecordTornBetweenPagesIsNoRecord) {
    const auto record = [this](size_t open, std::chrono::milliseconds age) {
        ReplyRecord r{kCard, 42, boot, {}};
        r.open.assign(open, ReplyRecord::Send{3, age});
        return FormatReplyRecord(r);
    };
    const std::string before = record(338, 1000ms);
    const std::string after = record(330, 2000ms);
    ASSERT_GT(before.size(), 4096u);
    ASSERT_GT(after.size(), 4096u);
    ASSERT_TRUE(ParseReplyRecord(before, 30s));
    ASSERT_TRUE(ParseReplyRecord(after, 30s));
    for (const size_t page : {size_t{512}, size_t{4096}}) {
        const std::string torn = after.substr(0, page) + before.substr(page);
        EXPECT_FALSE(ParseReplyRecord(torn, 30s)) << "torn at " << page;
        Write(torn);
        EXPECT_EQ(TakenOver()->Open(t0), MostOpenSends().size()) << "torn at " << page;
    }
}

// Two transfers to one card, in whatever processes: the second is refused as
// long as the first keeps the card's record, and touches nothing of it; once
// the first has ended the next goes on.
TEST_F(ReplyRecords, ASecondTransferToTheCardIsRefusedWhileTheFirstRuns) {
    ReplyLedger ledger;
    std::optional<ReplyRecordKeeper> first = Keeper();
    first->TakeOver(ledger, t0);
    ASSERT_EQ(first->BeforeSend(ledger, t0, 3, 2), "");
    for (int i = 0; i < 2; ++i) ledger.Sent({3, i}, t0);
    const std::string kept = ReadAll(File());

    const auto second = ReplyRecordKeeper::Open(Folder(), kCard, MostOpenSends(), Clock());
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.failure().message, CardBusy(kCard));
    EXPECT_NE(CardBusy(kCard).find(kCard), std::string::npos) << "names the card";
    EXPECT_EQ(ReadAll(File()), kept);
    // Another card is another record.
    EXPECT_TRUE(ReplyRecordKeeper::Open(Folder(), "127.0.0.9:8453", MostOpenSends(), Clock()).ok());

    // The first ends with its sends answered and removes its record; the
    // next transfer makes its own.
    ledger.Account(3, t0 + 1s);
    ledger.Account(3, t0 + 1s);
    EXPECT_EQ(first->Leave(ledger, t0 + 1s), "");
    EXPECT_FALSE(std::filesystem::exists(File()));
    first.reset();
    EXPECT_EQ(TakenOver()->Open(t0), 0u);

    // The first ends with a send open: the next takes it over.
    ReplyLedger again;
    first = Keeper();
    again.Sent({3, 9}, t0);
    EXPECT_FALSE(ReplyRecordKeeper::Open(Folder(), kCard, MostOpenSends(), Clock()).ok());
    EXPECT_EQ(first->Leave(again, t0), "");
    first.reset();
    EXPECT_EQ(TakenOver()->Open(t0), 1u);
}

}  // namespace
}  // namespace cardlink
