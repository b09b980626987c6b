// The network repeats a block request of one transfer (A): the first copy
// reaches the card at once and A gets its answer and ends done; the second
// copy lands seconds later, while the next transfer to the card (B, with a
// file that differs in every byte) runs or after it ended. Only time tells
// that no copy of a write is still on its way: B must never end done with A's
// block on the card. It waits until A's writes can land no more (30 s after
// each went) and writes their blocks again; a B that starts more than 30 s
// after A waits for nothing.
//
// Both run in this one process, each with a ledger and a record keeper of its
// own unless they share the process's ledger, on one stepped clock: the late
// copy lands when the clock reaches its time, whatever B is doing then.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <atomic>
#include <fstream>
#include <optional>

#include "../support/card_sectors.h"
#include "../support/real_time_shift.h"
#include "../support/scoped_env.h"
#include "cardsim/card_simulator.h"
#include "link/card_names.h"
#include "link/fake_link.h"
#include "link/mac_address.h"
#include "link/messages.h"
#include "link/offline_upload.h"
#include "link/reply_record_keeper.h"
#include "link/transfer_wait.h"
#include "platform/app_dir.h"

namespace cardlink {
namespace {

using namespace std::chrono_literals;
using TimePoint = platform::WaitClock::TimePoint;

constexpr size_t kBlocks = 61;
constexpr uint32_t kBlock40 = 3840 + 2 * 40;

bool IsBlockAt(std::span<const uint8_t> raw, uint32_t sector) {
    return testsupport::IsBlockWriteAt(raw, sector);
}

std::vector<uint8_t> TestFile(uint8_t flip) {
    return testsupport::FlippedTestFile(kBlocks, flip);
}

// The network between the program and the card: every request reaches the
// card at once, and the first request for the picked block once more `late`
// after it went. The card's answers reach the link of the transfer that runs
// then (none between transfers: the program's socket is closed).
class RepeatingNetwork {
  public:
    RepeatingNetwork(cardsim::CardSimulator& card, platform::WaitClock& clock)
        : card_(card), clock_(clock) {}

    void Repeat(uint32_t sector, std::chrono::milliseconds late, bool answerCopy) {
        sector_ = sector;
        late_ = late;
        answerCopy_ = answerCopy;
    }
    void Attach(FakeLink* link) { link_ = link; }

    // A request from the program.
    void Request(std::span<const uint8_t> raw) {
        Land();
        if (!picked_ && IsBlockAt(raw, sector_)) {
            picked_ = true;
            copy_ = {std::vector<uint8_t>(raw.begin(), raw.end()), clock_.Now() + late_};
        }
        Answer(raw, true);
    }
    // The late copy reaches the card once its time came.
    void Land() {
        if (!copy_ || clock_.Now() < copy_->second) return;
        const std::vector<uint8_t> raw = std::move(copy_->first);
        copy_.reset();
        landed_ = true;
        Answer(raw, answerCopy_);
    }
    bool Landed() const { return landed_; }
    std::optional<TimePoint> Due() const {
        return copy_ ? std::optional(copy_->second) : std::nullopt;
    }

  private:
    void Answer(std::span<const uint8_t> raw, bool delivered) {
        for (cardsim::Answer& answer : card_.Receive(raw))
            if (delivered && link_ != nullptr)
                link_->Deliver(std::move(answer.frame), card_.Config().mac);
    }

    cardsim::CardSimulator& card_;
    platform::WaitClock& clock_;
    uint32_t sector_ = 0;
    std::chrono::milliseconds late_{0};
    bool answerCopy_ = true;
    bool picked_ = false;
    bool landed_ = false;
    FakeLink* link_ = nullptr;
    std::optional<std::pair<std::vector<uint8_t>, TimePoint>> copy_;
};

// The in-memory link through the network: the late copy lands as the clock
// reaches its time, whether the program sends or waits then.
class RelayedLink : public FakeLink {
  public:
    explicit RelayedLink(RepeatingNetwork& network) : network_(network) {
        network_.Attach(this);
        SetResponder([this](std::span<const uint8_t> raw, FakeLink&) { network_.Request(raw); });
    }
    ~RelayedLink() override { network_.Attach(nullptr); }
    RelayedLink(const RelayedLink&) = delete;
    RelayedLink& operator=(const RelayedLink&) = delete;

