/*
 * Keeps the ledger's state behind mutex_: open_ and overdue_ are deques of sends ordered by send
 * time, held_ holds block writes per kind, and per-kind maps count unexplained, late and
 * late-frame replies. Methods that take a time mostly call Expire first, which moves sends past
 * the limit from open_ to overdue_, drops overdue sends at twice the limit and expires held
 * writes. Expire only removes, so a time earlier than one already passed brings nothing back.
 */
#include "link/reply_ledger.h"

#include <algorithm>

#include "link/request_kinds.h"

namespace cardlink {

long ReplyLedger::NextSerial() {
    std::lock_guard lock(mutex_);
    // Pre-increment: the first call returns 1.
    return ++serial_;
}

void ReplyLedger::Expire(TimePoint at) {
    // At exactly sent + limit a send is already past. Example with a 30 s limit, sent at 0: at 30
    // s it moves to overdue_, at 60 s it leaves overdue_ too.
    const auto past = [&](const Entry& e) { return e.sent + lateLimit_ <= at; };
    for (const Entry& e : open_) {
        if (!past(e)) continue;
        // Inserted after entries with the same send time, keeping overdue_ oldest first.
        const auto place =
            std::upper_bound(overdue_.begin(), overdue_.end(), e.sent,
                             [](TimePoint t, const Entry& other) { return t < other.sent; });
        overdue_.insert(place, e);
    }
    // Removed only after the loop above copied them, since that loop iterates open_.
    std::erase_if(open_, past);
    std::erase_if(overdue_, [&](const Entry& e) { return e.sent + 2 * lateLimit_ <= at; });
    for (auto& [kind, held] : held_) held.Expire(at, lateLimit_);
}

void ReplyLedger::AddWrite(int kind, long address, long last, TimePoint sent) {
    // Write numbers come from one counter shared by all kinds.
    held_[kind].Add(Write{++lastWrite_, kind, address, last, sent});
}

void ReplyLedger::Sent(const RequestKey& key, TimePoint at, std::optional<long> address) {
    std::lock_guard lock(mutex_);
    // Expiring before the insert means this call never moves the new send straight to overdue.
    Expire(at);
    // Kept in time order even when a caller's clock is coarse.
    const auto place = std::upper_bound(open_.begin(), open_.end(), at,
                                        [](TimePoint t, const Entry& e) { return t < e.sent; });
    open_.insert(place, Entry{key, at});
    // A writing send counts in writingSends, any other send in other.
    ++(address ? gained_.writingSends : gained_.other);
    // A single-block write: first and last address are the same.
    if (address) AddWrite(key.kind, *address, *address, at);
}

std::optional<RequestKey> ReplyLedger::Account(int kind, TimePoint at) {
    std::lock_guard lock(mutex_);
    Expire(at);
    // The sent <= at test ignores sends stamped after the reply, which cannot have caused it.
    const auto oldest = std::find_if(open_.begin(), open_.end(), [&](const Entry& e) {
        return e.key.kind == kind && e.sent <= at;
    });
    if (oldest == open_.end()) {
        // Every unexplained reply is counted here, then in at most one of late_ or lateFrames_.
        ++unexplained_[kind];
        const auto overdue = std::find_if(overdue_.begin(), overdue_.end(),
                                          [&](const Entry& e) { return e.key.kind == kind; });
        if (overdue != overdue_.end()) {
            // The oldest overdue send of the kind is consumed, so each explains one late reply at
            // most.
            overdue_.erase(overdue);
            ++late_[kind];
        } else if (const auto unread = held_.find(kUnconfirmedWrite);
                   unread != held_.end() && !unread->second.Empty()) {
            ++lateFrames_[kind];
        }
        return std::nullopt;
    }
    // The reply says nothing of the write: its other copies, which the
    // network may hold, stay until their limit runs out.
    const RequestKey key = oldest->key;
    open_.erase(oldest);
    return key;
}

size_t ReplyLedger::OpenOthers(const RequestKey& key, TimePoint at) {
    std::lock_guard lock(mutex_);
    Expire(at);
    // Every open send equal to key is left out, however many share it.
    return static_cast<size_t>(std::count_if(open_.begin(), open_.end(), [&](const Entry& e) {
        return e.key.kind == key.kind && e.key != key;
    }));
}

size_t ReplyLedger::Open(TimePoint at) {
    std::lock_guard lock(mutex_);
    Expire(at);
    return open_.size();
}

// No Expire: these counts only grow.
size_t ReplyLedger::Unexplained(int kind) const {
    std::lock_guard lock(mutex_);
    const auto found = unexplained_.find(kind);
    return found == unexplained_.end() ? 0 : found->second;
}

size_t ReplyLedger::Late(int kind) const {
    std::lock_guard lock(mutex_);
    const auto found = late_.find(kind);
    return found == late_.end() ? 0 : found->second;
}

size_t ReplyLedger::LateFrames(int kind) const {
    std::lock_guard lock(mutex_);
    const auto found = lateFrames_.find(kind);
    return found == lateFrames_.end() ? 0 : found->second;
}

std::chrono::milliseconds ReplyLedger::UntilFewerThan(const RequestKey& key, size_t count,
                                                      TimePoint at) {
    std::lock_guard lock(mutex_);
    Expire(at);
    std::vector<TimePoint> others;
    // Collected in open_'s order, oldest first.
    for (const Entry& e : open_)
        if (e.key.kind == key.kind && e.key != key) others.push_back(e.sent);
    if (others.size() < count) return std::chrono::milliseconds(0);
    // Oldest first: once the one `count` places from the newest runs out,
    // fewer than `count` remain.
    const TimePoint runsOut = others[others.size() - count] + lateLimit_;
    // Rounded up to whole milliseconds, and never below zero.
    return std::chrono::ceil<std::chrono::milliseconds>(std::max(runsOut - at, Clock::duration{}));
}

std::vector<ReplyLedger::OpenSend> ReplyLedger::OpenSends(TimePoint at) {
    std::lock_guard lock(mutex_);
    Expire(at);
    std::vector<OpenSend> sends;
    sends.reserve(open_.size());
    for (const Entry& e : open_) sends.push_back({e.key.kind, e.sent});
    return sends;
}

std::vector<ReplyLedger::OpenSend> ReplyLedger::OverdueSends(TimePoint at) {
    std::lock_guard lock(mutex_);
    Expire(at);
    std::vector<OpenSend> sends;
    sends.reserve(overdue_.size());
    for (const Entry& e : overdue_) sends.push_back({e.key.kind, e.sent});
    return sends;
}

std::vector<ReplyLedger::Write> ReplyLedger::Writes(TimePoint at) {
    std::vector<Write> writes;
    // Copies each write; ForEachWrite visits them under the lock without copying.
    ForEachWrite(at, [&writes](const Write& write) { writes.push_back(write); });
    return writes;
}

void ReplyLedger::WroteUnread(long address, TimePoint at) {
    std::lock_guard lock(mutex_);
    Expire(at);
    // Counted as other, since no send entry comes with this write.
    ++gained_.other;
    AddWrite(kUnconfirmedWrite, address, address, at);
}

void ReplyLedger::AdoptWrite(int kind, long address, TimePoint sent, std::optional<long> last) {
    std::lock_guard lock(mutex_);
    ++gained_.other;
    // With no last, the write covers the one block at address.
    AddWrite(kind, address, last.value_or(address), sent);
}

void ReplyLedger::Adopt(int kind, TimePoint sent) {
    long request = 0;
    {
        std::lock_guard lock(mutex_);
        request = -++adopted_;
    }
    Sent(RequestKey{kind, request}, sent);
}

ReplyLedger::Gains ReplyLedger::Gained() const {
    std::lock_guard lock(mutex_);
    return gained_;
}

size_t ReplyLedger::OpenOf(int kind, TimePoint at) {
    std::lock_guard lock(mutex_);
    Expire(at);
    return static_cast<size_t>(std::count_if(open_.begin(), open_.end(),
                                             [&](const Entry& e) { return e.key.kind == kind; }));
}

uint64_t ReplyLedger::RecordMark() const {
    std::lock_guard lock(mutex_);
    return recordMark_;
}

void ReplyLedger::SetRecordMark(uint64_t mark) {
    std::lock_guard lock(mutex_);
    recordMark_ = mark;
}

}  // namespace cardlink
