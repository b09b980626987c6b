#pragma once
// A card's unanswered sends outlive the process that made them. Replies carry
// no request number, so the late replies of a transfer that ended with sends
// open would pass for the answers of the next transfer to the card, even when
// the program was closed and started again between the two. A transfer that
// ends with sends open therefore leaves one small record per card in the
// user's runtime folder, and the next transfer to that card, in whatever
// process, takes those sends over before it sends anything. One process at a
// time talks to a card port (the port lock), so a record is read only after
// its writer is done with the card.
//
// The record is outside input: a record that is too large, does not parse,
// names another card or holds more than a ledger can leave open is ignored
// whole. Each send's age is kept with the wall time of the writing, so sends
// older than the late limit run out across a restart (a clock set back only
// keeps them open longer, never past the limit from now).

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "link/reply_ledger.h"

namespace cardlink {

// What a record holds: each open send's kind and age at the writing.
struct ReplyRecord {
    std::string card;
    uint64_t mark = 0;  // tells the writer's own record from another's
    std::chrono::system_clock::time_point written;
    struct Send {
        int kind = 0;
        std::chrono::milliseconds age{0};
    };
    std::vector<Send> open;
};

// The record's file for a card in `folder`.
std::filesystem::path ReplyRecordFile(const std::filesystem::path& folder, const std::string& card);

// The record as bytes, and back; none for anything that is not a record
// (sends aged past `lateLimit` count as not a record too).
std::string FormatReplyRecord(const ReplyRecord& record);
std::optional<ReplyRecord> ParseReplyRecord(const std::string& bytes,
                                            std::chrono::milliseconds lateLimit);

// Takes the card's record in `folder` over into the ledger (`now` on the
// ledger's clock, `wallNow` on the wall). Nothing when there is none, when it
// is the ledger's own, or when it is no record of this card.
void TakeOverReplyRecord(ReplyLedger& ledger, const std::filesystem::path& folder,
                         const std::string& card, ReplyLedger::TimePoint now,
                         std::chrono::system_clock::time_point wallNow);

// Writes the ledger's open sends as the card's record, atomically; removes the
// record when none is open. Empty on success, else why not.
std::string LeaveReplyRecord(ReplyLedger& ledger, const std::filesystem::path& folder,
                             const std::string& card, ReplyLedger::TimePoint now,
                             std::chrono::system_clock::time_point wallNow);

}  // namespace cardlink
