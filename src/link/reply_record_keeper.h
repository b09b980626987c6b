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
// sent: the safe direction, never as none. The sends of a record written
// before the computer last started count as expired: a restart takes longer
// than any reply may come late.
//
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
    static core::Result<ReplyRecordKeeper> Open(const std::filesystem::path& folder,
                                                const CardNames& card, std::vector<int> mostOpen,
                                                BootClock clock = BootClockOfThisBoot());

    ReplyRecordKeeper(ReplyRecordKeeper&& other) noexcept = default;
    ReplyRecordKeeper& operator=(ReplyRecordKeeper&& other) noexcept = default;
    ReplyRecordKeeper(const ReplyRecordKeeper&) = delete;
    ReplyRecordKeeper& operator=(const ReplyRecordKeeper&) = delete;
    ~ReplyRecordKeeper() = default;

    // Takes what the records hold over into the ledger (`now` on the
    // ledger's clock): nothing from a record that is not there or is the
    // ledger's own.
    void TakeOver(ReplyLedger& ledger, ReplyLedger::TimePoint now) const;

    // Writes the ledger's open sends and writes on their way, and `copies`
    // sends of `kind` about to go (writing the block at `address`, if any),
    // into each held record. Empty on success, else the message that ends the
    // transfer.
    std::string BeforeSend(ReplyLedger& ledger, ReplyLedger::TimePoint now, int kind, size_t copies,
                           std::optional<long> address = std::nullopt);

    // The transfer's end: the held records hold what is open, and they (and
    // the former ones) are removed when nothing is, nor overdue. Empty on success, else
    // why not; the records then still hold at least what is open.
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
    std::string Write(ReplyLedger& ledger, ReplyLedger::TimePoint now, int kind, size_t copies,
                      std::optional<long> address, bool exact);
    std::string WriteRecord(CardLock::LockedFile& file, const std::string& cardHex,
                            const ReplyRecord& open, bool exact);
    std::string Failed(const std::string& card, int error);

    CardLock lock_;
    std::filesystem::path file_;
    // What each locked file held when the lock was taken, in the lock's order;
    // a file made just now holds nothing.
    std::vector<std::string> found_;
    // Each locked file's card as the record names it, in the lock's order.
    std::vector<std::string> cardHex_;
    std::vector<int> mostOpen_;
    BootClock clock_;
    bool written_ = false;  // this transfer wrote its records
    std::string failure_;
};

}  // namespace cardlink
