#pragma once
// Keeps a card's reply record (reply_record.h) true for the length of one
// transfer, so that whenever the process dies the next transfer counts what
// it left open: before each send the record is rewritten with every send then
// open plus the ones about to go.
//
// The record's file is the card's lock (card_lock.h), which the keeper holds
// from its open to its end, so only the holder of the lock writes it. A
// transfer that knows its card by more than one name (card_names.h) keeps the
// record of each true. A transfer that cannot keep its record sends nothing:
// the keeper says why in the program's words, naming the record's file.
//
// A record of the card that is there but is no whole record (cut short by a
// full disk, torn by a kill in the middle of its rewrite, too large, of
// another form) counts as the most sends a transfer can leave open, all just
// sent: the safe direction, never as none, whatever its file's time or the
// real-time clock say (both can be set). The transfer's end replaces it: a
// kept record by the transfer's own, one taken over from another name or
// place by nothing (the transfer's own record holds what it stood for), a
// 群发's record that a transfer to one card covers by a whole one holding
// only what it stood for, aged from its finding. The sends of a record
// written before the computer last started count as expired: a restart
// takes longer than any reply may come late.
//
// A block send may be written down ahead, while the transfer waits for the
// reply to the one before (Ahead): the record then holds, besides what is
// open, one send to come and a write to each of the next kAheadBlocks
// blocks. The write before each of those sends is left out while that holds
// all the send needs: nothing of its kind open, no more than one copy, its
// block among those, nothing gained by the ledger since but the blocks sent
// so, and no more than kAheadLasts passed since the writing. The record
// stays true before every send; the time of a send written ahead may be that
// much early, against a limit of many seconds, and a process killed then
// leaves the blocks ahead written down, which the next transfer writes again.

// Writes are cheap: one small write in place per send, padded with newlines to
// the length already there, of a size that no count of writes on their way
// changes (held_writes.h). A process killed in the middle of a write over
// more than one page may leave a part of each record; the record's checksum
// tells. It is not synced: the record matters for 30 s after a send, less
// than a restart of the computer takes, and a sync per block would slow every
// upload on a slow disk.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/result.h"
#include "link/card_lock.h"
#include "link/card_names.h"
#include "link/reply_ledger.h"
#include "link/reply_record.h"

namespace cardlink {

class ReplyRecordKeeper {
  public:
    using BootClock = std::function<BootTime()>;

    // Takes the card's lock in `folder` (its record's file) and holds it
    // until the keeper ends. `mostOpen` is the
    // kind of each send an unreadable record counts as.
    static core::Result<ReplyRecordKeeper> Open(const std::filesystem::path& folder,
                                                const std::string& card, std::vector<int> mostOpen,
                                                BootClock clock = BootClockOfThisBoot());
    // The same for a card known by several names (at least one held): the
    // record of each kept name, and of each former name that has one.
    static core::Result<ReplyRecordKeeper> Open(
        const std::filesystem::path& folder, const CardNames& card, std::vector<int> mostOpen,
        BootClock clock = BootClockOfThisBoot(),
        const std::vector<std::filesystem::path>& earlier = {});

    ReplyRecordKeeper(ReplyRecordKeeper&& other) noexcept = default;
    ReplyRecordKeeper& operator=(ReplyRecordKeeper&& other) noexcept = default;
    ReplyRecordKeeper(const ReplyRecordKeeper&) = delete;
    ReplyRecordKeeper& operator=(const ReplyRecordKeeper&) = delete;
    ~ReplyRecordKeeper() = default;

    // Takes what the records hold over into the ledger (`now` on the
    // ledger's clock): nothing from a record that is not there or is the
    // ledger's own. A record that cannot be read stands for writes made at
    // `now`.
    void TakeOver(ReplyLedger& ledger, ReplyLedger::TimePoint now);

