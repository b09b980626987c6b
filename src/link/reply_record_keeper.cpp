#include "link/reply_record_keeper.h"

#include <unistd.h>

#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>

#include "link/request_kinds.h"
#include "platform/file_errors.h"

namespace cardlink {

namespace {

uint64_t NewMark() {
    uint64_t mark = 0;
    while (mark == 0) mark = QRandomGenerator::global()->generate64();
    return mark;
}

// What the record holds, read through its descriptor; a record larger than
// one can be is read only as far as shows it.
std::string ReadRecord(int fd) {
    std::string bytes(kMostReplyRecordBytes + 1, '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n =
            ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

core::Result<ReplyRecordKeeper> ReplyRecordKeeper::Open(const std::filesystem::path& folder,
                                                        const std::string& card,
                                                        std::vector<int> mostOpen,
                                                        BootClock clock) {
    return Open(folder, CardNames{{card}, {}}, std::move(mostOpen), std::move(clock));
}

core::Result<ReplyRecordKeeper> ReplyRecordKeeper::Open(
    const std::filesystem::path& folder, const CardNames& card, std::vector<int> mostOpen,
    BootClock clock, const std::vector<std::filesystem::path>& earlier) {
    auto lock = CardLock::Take(folder, card, earlier);
    if (!lock.ok()) return core::Failure{lock.failure().message};
    return ReplyRecordKeeper(std::move(lock).value(), ReplyRecordFile(folder, card.First()),
                             std::move(mostOpen), std::move(clock));
}

ReplyRecordKeeper::ReplyRecordKeeper(CardLock lock, std::filesystem::path file,
                                     std::vector<int> mostOpen, BootClock clock)
    : lock_(std::move(lock)),
      file_(std::move(file)),
      mostOpen_(std::move(mostOpen)),
      clock_(std::move(clock)) {
    // A record that was there, empty, was cut.
    for (const CardLock::LockedFile& locked : lock_.Files()) {
        found_.push_back(locked.existed ? ReadRecord(locked.fd) : std::string());
        cardHex_.push_back(ReplyRecordCardHex(locked.card));
    }
}

void ReplyRecordKeeper::TakeOver(ReplyLedger& ledger, ReplyLedger::TimePoint now) {
    const auto& files = lock_.Files();
    // Records of one writing (a card's names, written alike) count once.
    std::set<uint64_t> taken{ledger.RecordMark()};
    foundAt_ = now;
    unreadable_.assign(files.size(), false);
    for (size_t i = 0; i < files.size(); ++i) {
        // A covered record names whichever card it is; it counts all the same.
        const bool covered = files[i].use == CardNames::Use::Covered;
        if (!files[i].existed) continue;
        const auto record = ParseReplyRecord(found_[i], ledger.LateLimit());
        unreadable_[i] = !record || (!covered && record->card != files[i].card);
        TakeOverRecord(ledger, now, covered ? nullptr : &files[i].card, found_[i], taken);
    }
}

void ReplyRecordKeeper::TakeOverRecord(ReplyLedger& ledger, ReplyLedger::TimePoint now,
                                       const std::string* card, const std::string& found,
                                       std::set<uint64_t>& taken) const {
    const auto record = ParseReplyRecord(found, ledger.LateLimit());
    if (!record || (card != nullptr && record->card != *card)) {
        // Cut, too large, of another form or of another card: whatever it was
        // may have left the most open, just now, writing any block.
        for (const int kind : mostOpen_) ledger.Adopt(kind, now);
        ledger.AdoptWrite(kBlockRequest, ReplyLedger::kAnyAddress, now);
        return;
    }
    // The ledger holds it already: it wrote it, or took over another name's
    // record of the same writing.
    if (!taken.insert(record->mark).second) return;
    const BootTime boot = clock_();
    // A restart takes longer than any late reply: those sends are answered or lost.
    if (OfEarlierBoot(record->written, boot)) return;
    // A time still to come on this boot's clock, or a boot that could not be
    // told: no time known to have passed.
    const auto passed = TimeSince(record->written, boot).value_or(std::chrono::milliseconds(0));
    const auto limit = ledger.LateLimit();
    // A send past the limit stays for the limit again, so that its answer
    // is told late, not repeated, here too.
    for (const ReplyRecord::Send& send : record->open) {
        const auto age = send.age + passed;
        if (age < 2 * limit) ledger.Adopt(send.kind, now - age);
        // The earlier form kept no writes: a block send may have written any block.
        if (!record->addressed && send.kind == kBlockRequest && age < limit)
            ledger.AdoptWrite(send.kind, ReplyLedger::kAnyAddress, now - age);
    }
    for (const ReplyRecord::Send& send : record->overdue) {
        const auto age = send.age + passed;
        if (age < 2 * limit) ledger.Adopt(send.kind, now - age);
    }
    for (const ReplyRecord::Write& write : record->writes) {
        const auto age = write.age + passed;
        if (age < limit) ledger.AdoptWrite(write.kind, write.address, now - age, write.last);
    }
    ledger.SetRecordMark(record->mark);
}

bool ReplyRecordKeeper::AheadHolds(ReplyLedger& ledger, ReplyLedger::TimePoint now, int kind,
                                   size_t copies, std::optional<long> address,
                                   std::chrono::microseconds lasting, size_t open) const {
    if (!ahead_ || ahead_->kind != kind || copies > 1 || !address || *address < ahead_->first ||
        *address > ahead_->last || now - ahead_->at > lasting)
        return false;
    const ReplyLedger::Gains gained = ledger.Gained();
    return gained.other == ahead_->gained.other &&
           gained.writingSends == ahead_->gained.writingSends + ahead_->spent &&
           ledger.OpenOf(kind, now) <= open;
}

std::string ReplyRecordKeeper::BeforeSend(ReplyLedger& ledger, ReplyLedger::TimePoint now, int kind,
                                          size_t copies, std::optional<long> address) {
    if (written_ && AheadHolds(ledger, now, kind, copies, address, kAheadLasts, 0)) {
        ahead_->spent += copies;
        return {};
    }
    return Store(ledger, Compose(ledger, now, kind, copies, address), !written_);
}

std::string ReplyRecordKeeper::Ahead(ReplyLedger& ledger, ReplyLedger::TimePoint now, int kind,
                                     std::optional<long> address) {
    if (!written_) return {};
    if (!address) return Store(ledger, Compose(ledger, now, kind, 0, std::nullopt), false);
    // Still standing when the send comes, a moment after the reply to the
    // one open now: half the time is left for that.
    if (AheadHolds(ledger, now, kind, 1, address, std::chrono::microseconds(kAheadLasts) / 2, 1))
        return {};
    const long last = *address + 2 * (kAheadBlocks - 1);
    const ReplyLedger::Gains gained = ledger.Gained();
    std::string failed = Store(ledger, Compose(ledger, now, kind, 1, address, last), false);
    if (failed.empty()) ahead_ = {kind, *address, last, now, gained, 0};
    return failed;
}

std::string ReplyRecordKeeper::Leave(ReplyLedger& ledger, ReplyLedger::TimePoint now) {
    // Writes that may still land are open sends too; an overdue send keeps
    // the record for its late answer.
    if (ledger.Open(now) == 0 && ledger.OverdueSends(now).empty() && ledger.Writes(now).empty()) {
        // Former names' records too: what they held is answered or past.
        if (lock_.RemoveFiles()) {
            ledger.SetRecordMark(0);
            ReplaceUnreadable(ledger, now);
            return {};
        }
    }
    std::string failed = Store(ledger, Compose(ledger, now, 0, 0, std::nullopt), true);
    if (failed.empty()) ReplaceUnreadable(ledger, now);
    return failed;
}

void ReplyRecordKeeper::ReplaceUnreadable(ReplyLedger& ledger, ReplyLedger::TimePoint now) {
    auto& files = lock_.Files();
    for (size_t i = 0; i < files.size() && i < unreadable_.size(); ++i) {
        const CardNames::Use use = files[i].use;
        // What a record of another name or place held, the transfer's own
        // holds now: the next start looks for it there.
        if (use == CardNames::Use::Former && (unreadable_[i] || files[i].earlier)) {
            lock_.RemoveFile(files[i]);
            continue;
        }
        if (!unreadable_[i] || use != CardNames::Use::Covered) continue;
        // Only a 群发's record names its card when covered: what a card's
        // record stood for, the 群发's own record holds for every card.
        if (files[i].card.empty()) {
            lock_.RemoveFile(files[i]);
            continue;
        }
        // The 群发's record stands for every card, and this transfer's own
        // record for one: it stays, holding what it stood for, until that
        // is past. Transfers to other cards may share it and do the same: a
        // record torn by two such writes is again one that cannot be read.
        ReplyLedger standIn(ledger.LateLimit());
        std::set<uint64_t> none;
        TakeOverRecord(standIn, foundAt_, nullptr, found_[i], none);
        if (standIn.Open(now) == 0 && standIn.OverdueSends(now).empty() &&
            standIn.Writes(now).empty())
            lock_.RemoveFile(files[i]);
        else
            WriteRecord(files[i], cardHex_[i], Compose(standIn, now, 0, 0, std::nullopt), true);
    }
}

namespace {

std::chrono::milliseconds AgeAt(ReplyLedger::TimePoint sent, ReplyLedger::TimePoint now) {
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(now - sent),
                    std::chrono::milliseconds(0));
}

// More than a record holds never stays; were it so, the newest live longest.
template <typename Item>
void KeepNewest(std::vector<Item>& items, size_t most) {
    if (items.size() > most)
        items.erase(items.begin(), items.end() - static_cast<std::ptrdiff_t>(most));
}

ReplyRecord::Write Recorded(const BlockWrite& write, ReplyLedger::TimePoint now) {
    ReplyRecord::Write recorded{write.kind, write.address, AgeAt(write.sent, now)};
    if (write.address != BlockWrite::kAnyAddress && write.last != write.address)
        recorded.last = write.last;
    return recorded;
}

// The ledger's writes still on their way and the `copies` about to go to the
// blocks from `address` to `last`, as the ledger will hold them once those went: never
// more than HeldWrites::kMost of a kind, however many are on their way.
std::vector<ReplyRecord::Write> WritesOnTheWay(ReplyLedger& ledger, ReplyLedger::TimePoint now,
                                               int kind, size_t copies, std::optional<long> address,
                                               long last) {
    std::vector<ReplyRecord::Write> writes;
    // Only the kind about to be written changes: the others go as they are,
    // every kind in its order.
    HeldWrites ofKind;
    bool added = !address;
    const auto addOfKind = [&] {
        for (size_t i = 0; i < copies; ++i) ofKind.Add({0, kind, *address, last, now});
        ofKind.ForEach([&](const BlockWrite& write) { writes.push_back(Recorded(write, now)); });
        added = true;
    };
    ledger.ForEachWrite(now, [&](const BlockWrite& write) {
        if (!added && write.kind > kind) addOfKind();
        if (!added && write.kind == kind)
            ofKind.Add(write);
        else
            writes.push_back(Recorded(write, now));
    });
    if (!added) addOfKind();
    return writes;
}

}  // namespace

ReplyRecord ReplyRecordKeeper::Compose(ReplyLedger& ledger, ReplyLedger::TimePoint now, int kind,
                                       size_t copies, std::optional<long> address,
                                       std::optional<long> last) {
    ReplyRecord open{{}, NewMark(), clock_(), {}, {}, {}};
    for (const ReplyLedger::OpenSend& send : ledger.OpenSends(now))
        open.open.push_back({send.kind, AgeAt(send.sent, now)});
    // A write no reply is read for is no send the next transfer may hear answered.
    if (kind != kUnconfirmedWrite)
        open.open.insert(open.open.end(), copies, ReplyRecord::Send{kind, {}});
    KeepNewest(open.open, kMostRecordedSends);
    for (const ReplyLedger::OpenSend& send : ledger.OverdueSends(now))
        open.overdue.push_back({send.kind, AgeAt(send.sent, now)});
    KeepNewest(open.overdue, kMostRecordedOverdue);
    open.writes =
        WritesOnTheWay(ledger, now, kind, copies, address, last.value_or(address.value_or(0)));
    return open;
}

std::string ReplyRecordKeeper::Store(ReplyLedger& ledger, const ReplyRecord& record, bool exact) {
    ahead_.reset();
    // Every held name's record has the same writing (and mark), so a process
    // that takes over more than one of them counts it once.
    auto& files = lock_.Files();
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].use != CardNames::Use::Kept) continue;
        if (std::string failed = WriteRecord(files[i], cardHex_[i], record, exact); !failed.empty())
            return failed;
    }
    written_ = true;
    ledger.SetRecordMark(record.mark);
    return {};
}

std::string ReplyRecordKeeper::WriteRecord(CardLock::LockedFile& held, const std::string& cardHex,
                                           const ReplyRecord& open, bool exact) {
    std::string bytes = FormatReplyRecordOf(open, cardHex);
    const size_t length = bytes.size();
    // Rewritten in place and padded to the length there, so the file never
    // holds a part of two records, whenever the process dies; `exact` then
    // cuts the padding off. What was there larger than a record is no record
    // to keep whole.
    if (length < held.length && held.length <= kMostReplyRecordBytes)
        bytes.append(held.length - length, '\n');
    if (!WriteAll(held.fd, bytes)) return Failed(held.card, errno);
    if (exact && length < held.length) {
        if (::ftruncate(held.fd, static_cast<off_t>(length)) != 0) return Failed(held.card, errno);
        held.length = length;
    }
    held.length = std::max(held.length, length);
    return {};
}

std::string ReplyRecordKeeper::Failed(const std::string& card, int error) {
    const std::filesystem::path folder = file_.parent_path();
    failure_ = platform::FileErrorMessage(platform::FileAction::Write,
                                          ReplyRecordFile(folder, card).string(),
                                          platform::ErrnoReason(error));
    return failure_;
}

}  // namespace cardlink
