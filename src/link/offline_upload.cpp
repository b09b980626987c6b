#include "link/offline_upload.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "link/card_session.h"
#include "link/messages.h"
#include "link/reply_record.h"
#include "link/reply_table.h"
#include "link/request_kinds.h"

namespace cardlink {

const char* TransferEndName(TransferEnd end) {
    switch (end) {
        case TransferEnd::Running:
            return "running";
        case TransferEnd::Done:
            return "done";
        case TransferEnd::Failed:
            return "failed";
        case TransferEnd::Stopped:
            return "stopped";
        case TransferEnd::Unconfirmed:
            return "unconfirmed";
    }
    return "failed";
}

namespace {

constexpr uint32_t kFirstCardSector = 3840;
constexpr std::chrono::milliseconds kGroupPause{100};
// One try's wait for its reply, and how soon within it a stop request is heard
// (both on the link's clock).
constexpr std::chrono::milliseconds kReplyWait{1000};
constexpr std::chrono::milliseconds kStopSlice{100};
constexpr int kConnectTries = 11;
constexpr int kPasswordTries = 3;

TransferResult Ended(TransferEnd end, std::string message = {}) {
    TransferResult result;
    result.end = end;
    result.message = std::move(message);
    return result;
}

bool StopAsked(const TransferContext& c) {
    return c.stopRequested && c.stopRequested();
}

// The outcome of one request tried a number of times.
enum class Outcome { Accepted, SendFailed, NotAccepted, Stopped, Repeated, Unreadable };

// Goes before each copy of a send the ledger counts; false stops the transfer.
bool BeforeSend(const TransferContext& c, int kind, size_t copies, std::optional<long> address) {
    return !c.beforeSend || c.beforeSend(kind, copies, address);
}

// A group send: the frame twice to every card, 100 ms apart, no reply read;
// `pauseAfter` waits once more before the drain (a data block). A block's
// copies are writes on their way that no reply is read for: the record holds
// each until its limit runs out, as every write.
Outcome SendToAll(const TransferContext& c, const OutgoingFrame& frame, std::optional<long> address,
                  bool pauseAfter) {
    c.link.Drain();
    // Each copy's write is in the record before it goes.
    const auto announce = [&] { return !address || BeforeSend(c, kUnconfirmedWrite, 1, address); };
    const auto wrote = [&] {
        if (address) c.replies->WroteUnread(*address, c.link.Clock().Now());
    };
    if (!announce() || !c.link.Send(frame)) return Outcome::SendFailed;
    wrote();
    c.sleep(kGroupPause);
    if (!announce()) return Outcome::SendFailed;
    if (c.link.Send(frame)) wrote();  // the second copy's fate is not looked at
    if (pauseAfter) c.sleep(kGroupPause);
    c.link.Drain();
    return Outcome::Accepted;
}

// A reply of the card's table that answers none of this transfer's requests
// (the end command's "已经断开", a late answer to 校时 or another exchange):
// it is that exchange's late reply, never counted and never a password.
constexpr int kOtherExchange = -2;
// A reply of no known text: over UDP, the password query's answer with
// another password.
constexpr int kUnknownText = -1;

// At most this many copies of a request go out at once; with more earlier
// sends open the request first waits for their replies (or their limit, up
// to 30 s). A lost reply leaves one send open for the rest of the upload (the
// copies of each block renew it), so this many lost replies stop an upload
// for up to 30 s; eight keep an upload with a few lost replies going at the
// cost of at most eight copies of a block.
constexpr size_t kMostCopies = 8;

// One request and how it counts as answered. A strict request is answered
// only by a reply the ledger puts on one of its own sends; the others (the
// connect and the password query, whose replies say the same whenever they
// were asked) take any reply of their kind that comes after a send.
struct Wanted {
    RequestKey key;
    bool strict = false;
    WaitingFor what = WaitingFor::Nothing;  // how its waits are named
    // The longest the steps still to come after this request can wait on a
    // card that stays silent: a wait's bound covers them too, so the bound
    // shown is the longest the user waits for the outcome.
    std::chrono::milliseconds after{0};
    // The card address of the block the request writes; none for the others.
    std::optional<long> address;
    // The card address of the block written after this one, when one is.
    std::optional<long> next;
};

// What the password query heard besides its own answer, after it was sent.
struct PasswordAnswers {
    bool otherPassword = false;
    bool cutShort = false;
    // Why the query failed: another password first, then an answer cut short,
    // else no card reached.
    const char* Message() const {
        if (otherPassword) return kPasswordRefused;
        return cutShort ? kAnswerCutShort : kConnectFailed;
    }
};

// The replies of one transfer: the context and what tells the kinds apart.
struct Replies {
    const TransferContext& c;
    std::string password;
    int* timeouts = nullptr;  // counts the waits that ran out
    // The password query's: what replies of no known text that came after a
    // send were.
    PasswordAnswers* otherText = nullptr;
};

void Tell(const Replies& r, const TransferWait& wait) {
    if (r.c.waiting) r.c.waiting(wait);
}

int KindOf(std::span<const uint8_t> bytes, const std::string& password) {
    static constexpr std::array connect{Reply::Connected, Reply::ConnectRefused};
    static constexpr std::array written{Reply::SdWritten, Reply::FlashWritten};
    if (ReplyMatchesAny(bytes, connect)) return kConnectRequest;
    if (ReplyMatches(bytes, Reply::OfflineMode)) return kOfflineRequest;
    if (ReplyMatchesAny(bytes, written)) return kBlockRequest;
    if (PasswordReplyMatches(bytes, password)) return kPasswordRequest;
    if (AnyTableReply(bytes)) return kOtherExchange;
    return kUnknownText;
}

bool Repeats(const Replies& r) {
    return RepeatedReplies(*r.c.replies) > r.c.repeatsBefore;
}

// Why the replies no send accounts for leave the blocks unconfirmed: a repeat
// when any was one, else the card's answers to an earlier send's late frames
// when any were, else answers that came too late.
const char* UnaccountedMessage(const TransferContext& c) {
    const size_t unaccounted = RepeatedReplies(*c.replies) - c.repeatsBefore;
    const size_t late = LateReplies(*c.replies) - c.lateBefore;
    const size_t lateFrames = LateFrameReplies(*c.replies) - c.lateFramesBefore;
    if (unaccounted > late + lateFrames) return kRepliesRepeated;
    return lateFrames > 0 ? kRepliesToLateFrames : kRepliesLate;
}

// Accounts a reply in the ledger: true when it answers `wanted`. `afterSend`:
// the reply was read after `wanted`'s copies went. What came before them was
// read before they went (TakePending), so the order of the reads tells a reply
// that came before a send from one that came after it: no clock that can be
// set has a say. A strict request is answered by a reply the ledger puts on
// one of its own sends whenever it is read (an earlier try's answer, read
// before the next try goes); the others only by a reply read after a send.
bool Hear(const Replies& r, const ReceivedFrame& reply, const Wanted& wanted, bool afterSend) {
    const int kind = KindOf(reply.bytes, r.password);
    const auto account = [&](int accounted) {
        return r.c.replies->Account(accounted, r.c.link.Clock().Now());
    };
    if (kind == kOtherExchange) return false;
    if (kind == kUnknownText) {
        if (r.otherText == nullptr) return false;
        // Over UDP the password query's answer with another password: it
        // answers a query, so it is accounted as one, and never accepted.
        account(kPasswordRequest);
        if (afterSend)
            (PasswordReplyCutShort(reply.bytes) ? r.otherText->cutShort
                                                : r.otherText->otherPassword) = true;
        return false;
    }
    const auto owner = account(kind);
    if (kind != wanted.key.kind) return false;
    return wanted.strict ? owner == wanted.key : afterSend;
}

// Reads what came while nothing was waiting, so that it is accounted before
// the next send and never answers it; `afterSend` as Hear's.
bool TakePending(const Replies& r, const Wanted& wanted, bool afterSend) {
    bool answered = false;
    while (auto reply = r.c.link.Receive(PollPolicy{}))
        answered = Hear(r, *reply, wanted, afterSend) || answered;
    return answered;
}

// One slice of a wait: at most the stop slice, and no further than `until`.
std::optional<ReceivedFrame> ReadUntil(const Replies& r, ReplyLedger::TimePoint until) {
    const auto left = until - r.c.link.Clock().Now();
    const auto slice = std::min<std::chrono::steady_clock::duration>(left, kStopSlice);
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
        std::max<std::chrono::steady_clock::duration>(slice, {}));
    return r.c.link.Receive(PollPolicy::Timed(wait));
}

// Waits until fewer than kMostCopies earlier sends of the kind are open: their
// replies come, or their limit passes.
Outcome Settle(const Replies& r, const Wanted& wanted) {
    for (;;) {
        const auto now = r.c.link.Clock().Now();
        const size_t late = r.c.replies->OpenOthers(wanted.key, now);
        if (late < kMostCopies) break;
        Tell(r, {WaitingFor::LateReplies, 0, 0, late,
                 r.c.replies->UntilFewerThan(wanted.key, kMostCopies, now)});
        if (StopAsked(r.c)) return Outcome::Stopped;
        if (Repeats(r)) return Outcome::Repeated;
        if (auto reply = ReadUntil(r, r.c.link.Clock().Now() + kStopSlice))
            Hear(r, *reply, wanted, false);
    }
    return Outcome::Accepted;
}

// One wait after send `send` of `tries`. Replies that earlier sends account
// for, and other texts, do not end it; a stop request does, within a slice.
// A block's first wait is too short to name; every other wait says which try
// it is and how long the tries left can last. When the record was written
// ahead for the next block (`ahead`), a reply slower than kAheadLasts
// takes that claim back: the record then holds what went, so a process
// killed in a long wait leaves no write that never went.
Outcome Await(const Replies& r, const Wanted& wanted, int send, int tries, bool ahead) {
    const auto deadline = r.c.link.Clock().Now() + kReplyWait;
    std::optional<ReplyLedger::TimePoint> withdraw;
    if (ahead) withdraw = r.c.link.Clock().Now() + kAheadLasts;
    const bool named = wanted.what != WaitingFor::Block || send > 1;
    if (!named) Tell(r, {});
    while (r.c.link.Clock().Now() < deadline) {
        if (named) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                deadline - r.c.link.Clock().Now() + (tries - send) * kReplyWait + wanted.after);
            Tell(r, {wanted.what, send, tries, 0, left});
        }
        const auto reply = ReadUntil(r, withdraw ? std::min(*withdraw, deadline) : deadline);
        if (reply && Hear(r, *reply, wanted, true)) return Outcome::Accepted;
        if (wanted.strict && Repeats(r)) return Outcome::Repeated;
        if (StopAsked(r.c)) return Outcome::Stopped;
        if (withdraw && r.c.link.Clock().Now() >= *withdraw) {
            r.c.ahead(wanted.key.kind, std::nullopt);
            withdraw.reset();
        }
    }
    return Outcome::NotAccepted;
}