    std::optional<ReceivedFrame> Receive(const PollPolicy& policy) override {
        network_.Land();
        auto frame = FakeLink::Receive(policy);
        network_.Land();
        return frame;
    }

  private:
    RepeatingNetwork& network_;
};

// How a transfer reaches the card.
enum class Reach { Card, CardRaw, EveryCard };

// The send window's figures at one report of the transfer: sectors sent, the
// total, and what it waited for then.
struct Figures {
    int32_t sent = 0;
    int32_t total = 0;
    WaitingFor waiting = WaitingFor::Nothing;
};

struct Ended {
    TransferResult result;
    bool waitedForEarlierWrites = false;
    std::chrono::milliseconds took{0};
    std::vector<Figures> figures;  // at every report, and at the end
};

// Two transfers to one card and the network between them and it.
class TwoTransfers {
  public:
    std::string WriteFile(const std::vector<uint8_t>& bytes, const char* name) const {
        return testsupport::WriteBytesFile(dir.filePath(name).toStdString(), bytes);
    }

    // One transfer of `file` by `reach` on `ledger` (a process of its own when
    // none), its records kept before every send and written ahead while a
    // block's answer is awaited, as 发送 keeps them; killed once `killAt`
    // block requests went, its records then left as they are.
    Ended Transfer(const std::string& file, Reach reach, std::shared_ptr<ReplyLedger> ledger,
                   size_t killAt = SIZE_MAX) {
        RelayedLink link(network);
        link.SetClock(clock);
        link.SkipIdlePolls(true);
        link.KeepSent(false);
        const bool everyCard = reach == Reach::EveryCard;
        link.ExpectCard(everyCard ? std::nullopt : std::optional(card.Config().mac));
        size_t blockRequests = 0;
        TransferPlan plan;
        plan.password = card.Config().password;
        plan.dataFile = file;
        plan.broadcast = everyCard;
        plan.boundCard = MacToText(card.Config().mac);
        plan.cardAddress = "127.0.0.1";
        plan.cardPort = 8453;
        const TransferLink kind = reach == Reach::CardRaw ? TransferLink::Raw : TransferLink::Udp;
        auto opened = ReplyRecordKeeper::Open(
            notes, CardNamesOf(plan, kind), MostOpenSends(), [this] { return BootNow(); },
            earlierNotes);
        EXPECT_TRUE(opened.ok()) << opened.failure().message;
        if (!opened.ok()) return {};
        ReplyRecordKeeper keeper = std::move(opened).value();
        if (!ledger) ledger = std::make_shared<ReplyLedger>();
        keeper.TakeOver(*ledger, clock.Now());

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
        context.repeatsBefore = RepeatedReplies(*ledger);
        context.lateBefore = LateReplies(*ledger);
        context.lateFramesBefore = LateFrameReplies(*ledger);
        std::atomic<int32_t> sent{0};
        std::atomic<int32_t> total{0};
        context.sectorsSent = &sent;
        context.sectorsTotal = &total;
        Ended ended;
        context.waiting = [&](const TransferWait& wait) {
            if (wait.what == WaitingFor::EarlierWrites) ended.waitedForEarlierWrites = true;
            ended.figures.push_back({sent.load(), total.load(), wait.what});
        };
        context.beforeSend = [&](int sendKind, size_t copies, std::optional<long> address) {
            if (address) ++blockRequests;
            return keeper.BeforeSend(*ledger, clock.Now(), sendKind, copies, address).empty();
        };
        context.ahead = [&](int sendKind, std::optional<long> address) {
            keeper.Ahead(*ledger, clock.Now(), sendKind, address);
        };
        const TimePoint start = clock.Now();
        uint8_t connected = 0;
        ended.result = ConnectForTransfer(context, plan, connected);
        if (ended.result.end == TransferEnd::Running)
            ended.result = UploadOfflineFile(context, plan);
        if (killAt == SIZE_MAX) EXPECT_EQ(keeper.Leave(*ledger, clock.Now()), "");
        ended.figures.push_back({sent.load(), total.load(), WaitingFor::Nothing});
        ended.took = std::chrono::duration_cast<std::chrono::milliseconds>(clock.Now() - start);
        return ended;
    }

