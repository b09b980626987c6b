#pragma once
// Keeps a card's reply record (reply_record.h) true for the length of one
// transfer, so that whenever the process dies the next transfer counts what
// it left open: before each send the record is rewritten with every send then
// open plus the ones about to go.
//
// The record lives in a folder of the user's own: a real folder (no link),
// owned by the user and closed to everyone else. The folder is made with mode
// 0700 when missing; one that is there is checked, never changed. It is opened
// once and used by its descriptor, and the record in it is opened without
// following a link and refused when it has another name too (a hard link,
// which may lie anywhere), so nothing outside the folder is ever written or
// changed. A transfer that cannot keep its record sends nothing: the keeper
// says why in the program's words, naming the record's file.
//
// The record is the card's lock as well: the keeper holds it locked from its
// open to its end, so a second transfer to the card, from whatever process
// and on whatever link, is refused while the first runs (CardBusy), and never
// takes over or removes what the first still has open. A transfer that knows
// its card by more than one name (card_names.h) holds the record of each,
// and keeps each true. Every transfer also holds the folder's common lock
// file: a transfer to one card shares it with the others, a 群发, which
// reaches every card, holds it alone, so the two never run at once.
//
// A record of the card that is there but is no whole record (cut short by a
// full disk, torn by a kill in the middle of its rewrite, too large, of
// another form) counts as the most sends a transfer can leave open, all just
// sent: the safe direction, never as none. The sends of a record written
// before the computer last started count as expired: a restart takes longer
// than any reply may come late.
//
// Writes are cheap: one small write in place per send, padded with newlines to
// the length already there. A process killed in the middle of a write over
// more than one page may leave a part of each record; the record's checksum
// tells. It is not synced: the record matters for 30 s after a send, less
// than a restart of the computer takes, and a sync per block would slow every
// upload on a slow disk.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "link/card_names.h"
#include "link/reply_ledger.h"
#include "link/reply_record.h"

namespace cardlink {

// What a transfer to `card` says while another holds the card's record (a
// 群发, `kEveryCard`: while a transfer to a card runs).
std::string CardBusy(const std::string& card);
// What a transfer to `card` says while a 群发 runs.
std::string CardBusyWithGroupSend(const std::string& card);

// The lock file every transfer holds in the records' folder.
inline constexpr char kCardsLockName[] = "cards.lock";

class ReplyRecordKeeper {
  public:
    using BootClock = std::function<BootTime()>;

    // Opens (or makes) `folder`, its common lock file and the card's record
    // in it, and holds them locked until the keeper ends. `mostOpen` is the
    // kind of each send an unreadable record counts as.
    static core::Result<ReplyRecordKeeper> Open(const std::filesystem::path& folder,
                                                const std::string& card, std::vector<int> mostOpen,
                                                BootClock clock = BootClockNow);
    // The same for a card known by several names (at least one held): the
    // record of each held name, and of each former name that has one.
    static core::Result<ReplyRecordKeeper> Open(const std::filesystem::path& folder,
                                                const CardNames& card, std::vector<int> mostOpen,
                                                BootClock clock = BootClockNow);

    ReplyRecordKeeper(ReplyRecordKeeper&& other) noexcept;
    ReplyRecordKeeper& operator=(ReplyRecordKeeper&& other) noexcept;
    ReplyRecordKeeper(const ReplyRecordKeeper&) = delete;
    ReplyRecordKeeper& operator=(const ReplyRecordKeeper&) = delete;
    ~ReplyRecordKeeper();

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
    // One record opened and locked for the transfer.
    struct HeldRecord {
        std::string card;
        int fd = -1;
        std::string found;     // what the record held when opened
        bool existed = false;  // the record was there before this transfer
        bool held = false;     // a held name's, kept true; a former one's is only read
        size_t length = 0;     // the file's length now
    };

    ReplyRecordKeeper(int folder, int lock, std::filesystem::path file, std::vector<int> mostOpen,
                      BootClock clock);
    // Opens and locks the record of `name` (made when missing and `held`);
    // empty when done or, a former name's, not there; else the refusal.
    std::string Hold(const std::string& name, bool held);
    // An open refused: the records it made go.
    void RemoveMade();
    void TakeOverRecord(ReplyLedger& ledger, ReplyLedger::TimePoint now,
                        const HeldRecord& record) const;
    std::string Write(ReplyLedger& ledger, ReplyLedger::TimePoint now, int kind, size_t copies,
                      std::optional<long> address, bool exact);
    std::string WriteRecord(HeldRecord& record, const ReplyRecord& open, bool exact);
    std::string Failed(const std::string& card, int error);
    void Close();

    int folder_ = -1;
    int lock_ = -1;
    std::filesystem::path file_;
    std::vector<HeldRecord> records_;  // the held names' first, in order
    std::vector<int> mostOpen_;
    BootClock clock_;
    bool written_ = false;  // this transfer wrote its records
    std::string failure_;
};

}  // namespace cardlink