// Sends until the request is answered, up to `tries` tries. Writing a block
// again is harmless, so while earlier sends may still answer, a strict request
// goes out once for each of them and once more: its own reply is then among
// what comes back, and the ledger tells when it came.
Outcome TryUntil(const Replies& r, const OutgoingFrame& frame, const Wanted& wanted, int tries) {
    for (int send = 1; send <= tries; ++send) {
        if (StopAsked(r.c)) return Outcome::Stopped;
        size_t copies = 1;
        if (wanted.strict) {
            if (Repeats(r)) return Outcome::Repeated;
            if (const Outcome settled = Settle(r, wanted); settled != Outcome::Accepted)
                return settled;
        }
        // Whatever came before the send is read before it: only a reply read
        // after it may be its answer, or an earlier try's answer read now.
        if (TakePending(r, wanted, false)) return Outcome::Accepted;
        if (wanted.strict) {
            if (Repeats(r)) return Outcome::Repeated;
            copies = std::min(r.c.replies->OpenOthers(wanted.key, r.c.link.Clock().Now()) + 1,
                              kMostCopies);
        }
        if (!BeforeSend(r.c, wanted.key.kind, copies, wanted.address)) return Outcome::SendFailed;
        for (size_t copy = 0; copy < copies; ++copy) {
            if (!r.c.link.Send(frame)) return Outcome::SendFailed;
            r.c.replies->Sent(wanted.key, r.c.link.Clock().Now(), wanted.address);
        }
        const bool ahead = wanted.next && r.c.ahead;
        if (ahead) r.c.ahead(wanted.key.kind, wanted.next);
        if (const Outcome heard = Await(r, wanted, send, tries, ahead);
            heard != Outcome::NotAccepted)
            return heard;
        if (TakePending(r, wanted, true)) return Outcome::Accepted;
        if (r.timeouts != nullptr) ++*r.timeouts;
    }
    return Outcome::NotAccepted;
}