    // The boot clock runs with the stepped one.
    BootTime BootNow() const {
        return {boot.boot, boot.sinceBoot + std::chrono::duration_cast<std::chrono::milliseconds>(
                                                clock.Now().time_since_epoch())};
    }

    // Lets the clock run on until the late copy landed, with no transfer running.
    void LandTheCopy() {
        if (const auto due = network.Due()) clock.Advance(*due - clock.Now());
        network.Land();
        EXPECT_TRUE(network.Landed());
    }

    std::pair<size_t, size_t> Wrong(const std::vector<uint8_t>& file,
                                    const std::vector<uint8_t>& other) const {
        return testsupport::WrongSectors(card, file, other);
    }

    inline static const BootTime boot{"0b3c2d4e-1111-4222-8333-944455556666",
                                      std::chrono::hours(2)};
    platform::SteppedClock clock;
    cardsim::CardSimulator card{{.storageKb = 2048, .recordFrames = false}};
    RepeatingNetwork network{card, clock};
    QTemporaryDir dir;
    QTemporaryDir records;
    // Where the next transfer keeps its notes, and where it also looks.
    std::filesystem::path notes = records.path().toStdString();
    std::vector<std::filesystem::path> earlierNotes;
    const std::vector<uint8_t> earlier = TestFile(0);
    const std::vector<uint8_t> next = TestFile(0xA5);
    const std::string earlierFile = WriteFile(earlier, "earlier.bin");
    const std::string nextFile = WriteFile(next, "next.bin");
};

struct Case {
    const char* name;
    Reach a;
    Reach b;
    uint32_t sector;  // whose first request is repeated
    std::chrono::milliseconds late;
    bool oneProcess;  // A and B share the process's ledger of the card
    size_t killAt = SIZE_MAX;
};

const Case kCases[] = {
    {"UDP 发送", Reach::Card, Reach::Card, kBlock40, 15s, true},
    {"UDP 发送, B in a process of its own", Reach::Card, Reach::Card, kBlock40, 15s, false},
    {"UDP 群发 as A", Reach::EveryCard, Reach::Card, kBlock40, 15s, false},
    {"UDP 群发 as B", Reach::Card, Reach::EveryCard, kBlock40, 15s, false},
    {"the header block 0, 10 s late", Reach::Card, Reach::Card, 3840, 10s, true},
    {"raw Ethernet, 8 s late", Reach::CardRaw, Reach::CardRaw, kBlock40, 8s, true},
    {"A killed mid-send", Reach::Card, Reach::Card, kBlock40, 15s, false, 45},
};

// A, whose picked request the network repeats, run to its end (or killed as
// the case says).
Ended RunA(TwoTransfers& two, const Case& c, const std::shared_ptr<ReplyLedger>& process,
           bool answerCopy) {
    two.network.Repeat(c.sector, c.late, answerCopy);
    Ended a = two.Transfer(two.earlierFile, c.a, process, c.killAt);
    EXPECT_EQ(a.result.end, c.killAt == SIZE_MAX ? TransferEnd::Done : TransferEnd::Stopped)
        << a.result.message;
    EXPECT_FALSE(two.network.Landed()) << "the copy landed during A";
    return a;
}

// The send window's figures at every report: 已发送 never above 总数; while B
// waits out earlier writes, blocks are still to go (the bar is not full);
// at the end every sector counted went, the blocks written again included.
void ExpectTruthfulFigures(const Ended& b, size_t fileBytes) {
    ASSERT_FALSE(b.figures.empty());
    const auto fileSectors = static_cast<int32_t>((fileBytes + 511) / 512);
    for (size_t i = 0; i < b.figures.size(); ++i) {
        const Figures& f = b.figures[i];
        EXPECT_LE(f.sent, f.total) << "report " << i;
        if (f.waiting == WaitingFor::EarlierWrites)
            EXPECT_LT(f.sent, f.total) << "report " << i << ": the bar is full during the wait";
    }
    const Figures& end = b.figures.back();
    EXPECT_EQ(end.sent, end.total);
    if (b.waitedForEarlierWrites) EXPECT_GT(end.total, fileSectors);
}

// The copy's answer is lost: B waits until A's writes can land no more, then
// writes their blocks again, and ends done with its own file on the card.
TEST(LateCopies, BWaitsOutAnAnsweredWritesLateCopyAndWritesItsBlockAgain) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TwoTransfers fresh;
        const auto process = std::make_shared<ReplyLedger>();
        RunA(fresh, c, process, false);

