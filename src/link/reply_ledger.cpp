#include "link/reply_ledger.h"

#include <algorithm>

namespace cardlink {

void ReplyLedger::Expire(Clock::time_point at) {
    std::erase_if(entries_, [&](const Entry& e) { return e.sent + lateLimit_ <= at; });
}

void ReplyLedger::Sent(const RequestKey& key, Clock::time_point at) {
    Expire(at);
    entries_.push_back({key, at});
}

bool ReplyLedger::Answers(const RequestKey& key, Clock::time_point at) {
    Expire(at);
    const auto sameKind = [&](const Entry& e) { return e.key.kind == key.kind; };
    const auto earlier = std::find_if(entries_.begin(), entries_.end(),
                                      [&](const Entry& e) { return sameKind(e) && e.key != key; });
    if (earlier != entries_.end()) {
        entries_.erase(earlier);  // explained by an earlier send
        return false;
    }
    const auto own = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.key == key; });
    if (own == entries_.end()) return false;  // nothing of ours is out yet
    entries_.erase(own);
    return true;
}

bool ReplyLedger::Unsettled(const RequestKey& key, Clock::time_point at) {
    Expire(at);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.key.kind == key.kind && e.key != key; });
}

size_t ReplyLedger::Outstanding(Clock::time_point at) {
    Expire(at);
    return entries_.size();
}

}  // namespace cardlink