// The card answers the end command after whatever it answered before: a
// block's answer still on its way (the last block's own, when a repeated copy
// stood in for it) comes first, and shows as one answer too many. Waits for
// the end command's answer, at most one try's wait.
void AwaitEndAnswer(const Replies& r) {
    const auto deadline = r.c.link.Clock().Now() + kReplyWait;
    while (r.c.link.Clock().Now() < deadline && !StopAsked(r.c)) {
        const auto reply = ReadUntil(r, deadline);
        if (!reply) continue;
        if (ReplyMatches(reply->bytes, Reply::Disconnected)) return;
        Hear(r, *reply, {}, false);
    }
}

Outcome Request(const Replies& r, const OutgoingFrame& frame, const Wanted& wanted, int tries,
                bool pauseAfter) {
    if (r.c.broadcast && r.c.kind == TransferLink::Raw)
        return SendToAll(r.c, frame, wanted.address, pauseAfter);
    return TryUntil(r, frame, wanted, tries);
}

// This transfer's own request of a kind; blocks by their number.
RequestKey KeyOf(const TransferContext& c, RequestKind kind, size_t block = 0) {
    return {kind, c.serial * (1L << 32) + static_cast<long>(block)};
}

// The file read in runs of blocks: one read serves many blocks, and the
// blocks read again after the upload find their run as the first time.
class FileRuns {
  public:
    // `size`: the file's length when the upload began.
    FileRuns(const platform::ReadOnlyFile& file, uint64_t size) : file_(file), size_(size) {}