        const Ended b = fresh.Transfer(fresh.nextFile, c.b, c.oneProcess ? process : nullptr);
        EXPECT_TRUE(fresh.network.Landed()) << "B waits longer than the copy is late";
        EXPECT_EQ(b.result.end, TransferEnd::Done) << b.result.message;
        EXPECT_TRUE(b.waitedForEarlierWrites);
        EXPECT_LE(b.took, 31s);
        const auto [wrong, theirs] = fresh.Wrong(fresh.next, fresh.earlier);
        EXPECT_EQ(wrong, 0u) << theirs << " sectors hold A's file under B's end";
        ExpectTruthfulFigures(b, fresh.next.size());
    }
}

// The copy's answer reaches B while it waits: one answer more than requests
// went. B ends failed and says so; either way it never ends done with A's
// block on the card.
TEST(LateCopies, BNeverEndsDoneWithTheLateCopysBlockOnTheCard) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TwoTransfers fresh;
        const auto process = std::make_shared<ReplyLedger>();
        RunA(fresh, c, process, true);
        const Ended b = fresh.Transfer(fresh.nextFile, c.b, c.oneProcess ? process : nullptr);
        fresh.LandTheCopy();
        const auto [wrong, theirs] = fresh.Wrong(fresh.next, fresh.earlier);
        if (b.result.end == TransferEnd::Done)
            EXPECT_EQ(wrong, 0u) << theirs << " sectors hold A's file under B's done";
        else
            EXPECT_EQ(b.result.end, TransferEnd::Failed) << b.result.message;
    }
}

// More than 30 s after A, no copy of its writes can land any more: B waits
// for nothing, and the copy that landed meanwhile is under B's file.
TEST(LateCopies, ASendMoreThan30sAfterTheLastWaitsForNothing) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TwoTransfers fresh;
        const auto process = std::make_shared<ReplyLedger>();
        RunA(fresh, c, process, true);
        fresh.LandTheCopy();
        fresh.clock.Advance(31s);
        const Ended b = fresh.Transfer(fresh.nextFile, c.b, c.oneProcess ? process : nullptr);
        EXPECT_EQ(b.result.end, TransferEnd::Done) << b.result.message;
        EXPECT_FALSE(b.waitedForEarlierWrites);
        EXPECT_LT(b.took, 1s);
        EXPECT_EQ(fresh.Wrong(fresh.next, fresh.earlier).first, 0u);
    }
}

// Flips one bit in each card note in `folder`: it fails its check.
size_t DamageNotes(const std::filesystem::path& folder) {
    size_t damaged = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kRecordPrefix) || !name.ends_with(kRecordSuffix)) continue;
        std::fstream note(entry.path(), std::ios::in | std::ios::out | std::ios::binary);
        note.seekg(20);
        char byte = 0;
        note.get(byte);
        note.seekp(20);
        note.put(static_cast<char>(byte ^ 0x04));
        ++damaged;
    }
    return damaged;
}

// Sets the file time of each note in `folder` `back` before now.
void BackDateNotes(const std::filesystem::path& folder, std::chrono::seconds back) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    now.tv_sec -= static_cast<time_t>(back.count());
    const timespec times[2] = {now, now};
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(::utimensat(AT_FDCWD, entry.path().c_str(), times, 0), 0);
}

