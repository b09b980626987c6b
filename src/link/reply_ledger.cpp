#include "link/reply_ledger.h"

#include <algorithm>

namespace cardlink {

long ReplyLedger::NextSerial() {
    std::lock_guard lock(mutex_);
    return ++serial_;
}

void ReplyLedger::Expire(TimePoint at) {
    const auto past = [&](const Entry& e) { return e.sent + lateLimit_ <= at; };
    for (const Entry& e : open_) {
        if (!past(e)) continue;
        const auto place =
            std::upper_bound(overdue_.begin(), overdue_.end(), e.sent,
                             [](TimePoint t, const Entry& other) { return t < other.sent; });
        overdue_.insert(place, e);
    }
    std::erase_if(open_, past);
    std::erase_if(overdue_, [&](const Entry& e) { return e.sent + 2 * lateLimit_ <= at; });
    std::erase_if(writes_, [&](const KindWrite& w) { return w.write.sent + lateLimit_ <= at; });
}

void ReplyLedger::AddWrite(int kind, long address, TimePoint sent) {
    const auto place =
        std::upper_bound(writes_.begin(), writes_.end(), sent,
                         [](TimePoint t, const KindWrite& w) { return t < w.write.sent; });
    writes_.insert(place, KindWrite{kind, Write{++lastWrite_, address, sent, std::nullopt}});
}

void ReplyLedger::Sent(const RequestKey& key, TimePoint at, std::optional<long> address) {
    std::lock_guard lock(mutex_);
    Expire(at);
    // Kept in time order even when a caller's clock is coarse.
    const auto place = std::upper_bound(open_.begin(), open_.end(), at,
                                        [](TimePoint t, const Entry& e) { return t < e.sent; });
    open_.insert(place, Entry{key, at});
    if (address) AddWrite(key.kind, *address, at);
}

std::optional<RequestKey> ReplyLedger::Account(int kind, TimePoint at) {
    std::lock_guard lock(mutex_);
    Expire(at);
    const auto oldest = std::find_if(open_.begin(), open_.end(), [&](const Entry& e) {
        return e.key.kind == kind && e.sent <= at;
    });
    if (oldest == open_.end()) {
        ++unexplained_[kind];
        const auto overdue = std::find_if(overdue_.begin(), overdue_.end(),
                                          [&](const Entry& e) { return e.key.kind == kind; });
        if (overdue != overdue_.end()) {
            overdue_.erase(overdue);
            ++late_[kind];
        }
        return std::nullopt;
    }
    const RequestKey key = oldest->key;
    open_.erase(oldest);
    // Every send of the kind has had its reply: as many replies came as
    // requests went, so each request reached the card.
    const bool answered = std::none_of(open_.begin(), open_.end(),
                                       [&](const Entry& e) { return e.key.kind == kind; });
    if (answered)
        for (KindWrite& w : writes_)
            if (w.kind == kind && !w.write.landed) w.write.landed = at;
    return key;
}

size_t ReplyLedger::OpenOthers(const RequestKey& key, TimePoint at) {
    std::lock_guard lock(mutex_);
    Expire(at);
    return static_cast<size_t>(std::count_if(open_.begin(), open_.end(), [&](const Entry& e) {
        return e.key.kind == key.kind && e.key != key;
    }));
}

size_t ReplyLedger::Open(TimePoint at) {
    std::lock_guard lock(mutex_);
    Expire(at);
    return open_.size();
}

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

std::chrono::milliseconds ReplyLedger::UntilFewerThan(const RequestKey& key, size_t count,
                                                      TimePoint at) {
    std::lock_guard lock(mutex_);
    Expire(at);
    std::vector<TimePoint> others;
    for (const Entry& e : open_)
        if (e.key.kind == key.kind && e.key != key) others.push_back(e.sent);
    if (others.size() < count) return std::chrono::milliseconds(0);
    // Oldest first: once the one `count` places from the newest runs out,
    // fewer than `count` remain.
    const TimePoint runsOut = others[others.size() - count] + lateLimit_;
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
    std::lock_guard lock(mutex_);
    Expire(at);
    std::vector<Write> writes;
    for (const KindWrite& w : writes_)
        if (!w.write.landed) writes.push_back(w.write);
    return writes;
}

std::optional<ReplyLedger::TimePoint> ReplyLedger::Landed(uint64_t id, TimePoint at) {
    std::lock_guard lock(mutex_);
    Expire(at);
    const auto found = std::find_if(writes_.begin(), writes_.end(),
                                    [id](const KindWrite& w) { return w.write.id == id; });
    return found == writes_.end() ? std::nullopt : found->write.landed;
}

void ReplyLedger::AdoptWrite(int kind, long address, TimePoint sent) {
    std::lock_guard lock(mutex_);
    AddWrite(kind, address, sent);
}

void ReplyLedger::Adopt(int kind, TimePoint sent) {
    long request = 0;
    {
        std::lock_guard lock(mutex_);
        request = -++adopted_;
    }
    Sent(RequestKey{kind, request}, sent);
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
