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
// takes over or removes what the first still has open.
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
#include <string>
#include <vector>

#include "core/result.h"
#include "link/reply_ledger.h"
#include "link/reply_record.h"

namespace cardlink {

// What a transfer to `card` says while another holds the card's record.
std::string CardBusy(const std::string& card);

class ReplyRecordKeeper {
  public:
    using BootClock = std::function<BootTime()>;

    // Opens (or makes) `folder` and the card's record in it, and holds the
    // record locked until the keeper ends. `mostOpen` is the kind of each
    // send an unreadable record counts as.
    static core::Result<ReplyRecordKeeper> Open(const std::filesystem::path& folder,
                                                const std::string& card, std::vector<int> mostOpen,
                                                BootClock clock = BootClockNow);

    ReplyRecordKeeper(ReplyRecordKeeper&& other) noexcept;
    ReplyRecordKeeper& operator=(ReplyRecordKeeper&& other) noexcept;
    ReplyRecordKeeper(const ReplyRecordKeeper&) = delete;
    ReplyRecordKeeper& operator=(const ReplyRecordKeeper&) = delete;
    ~ReplyRecordKeeper();

    // Takes what the record holds over into the ledger (`now` on the ledger's
    // clock): nothing when there is none or it is the ledger's own.
    void TakeOver(ReplyLedger& ledger, ReplyLedger::TimePoint now) const;

    // Writes the ledger's open sends and `copies` sends of `kind` about to go.
    // Empty on success, else the message that ends the transfer.
    std::string BeforeSend(ReplyLedger& ledger, ReplyLedger::TimePoint now, int kind,
                           size_t copies);

    // The transfer's end: the record holds what is open, and is removed when
    // nothing is. Empty on success, else why not; the record then still holds
    // at least what is open.
    std::string Leave(ReplyLedger& ledger, ReplyLedger::TimePoint now);

    // The message of the last write that failed; empty while none has.
    const std::string& Failure() const { return failure_; }

    const std::filesystem::path& File() const { return file_; }

  private:
    ReplyRecordKeeper(int folder, int record, std::filesystem::path file, std::string card,
                      std::vector<int> mostOpen, BootClock clock, std::string bytes);
    std::string Write(ReplyLedger& ledger, ReplyLedger::TimePoint now, int kind, size_t copies,
                      bool exact);
    std::string Failed(int error);
    void Close();

    int folder_ = -1;
    int record_ = -1;
    std::filesystem::path file_;
    std::string card_;
    std::vector<int> mostOpen_;
    BootClock clock_;
    std::string found_;     // what the record held when opened
    bool existed_ = false;  // the record was there before this transfer
    bool written_ = false;  // this transfer wrote it
    size_t length_ = 0;     // the file's length now
    std::string failure_;
};

}  // namespace cardlink
