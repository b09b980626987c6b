#pragma once
// Which sends to a card may still be answered. Card replies carry no request
// number: a reply that comes after its wait ran out, or a copy of a reply the
// network repeated, looks exactly like the answer to the next request. The
// ledger keeps every send that no reply has been accounted to yet, for as long
// as a reply to it may still come (`lateLimit`; a later reply is taken as lost).
//
// Accounting: each reply is put on the oldest open send of its kind. That is
// the accounting that keeps the most recent sends open, so it credits a
// request only when no earlier send could have caused the reply: a request is
// answered for sure once a reply is accounted to one of its own sends.
//
// A reply that no open send explains proves that replies come more often than
// requests went out (the network repeats them, or they answer a send older
// than the limit): from then on counting proves nothing, and the ledger counts
// such replies so a transfer can tell. While a send of the reply's kind ran
// past the limit unanswered not longer ago than the limit again, the reply is
// taken as that send's answer come too late (the card was slow, or this
// process stood still while the answers waited), and counted as such too; a
// reply with no such send is a repeat.
//
// The ledger of a card outlives a transfer, so the late replies of one
// transfer are accounted to it in the next; the card's reply record
// (reply_record.h) carries what is still open to the next process, and the
// sends past the limit while their late answers are told from repeats.
//
// A reply says nothing of which copy of a write reached the card, nor that
// no other copy is still on its way: the network may repeat a request, and
// its copy land long after the reply to the first. So the ledger keeps every
// block write by its card address until its limit runs out after it went,
// answered or not; only time tells that no copy of it can land any more over
// what a later transfer wrote to that block meanwhile. However many writes
// wait so, the ledger keeps them in a size of its own (held_writes.h): a send
// costs the same whatever their count.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "link/held_writes.h"

namespace cardlink {

// A reply later than this after its send is taken as lost.
inline constexpr std::chrono::milliseconds kLateReplyLimit{30000};

// Requests whose replies look alike share a kind; a request is one of them
// (a block by its number).
struct RequestKey {
    int kind = 0;
    long request = 0;
    friend bool operator==(const RequestKey&, const RequestKey&) = default;
};

class ReplyLedger {
  public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    explicit ReplyLedger(std::chrono::milliseconds lateLimit = kLateReplyLimit)
        : lateLimit_(lateLimit) {}

    std::chrono::milliseconds LateLimit() const { return lateLimit_; }
    // A number for the next transfer to this card, so its requests are never
    // taken for an earlier transfer's (1, 2, ...).
    long NextSerial();

    // A block write's card address, or kAnyAddress when it is not known.
    static constexpr long kAnyAddress = BlockWrite::kAnyAddress;

    // `address`: the send writes that block of the card.
    void Sent(const RequestKey& key, TimePoint at, std::optional<long> address = std::nullopt);
    // A reply of `kind` came at `at`: accounted to the oldest open send of
    // the kind, whose key is returned; none when no open send explains it.
    std::optional<RequestKey> Account(int kind, TimePoint at);
    // Open sends of key's kind other than key's own: replies that may still
    // come before key's own.
    size_t OpenOthers(const RequestKey& key, TimePoint at);
    // Open sends of every kind.
    size_t Open(TimePoint at);
    // Replies of `kind` that no open send explained, since the ledger began.
    size_t Unexplained(int kind) const;
    // Of those, the ones taken as the late answer of a send past the limit.
    size_t Late(int kind) const;
    // Of the others, the ones that came while a write no reply is read for
    // (a group send's) could still land: taken as the card's answers to such
    // a write's late frames.
    size_t LateFrames(int kind) const;
    // How long until fewer than `count` sends of key's kind other than key's
    // own are open, if none of them is answered: when enough of them reach
    // the late limit. Zero when that is so already.
    std::chrono::milliseconds UntilFewerThan(const RequestKey& key, size_t count, TimePoint at);

    // A send still open, as another process takes it over.
    struct OpenSend {
        int kind = 0;
        TimePoint sent;
    };
    std::vector<OpenSend> OpenSends(TimePoint at);
    // Sends past the limit unanswered within the limit again: a reply of
    // their kind is taken as one of theirs, late.
    std::vector<OpenSend> OverdueSends(TimePoint at);
    // Takes over a send another process (or an earlier run) left open. Its key
    // is one no transfer of this process uses, so its reply never confirms
    // any request of theirs. A send older than the limit is taken as overdue.
    void Adopt(int kind, TimePoint sent);

    // A block write (or several, folded into one) whose limit has not run out.
    using Write = BlockWrite;
    // The writes that may still land: at most HeldWrites::kMost of each kind,
    // the oldest of each first.
    std::vector<Write> Writes(TimePoint at);
    // The same, each visited in that order, with nothing copied.
    template <typename Visit>
    void ForEachWrite(TimePoint at, Visit visit) {
        std::lock_guard lock(mutex_);
        Expire(at);
        for (const auto& [kind, held] : held_) held.ForEach(visit);
    }
    // A write to the block at `address` that no reply is read for (a group
    // send's), of the kind kUnconfirmedWrite.
    void WroteUnread(long address, TimePoint at);
    // Takes over a write another process left on its way, of `kind`, to the
    // block at `address`, or to every block from there to `last`.
    void AdoptWrite(int kind, long address, TimePoint sent,
                    std::optional<long> last = std::nullopt);

    // What the ledger gained so far (its replies, and the limits running out,
    // only take away): sends that write a block, each with its write, and
    // everything else (other sends, adoptions, writes no reply is read for).
    // While it stays, a record of the ledger holds all it holds.
    struct Gains {
        uint64_t writingSends = 0;
        uint64_t other = 0;
        friend bool operator==(const Gains&, const Gains&) = default;
    };
    Gains Gained() const;
    // Open sends of `kind`.
    size_t OpenOf(int kind, TimePoint at);

    // The mark of the reply record this ledger last wrote or took over (0 for
    // none): a record with this mark holds nothing the ledger lacks.
    uint64_t RecordMark() const;
    void SetRecordMark(uint64_t mark);

  private:
    struct Entry {
        RequestKey key;
        TimePoint sent;
    };
    void Expire(TimePoint at);
    void AddWrite(int kind, long address, long last, TimePoint sent);

    mutable std::mutex mutex_;
    std::chrono::milliseconds lateLimit_;
    std::deque<Entry> open_;          // oldest first
    std::deque<Entry> overdue_;       // past the limit unanswered, oldest first
    std::map<int, HeldWrites> held_;  // by kind
    uint64_t lastWrite_ = 0;
    Gains gained_;
    std::map<int, size_t> unexplained_;
    std::map<int, size_t> late_;
    std::map<int, size_t> lateFrames_;
    long serial_ = 0;
    long adopted_ = 0;  // sends taken over so far; their keys count down from -1
    uint64_t recordMark_ = 0;
};

}  // namespace cardlink