    // Copies `count` bytes from `offset` into `to`; false when the file ends
    // before them or the read fails.
    bool Copy(uint64_t offset, uint8_t* to, size_t count) {
        if (offset < at_ || offset + count > at_ + run_.size()) {
            const uint64_t start = offset / kRunBytes * kRunBytes;
            const uint64_t length = std::min<uint64_t>(kRunBytes, size_ - std::min(size_, start));
            run_.resize(static_cast<size_t>(length));
            if (length < offset - start + count || !file_.ReadAt(start, run_.data(), run_.size())) {
                run_.clear();
                return false;
            }
            at_ = start;
        }
        std::copy_n(run_.begin() + static_cast<std::ptrdiff_t>(offset - at_), count, to);
        return true;
    }

  private:
    static constexpr uint64_t kRunBytes = 1024 * kPayloadSize;
    const platform::ReadOnlyFile& file_;
    uint64_t size_;
    std::vector<uint8_t> run_;
    uint64_t at_ = 0;
};

// One upload of a file, block by block.
struct Upload {
    const Replies& r;
    FileRuns file;
    size_t size = 0;
    int tries = 0;
    // Writes of earlier transfers on their way to the card when the upload
    // began: each may still land over a block this upload wrote.
    std::vector<ReplyLedger::Write> earlier;
    // When this upload last began to write each block, by card address.
    std::map<long, platform::WaitClock::TimePoint> written;
    // The blocks to write again counted in the total and not yet written.
    std::set<long> counted;
};

