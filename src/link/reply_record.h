#pragma once
// A card's unanswered sends outlive the process that made them. Replies carry
// no request number, so the late replies of a transfer that ended (or died)
// with sends open would pass for the answers of the next transfer to the
// card, even when the program was closed, killed or started again between
// the two. Each transfer keeps one small record per card in the user's
// runtime folder, true before every send (reply_record_keeper.h), and the next
// transfer to that card, in whatever process, takes those sends over before it
// sends anything. One process at a time talks to a card port (the port lock),
// so a record is read only after its writer is done with the card.
//
// The ages count on the boot clock, which setting the wall clock cannot move;
// the boot's id tells a record of an earlier boot: a restart takes longer than
// any reply may come late, so its sends are long past answering. The record's
// last line holds a checksum of the lines before it, so a record that a kill
// left half rewritten is no record. This file holds the record's text;
// reading one that is not a record is the keeper's to judge.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cardlink {

// A moment on the boot clock: the boot's id and the time since it began.
struct BootTime {
    std::string boot;
    std::chrono::milliseconds sinceBoot{0};
};

// Now on the boot clock (CLOCK_BOOTTIME, and the id the kernel gives this
// boot; "unknown" when it gives none, which no record's boot matches).
BootTime BootClockNow();
// The same with the boot's id read from `bootIdFile` in place of the kernel's.
BootTime BootClockFrom(const std::filesystem::path& bootIdFile);
// The same as BootClockNow, with the boot's id read once, when it is made: a
// process lives within one boot, and a transfer need not read a file before
// each block.
std::function<BootTime()> BootClockOfThisBoot();

// The time since `earlier`, when it is a moment of this boot no later than
// `now`; none otherwise (another boot, or a time still to come).
std::optional<std::chrono::milliseconds> TimeSince(const BootTime& earlier, const BootTime& now);

// Whether `earlier` is a moment of another boot than `now`'s, both known.
bool OfEarlierBoot(const BootTime& earlier, const BootTime& now);

// What a record holds: each open send's kind and age at the writing; the
// sends past the limit whose late answers may still come (aged up to twice
// the limit); and each block write that may still land on the card, by
// its card address (ReplyLedger::kAnyAddress: any block) and age, or several
// such writes as one that reaches every block from `address` to `last`, as
// old as the youngest of them.
struct ReplyRecord {
    std::string card;
    uint64_t mark = 0;  // tells the writer's own record from another's
    BootTime written;
    struct Send {
        int kind = 0;
        std::chrono::milliseconds age{0};
    };
    std::vector<Send> open;
    std::vector<Send> overdue;
    struct Write {
        int kind = 0;
        long address = -1;
        std::chrono::milliseconds age{0};
        std::optional<long> last;  // none: the block at `address` alone
    };
    std::vector<Write> writes;
    // False for a record of the form before writes were kept: its open sends
    // may be writes to any block.
    bool addressed = true;
};

// How long a send written into the record ahead of its going may wait to go,
// its time in the record that much early: the record counts in milliseconds.
// And how many blocks a record written ahead holds.
inline constexpr std::chrono::milliseconds kAheadLasts{1};
inline constexpr long kAheadBlocks = 32;

// The most a record holds: bytes, open sends, overdue sends, writes, kinds of
// send, the highest card address, and the latest boot-clock time it may
// carry (centuries; a larger one is no record).
inline constexpr size_t kMostReplyRecordBytes = 32 * 1024;
inline constexpr size_t kMostRecordedSends = 1024;
inline constexpr size_t kMostRecordedOverdue = 256;
inline constexpr size_t kMostRecordedWrites = 256;
inline constexpr long kHighestRecordedAddress = 0xFFFFFFFFL;
inline constexpr int kMostRecordedKinds = 64;
inline constexpr long long kLatestRecordedMs = 10'000'000'000'000LL - 1;

// The record's file name for a card: the prefix, a hash of the card's name,
// the suffix.
inline constexpr std::string_view kRecordPrefix = "card-";
inline constexpr std::string_view kRecordSuffix = ".replies";
std::string ReplyRecordName(const std::string& card);
std::filesystem::path ReplyRecordFile(const std::filesystem::path& folder, const std::string& card);

// The record as bytes, and back: none for anything that is not a whole record
// (a cut one lacks its last line, a torn one fails its checksum; sends aged
// past `lateLimit`, more sends or a later time than a record holds are no
// record either, nor one of an earlier form). Newlines after the last line
// are allowed: a record rewritten in place is padded with them.
std::string FormatReplyRecord(const ReplyRecord& record);
// The same with the card given as ReplyRecordCardHex(card), whatever
// `record.card` holds: a keeper writing before every send makes that once.
std::string FormatReplyRecordOf(const ReplyRecord& record, std::string_view cardHex);
std::string ReplyRecordCardHex(const std::string& card);
std::optional<ReplyRecord> ParseReplyRecord(const std::string& bytes,
                                            std::chrono::milliseconds lateLimit);

}  // namespace cardlink