    // Writes the ledger's open sends and writes on their way, and `copies`
    // sends of `kind` about to go (writing the block at `address`, if any),
    // into each held record. Empty on success, else the message that ends the
    // transfer.
    // Nothing is written when the record written last holds all of that.
    std::string BeforeSend(ReplyLedger& ledger, ReplyLedger::TimePoint now, int kind, size_t copies,
                           std::optional<long> address = std::nullopt);

    // Writes down ahead the block send of `kind` to `address` likely to go
    // next and the blocks after it (card addresses two apart), on top of
    // every send still open, unless the record holds them already: called
    // while a reply is waited for, it takes the writing off the way between
    // the reply and the next send. No address: the record holds again only
    // what went. Empty on success, else why not; before the first BeforeSend
    // it writes nothing.
    std::string Ahead(ReplyLedger& ledger, ReplyLedger::TimePoint now, int kind,
                      std::optional<long> address);

    // The transfer's end: the held records hold what is open, and they (and
    // the former ones) are removed when nothing is, nor overdue, nor a write
    // that may still land (every write, answered or not, for 30 s after it
    // went: a transfer that ended done leaves its record). Empty on success,
    // else why not; the records then still hold at least what is open.
    std::string Leave(ReplyLedger& ledger, ReplyLedger::TimePoint now);

    // The message of the last write that failed; empty while none has.
    const std::string& Failure() const { return failure_; }

    // The record of the card's first name.
    const std::filesystem::path& File() const { return file_; }

  private:
    ReplyRecordKeeper(CardLock lock, std::filesystem::path file, std::vector<int> mostOpen,
                      BootClock clock);
    // `card`: the card the record must name; none for any.
    void TakeOverRecord(ReplyLedger& ledger, ReplyLedger::TimePoint now, const std::string* card,
                        const std::string& found, std::set<uint64_t>& taken) const;
    // The record of what is open and `copies` sends of `kind` about to go,
    // writing the blocks from `address` to `last` (none: no block).
    ReplyRecord Compose(ReplyLedger& ledger, ReplyLedger::TimePoint now, int kind, size_t copies,
                        std::optional<long> address, std::optional<long> last = std::nullopt);
    // Whether the sends written down ahead hold a send of `copies` of `kind`
    // to `address` at `now`, as long as `lasting` after their writing, with
    // no more than `open` sends of the kind open.
    bool AheadHolds(ReplyLedger& ledger, ReplyLedger::TimePoint now, int kind, size_t copies,
                    std::optional<long> address, std::chrono::microseconds lasting,
                    size_t open) const;
    std::string Store(ReplyLedger& ledger, const ReplyRecord& record, bool exact);
    std::string WriteRecord(CardLock::LockedFile& file, const std::string& cardHex,
                            const ReplyRecord& open, bool exact);
    std::string Failed(const std::string& card, int error);
    // Once the held records hold what is open: the records found unreadable
    // that the transfer does not keep are replaced (see above), and those of
    // its card found in an earlier place go.
    void ReplaceUnreadable(ReplyLedger& ledger, ReplyLedger::TimePoint now);

    CardLock lock_;
    std::filesystem::path file_;
    // What each locked file held when the lock was taken, in the lock's order;
    // a file made just now holds nothing.
    std::vector<std::string> found_;
    // Each locked file's card as the record names it, in the lock's order.
    std::vector<std::string> cardHex_;
    // Whether each locked file was found there and no whole record of its
    // card, and when TakeOver found it so.
    std::vector<bool> unreadable_;
    ReplyLedger::TimePoint foundAt_;
    std::vector<int> mostOpen_;
    BootClock clock_;
    bool written_ = false;  // this transfer wrote its records
    // The block sends the records hold ahead since this keeper last wrote
    // them: their kind, the blocks, when, what the ledger had gained then, and
    // how many sends went since standing on them.
    struct Ahead {
        int kind = 0;
        long first = 0;
        long last = 0;
        ReplyLedger::TimePoint at;
        ReplyLedger::Gains gained;
        uint64_t spent = 0;
    };
    std::optional<struct Ahead> ahead_;
    std::string failure_;
};

}  // namespace cardlink