constexpr size_t kSectorBytes = kPayloadSize / 2;

// The sectors of block `k`: a short last block has one.
int32_t BlockSectors(const Upload& u, size_t k) {
    const size_t bytes = std::min(kPayloadSize, u.size - k * kPayloadSize);
    return static_cast<int32_t>((bytes + kSectorBytes - 1) / kSectorBytes);
}

void CountSent(const Upload& u, size_t k) {
    if (u.r.c.sectorsSent != nullptr) *u.r.c.sectorsSent += BlockSectors(u, k);
}

// Each block to write again is counted in the total once, before it goes.
void CountAgain(Upload& u, long address) {
    if (!u.counted.insert(address).second) return;
    const auto k = static_cast<size_t>(address - kFirstCardSector) / 2;
    if (u.r.c.sectorsTotal != nullptr) *u.r.c.sectorsTotal += BlockSectors(u, k);
}

uint32_t SectorOf(size_t block) {
    return kFirstCardSector + 2 * static_cast<uint32_t>(block);
}

// Writes block `k` of the file until the card confirms it; `next`: the
// block written after it, when one is.
Outcome WriteBlock(Upload& u, size_t k, std::optional<size_t> next = std::nullopt) {
    const TransferContext& c = u.r.c;
    // A short last block (one sector) is padded with zeros.
    const size_t count = std::min(kPayloadSize, u.size - k * kPayloadSize);
    auto payload = c.frame.Payload();
    if (!u.file.Copy(uint64_t{k} * kPayloadSize, payload.data(), count)) return Outcome::Unreadable;
    std::fill(payload.begin() + static_cast<std::ptrdiff_t>(count),
              payload.begin() + static_cast<std::ptrdiff_t>(kPayloadSize), uint8_t{0});
    const uint32_t sector = SectorOf(k);
    c.frame.SetCommand(Command::WriteBlock, SectorLow(sector), SectorHigh(sector));
    u.written[sector] = c.link.Clock().Now();
    std::optional<long> nextSector;
    if (next) nextSector = SectorOf(*next);
    return Request(u.r, BlockToSend(c.frame.Bytes().first(kFullFrameSize)),
                   {KeyOf(c, kBlockRequest, k), true, WaitingFor::Block, {}, sector, nextSector},
                   u.tries, true);
}

// The blocks an earlier write may have reached after this upload wrote them,
// by card address, each with the moment it may go again: when the limit of
// the last such write ran out. A write that was answered may still land all
// the same: the network may hold a copy of its request.
std::map<long, platform::WaitClock::TimePoint> BlocksToWriteAgain(const Upload& u) {
    const auto limit = u.r.c.replies->LateLimit();
    std::map<long, platform::WaitClock::TimePoint> again;
    for (const ReplyLedger::Write& write : u.earlier) {
        const auto past = write.sent + limit;
        const bool any = write.address == ReplyLedger::kAnyAddress;
        const auto to = any ? u.written.end() : u.written.upper_bound(write.last);
        for (auto it = any ? u.written.begin() : u.written.lower_bound(write.address); it != to;
             ++it) {
            const auto& [address, at] = *it;
            if (past <= at) continue;  // it could land no more before this write
            auto& due = again.try_emplace(address, past).first->second;
            due = std::max(due, past);
        }
    }
    return again;
}