// The note A left cannot be read; the computer's real-time clock (only this
// process's, shifted) runs an hour ahead, or the note's file time is two
// hours old, as after a copy or a restore. Neither has a say: the note stands
// for writes made when B finds it, so B waits the full 30 s once, writes its
// blocks again and ends with its own file on the card, the late copy under
// it. B's end replaces the note: a transfer after the 30 s waits for nothing.
TEST(EveryNote, ADamagedNoteStandsForWritesMadeWhenItIsFoundWhateverTheClocks) {
    struct Pair {
        const char* name;
        Reach a;
        Reach b;
    };
    const Pair pairs[] = {
        {"群发, then UDP 发送", Reach::EveryCard, Reach::Card},
        {"群发, then raw 发送", Reach::EveryCard, Reach::CardRaw},
        {"UDP 发送, then UDP 发送", Reach::Card, Reach::Card},
        {"raw 发送, then raw 发送", Reach::CardRaw, Reach::CardRaw},
        {"UDP 发送, then 群发", Reach::Card, Reach::EveryCard},
    };
    enum class Spoil { ClockHourAhead, FileTimeTwoHoursOld };
    for (const Pair& pair : pairs) {
        for (const Spoil spoil : {Spoil::ClockHourAhead, Spoil::FileTimeTwoHoursOld}) {
            SCOPED_TRACE(std::string(pair.name) + (spoil == Spoil::ClockHourAhead
                                                       ? ", the clock an hour ahead"
                                                       : ", the note's file time two hours old"));
            TwoTransfers fresh;
            const Case c{pair.name, pair.a, pair.b, kBlock40, 18s, false};
            RunA(fresh, c, nullptr, false);
            ASSERT_GT(DamageNotes(fresh.notes), 0u);
            testsupport::ScopedRealTimeShift shift;
            if (spoil == Spoil::ClockHourAhead)
                shift.Set(1h);
            else
                BackDateNotes(fresh.notes, 2h);

            const Ended b = fresh.Transfer(fresh.nextFile, pair.b, nullptr);
            EXPECT_EQ(b.result.end, TransferEnd::Done) << b.result.message;
            // The note stands for sends and writes alike: B waits for the
            // sends' answers first, and its writes then come after the rest.
            EXPECT_TRUE(std::any_of(b.figures.begin(), b.figures.end(), [](const Figures& f) {
                return f.waiting == WaitingFor::LateReplies ||
                       f.waiting == WaitingFor::EarlierWrites;
            })) << "the wait was never shown";
            EXPECT_GE(b.took, 30s);
            EXPECT_TRUE(fresh.network.Landed()) << "B ended before the late copy landed";
            EXPECT_EQ(fresh.Wrong(fresh.next, fresh.earlier).first, 0u);
            ExpectTruthfulFigures(b, fresh.next.size());

            fresh.clock.Advance(31s);
            const Ended after = fresh.Transfer(fresh.nextFile, pair.a, nullptr);
            EXPECT_EQ(after.result.end, TransferEnd::Done) << after.result.message;
            EXPECT_FALSE(after.waitedForEarlierWrites) << "the damaged note was never replaced";
        }
    }
}