// Writes again each block an earlier write may have reached after this upload
// wrote it, waiting for no more than those writes need; meanwhile the
// progress window says how many blocks and how long.
Outcome WriteAgainOverEarlierWrites(Upload& u) {
    const Replies& r = u.r;
    for (;;) {
        const auto again = BlocksToWriteAgain(u);
        if (again.empty()) return Outcome::Accepted;
        const auto now = r.c.link.Clock().Now();
        auto first = platform::WaitClock::TimePoint::max();
        auto last = platform::WaitClock::TimePoint::min();
        bool wrote = false;
        for (const auto& [address, due] : again) CountAgain(u, address);
        for (const auto& [address, due] : again) {
            first = std::min(first, due);
            last = std::max(last, due);
            if (due > now) continue;
            const auto k = static_cast<size_t>(address - kFirstCardSector) / 2;
            const Outcome outcome = WriteBlock(u, k);
            if (outcome != Outcome::Accepted) return outcome;
            CountSent(u, k);
            u.counted.erase(address);
            wrote = true;
        }
        if (wrote) continue;
        Tell(r, {WaitingFor::EarlierWrites, 0, 0, again.size(),
                 std::chrono::ceil<std::chrono::milliseconds>(last - now)});
        if (StopAsked(r.c)) return Outcome::Stopped;
        if (Repeats(r)) return Outcome::Repeated;
        if (auto reply = ReadUntil(r, first)) Hear(r, *reply, {}, false);
    }
}

}  // namespace

PollPolicy TransferRead(TransferLink kind) {
    return kind == TransferLink::Udp ? PollPolicy::Timed(std::chrono::milliseconds(1000))
                                     : PollPolicy::Polled(1000);
}

size_t RepeatedReplies(const ReplyLedger& ledger) {
    return ledger.Unexplained(kOfflineRequest) + ledger.Unexplained(kBlockRequest);
}

size_t LateReplies(const ReplyLedger& ledger) {
    return ledger.Late(kOfflineRequest) + ledger.Late(kBlockRequest);
}

size_t LateFrameReplies(const ReplyLedger& ledger) {
    return ledger.LateFrames(kOfflineRequest) + ledger.LateFrames(kBlockRequest);
}

std::vector<int> MostOpenSends() {
    // A strict request goes out in up to kMostCopies copies a try, after
    // fewer than kMostCopies earlier sends of its kind; the others one a try.
    constexpr int kMostTries = 21;
    constexpr size_t kStrict = (kMostCopies - 1) + kMostTries * kMostCopies;
    const std::pair<RequestKind, size_t> most[] = {{kConnectRequest, 11},
                                                   {kPasswordRequest, 3},
                                                   {kOfflineRequest, kStrict},
                                                   {kBlockRequest, kStrict}};
    std::vector<int> kinds;
    for (const auto& [kind, count] : most) kinds.insert(kinds.end(), count, kind);
    return kinds;
}

TransferResult ConnectForTransfer(const TransferContext& c, const TransferPlan& plan,
                                  uint8_t& connected) {
    connected = 0;
    if (c.serialLink || c.kind == TransferLink::Serial) {
        // Nothing is sent on the serial link; only a group send goes on.
        return c.broadcast ? Ended(TransferEnd::Running)
                           : Ended(TransferEnd::Failed, kConnectFailed);
    }
    TransferResult running = Ended(TransferEnd::Running);
    const Replies replies{c, plan.password, &running.timeouts};
    const size_t unaskedPasswords = c.replies->Unexplained(kPasswordRequest);
    const size_t latePasswords = c.replies->Late(kPasswordRequest);
    c.frame.SetCommand(Command::Connect);
    // Over UDP the password query follows whatever the connect heard.
    const auto queryWait =
        c.kind == TransferLink::Udp ? kPasswordTries * kReplyWait : std::chrono::milliseconds(0);
    const Outcome outcome = Request(
        replies, c.frame.ForCommand(),
        {KeyOf(c, kConnectRequest), false, WaitingFor::Connect, queryWait}, kConnectTries, false);
    if (outcome == Outcome::Stopped) return Ended(TransferEnd::Stopped);
    if (outcome == Outcome::SendFailed) return Ended(TransferEnd::Failed, kSendFailed);
    if (outcome == Outcome::Accepted) connected = 1;
    const auto ended = [&running](TransferEnd end, std::string message = {}) {
        TransferResult result = Ended(end, std::move(message));
        result.timeouts = running.timeouts;
        return result;
    };

    if (c.kind == TransferLink::Udp) {
        // The card goes on only once it proves it knows the password.
        c.frame.SetCommand(Command::PasswordQuery);
        PasswordAnswers answers;
        const Replies query{c, plan.password, &running.timeouts, &answers};
        const Outcome outcome =
            TryUntil(query, c.frame.ForCommand(),
                     {KeyOf(c, kPasswordRequest), false, WaitingFor::Password}, kPasswordTries);
        if (outcome == Outcome::Stopped) return ended(TransferEnd::Stopped);
        if (outcome == Outcome::SendFailed) return ended(TransferEnd::Failed, kSendFailed);
        // Only a reply that carried another password sends the user to the
        // password; a card that stayed silent is no card reached, and one
        // whose answer was cut short is said so.
        if (outcome != Outcome::Accepted) return ended(TransferEnd::Failed, answers.Message());
        // The password reply carries no command number, so the query takes
        // any password reply that comes after it was sent. A password reply
        // that came while no query was open (the card answering something
        // else with it, or a copy the network repeated) shows that such replies
        // come unasked: then the one taken may be another such reply, late,
        // and proves nothing about this query.
        const size_t unasked = c.replies->Unexplained(kPasswordRequest) - unaskedPasswords;
        if (unasked > 0) {
            const size_t late = c.replies->Late(kPasswordRequest) - latePasswords;
            return ended(TransferEnd::Failed, unasked > late ? kRepliesRepeated : kRepliesLate);
        }
    }
    if (!c.broadcast && connected != 1) return ended(TransferEnd::Failed, kConnectFailed);
    return running;
}

std::vector<uint8_t> SerialEndRecord(std::span<const uint8_t> frame) {
    constexpr uint32_t kLength = kHeaderSize;
    std::vector<uint8_t> record(4 + kLength, 0);
    for (int i = 0; i < 4; ++i) record[i] = static_cast<uint8_t>(kLength >> (8 * i));
    std::copy_n(frame.begin(), std::min<size_t>(kLength, frame.size()), record.begin() + 4);
    return record;
}

bool SendEndCommand(const TransferContext& c) {
    c.frame.SetCommand(Command::Disconnect);
    if (!c.serialLink) return c.link.Send(c.frame.ForCommand());
    if (c.serialDevice == nullptr) return false;
    const bool written = c.serialDevice->WritePackage(SerialEndRecord(c.frame.Bytes()));
    // The port is closed once what was written has gone out.
    c.serialDevice->fSetActive(false);
    return written;
}