// A 群发 from one start, a 发送 from another whose environment differs, the
// 群发's late copy held 25 s: the 发送 finds the 群发's notes, waits, and the
// card ends with its file. Each start keeps its notes where the places for
// its environment say; `home` stands for the user's home folder.
TEST(EveryNote, AStartInAnotherEnvironmentFindsTheNotesOfTheFirst) {
    const QTemporaryDir home;
    const QTemporaryDir runtime;
    const std::filesystem::path homeDir = home.path().toStdString();
    const std::string xdg = runtime.path().toStdString();
    const std::filesystem::path dataDir = platform::DataDirFrom(nullptr, homeDir);
    const std::filesystem::path otherData = homeDir / "elsewhere" / "vorlenta";
    const std::filesystem::path one = platform::NotesDirFrom(homeDir);
    const auto earlierFor = [&](const char* runtimeDir, const std::filesystem::path& data) {
        return platform::EarlierNotesDirsFrom(runtimeDir, data, ::geteuid(), one);
    };
    struct Start {
        std::filesystem::path notes;
        std::vector<std::filesystem::path> earlier;
    };
    const struct {
        const char* name;
        Start a;
        Start b;
    } cases[] = {
        // The one place named twice: held once.
        {"with XDG_RUNTIME_DIR, then without (cron, ssh, su)",
         {one, earlierFor(xdg.c_str(), dataDir)},
         {one,
          [&] {
              auto earlier = earlierFor(nullptr, dataDir);
              earlier.push_back(one / ".");
              return earlier;
          }()}},
        {"without XDG_RUNTIME_DIR, then with it",
         {one, earlierFor(nullptr, otherData)},
         {one, earlierFor(xdg.c_str(), dataDir)}},
        // Before the notes had one place, a start wrote into its runtime folder.
        {"an earlier version's desktop start, then one with the same runtime folder",
         {platform::RuntimeDirFrom(xdg.c_str(), dataDir), {}},
         {one, earlierFor(xdg.c_str(), dataDir)}},
        {"an earlier version's start without XDG_RUNTIME_DIR, then a desktop start",
         {platform::RuntimeDirFrom(nullptr, otherData), {}},
         {one, earlierFor(xdg.c_str(), otherData)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoTransfers fresh;
        fresh.notes = c.a.notes;
        fresh.earlierNotes = c.a.earlier;
        const Case a{c.name, Reach::EveryCard, Reach::Card, kBlock40, 25s, false};
        RunA(fresh, a, nullptr, false);
        fresh.notes = c.b.notes;
        fresh.earlierNotes = c.b.earlier;
        const Ended b = fresh.Transfer(fresh.nextFile, Reach::Card, nullptr);
        EXPECT_EQ(b.result.end, TransferEnd::Done) << b.result.message;
        EXPECT_TRUE(b.waitedForEarlierWrites);
        EXPECT_TRUE(fresh.network.Landed()) << "the 发送 ended before the late copy landed";
        EXPECT_EQ(fresh.Wrong(fresh.next, fresh.earlier).first, 0u);
        std::filesystem::remove_all(one);
        std::filesystem::remove_all(std::filesystem::path(xdg) / "vorlenta");
        std::filesystem::remove_all(otherData);
    }
}

// Whatever the environment of a start, its notes go to one place, and it
// looks in every place an earlier start of the user may have written.
TEST(EveryNote, TheNotesFolderIsOneWhateverTheEnvironment) {
    const QTemporaryDir elsewhere;
    const std::string other = elsewhere.path().toStdString();
    const std::filesystem::path one = platform::NotesDir();
    const std::filesystem::path ofUser =
        std::filesystem::path("/run/user") / std::to_string(::geteuid()) / "vorlenta";
    const struct {
        const char* name;
        std::optional<std::string> runtime;
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
    } environments[] = {
        {"a desktop's", "/run/user/1000", std::nullopt, std::nullopt},
        {"cron's: no runtime folder", std::nullopt, std::nullopt, std::nullopt},
        {"another data folder", other, other + "/data", std::nullopt},
        {"another home (su without -)", std::nullopt, std::nullopt, other},
    };
    for (const auto& e : environments) {
        SCOPED_TRACE(e.name);
        const testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", e.runtime);
        const testsupport::ScopedEnv dataHome("XDG_DATA_HOME", e.dataHome);
        const testsupport::ScopedEnv home("HOME", e.home);
        EXPECT_EQ(platform::NotesDir(), one);
        const auto earlier = platform::EarlierNotesDirs();
        const auto has = [&earlier](const std::filesystem::path& place) {
            return std::find(earlier.begin(), earlier.end(), place.lexically_normal()) !=
                   earlier.end();
        };
        EXPECT_FALSE(has(one));
        EXPECT_TRUE(has(ofUser) || ofUser == one);
        EXPECT_TRUE(has(platform::RuntimeDir()) || platform::RuntimeDir() == one);
    }
}

}  // namespace
}  // namespace cardlink