TransferResult UploadOfflineFile(const TransferContext& c, const TransferPlan& plan) {
    std::shared_ptr<const platform::ReadOnlyFile> file = plan.data;
    if (!file) {
        std::error_code error;
        if (!std::filesystem::exists(plan.dataFile, error))
            return Ended(TransferEnd::Failed, "文件不存在");
        auto named = std::make_shared<const platform::ReadOnlyFile>(plan.dataFile.string());
        if (!named->IsOpen()) return Ended(TransferEnd::Failed, kDataFileUnreadable);
        file = std::move(named);
    }
    const auto size = static_cast<size_t>(file->Size());

    TransferResult result = Ended(TransferEnd::Done);
    const Replies replies{c, plan.password, &result.timeouts};
    const auto ended = [&result](TransferEnd end, std::string message = {}) {
        result.end = end;
        result.message = std::move(message);
        return result;
    };
    c.frame.SetCommand(Command::OfflineMode);
    switch (Request(replies, c.frame.ForCommand(),
                    {KeyOf(c, kOfflineRequest), true, WaitingFor::OfflineMode}, 11, false)) {
        case Outcome::SendFailed:
        case Outcome::Unreadable:
            return ended(TransferEnd::Failed, kSendFailed);
        case Outcome::Stopped:
            return ended(TransferEnd::Stopped);
        case Outcome::NotAccepted:
            return ended(TransferEnd::Failed, kTimedOut);
        case Outcome::Repeated:
            return ended(TransferEnd::Failed, UnaccountedMessage(c));
        case Outcome::Accepted:
            break;
    }

    Upload upload{replies,
                  FileRuns(*file, size),
                  size,
                  c.kind == TransferLink::Udp ? 11 : 21,
                  c.replies->Writes(c.link.Clock().Now()),
                  {}};
    const size_t blocks = (size + kPayloadSize - 1) / kPayloadSize;
    // The figures are this upload's: what it sent of what it will send.
    if (c.sectorsSent != nullptr) *c.sectorsSent = 0;
    if (c.sectorsTotal != nullptr)
        *c.sectorsTotal = static_cast<int32_t>((size + kSectorBytes - 1) / kSectorBytes);
    platform::WaitClock::TimePoint firstSent;
    const auto failed = [&](Outcome outcome) {
        // The card keeps what it has; the end command tells it the upload ended.
        result.end = TransferEnd::Failed;
        result.message = outcome == Outcome::SendFailed   ? "发送数据超时"
                         : outcome == Outcome::Repeated   ? UnaccountedMessage(c)
                         : outcome == Outcome::Unreadable ? kDataFileUnreadable
                                                          : kTimedOut;
        if (outcome != Outcome::Unreadable) SendEndCommand(c);
        return result;
    };
    for (size_t k = 0; k < blocks; ++k) {
        if (k == 0) firstSent = c.link.Clock().Now();
        const Outcome outcome =
            WriteBlock(upload, k, k + 1 < blocks ? std::optional<size_t>(k + 1) : std::nullopt);
        if (outcome == Outcome::Stopped) {
            result.end = TransferEnd::Stopped;
            return result;
        }
        if (outcome != Outcome::Accepted) return failed(outcome);
        ++result.blocks;
        CountSent(upload, k);
        result.uploadTime =
            std::chrono::duration_cast<std::chrono::milliseconds>(c.link.Clock().Now() - firstSent);
        if (StopAsked(c) && k + 1 < blocks) {
            result.end = TransferEnd::Stopped;
            SendEndCommand(c);
            return result;
        }
    }
    if (const Outcome outcome = WriteAgainOverEarlierWrites(upload); outcome != Outcome::Accepted) {
        if (outcome != Outcome::Stopped) return failed(outcome);
        result.end = TransferEnd::Stopped;
        SendEndCommand(c);
        return result;
    }
    // The blocks written again are confirmed last: the wait for the earlier
    // writes is part of the upload.
    if (blocks > 0)
        result.uploadTime =
            std::chrono::duration_cast<std::chrono::milliseconds>(c.link.Clock().Now() - firstSent);
    // A repeat that shows only now may have stood in for a block's answer.
    TakePending(replies, {}, false);
    const bool endSent = SendEndCommand(c);
    if (endSent && !c.serialLink && !c.broadcast) AwaitEndAnswer(replies);
    if (Repeats(replies)) {
        result.end = TransferEnd::Failed;
        result.message = UnaccountedMessage(c);
    }
    if (!endSent && result.end == TransferEnd::Done) {
        result.end = TransferEnd::Failed;
        result.message = kSendFailed;
    }
    // No answer was read: whatever went out, nothing is confirmed.
    if (result.end == TransferEnd::Done && c.broadcast && c.kind == TransferLink::Raw) {
        result.end = TransferEnd::Unconfirmed;
        result.message = kSentUnconfirmed;
    }
    return result;
}

}  // namespace cardlink
