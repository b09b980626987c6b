/*
 * Keeps the newest kExact writes one by one in a deque and merges each write pushed out of it into
 * a single optional folded write, so at most kMost entries are held. Expire drops either part once
 * its send time plus the limit has passed.
 */
#include "link/held_writes.h"

#include <algorithm>

namespace cardlink {

void HeldWrites::Add(const BlockWrite& write) {
    exact_.push_back(write);
    if (exact_.size() <= kExact) return;
    // The seventeenth write pushes the oldest exact one into the fold; with sixteen or fewer
    // nothing folds.
    Fold(exact_.front());
    exact_.pop_front();
}

void HeldWrites::Fold(const BlockWrite& write) {
    if (!folded_) {
        folded_ = write;
        return;
    }
    BlockWrite& fold = *folded_;
    // One write that may reach any block makes the fold reach any block, and it stays so.
    if (fold.address == BlockWrite::kAnyAddress || write.address == BlockWrite::kAnyAddress) {
        fold.address = fold.last = BlockWrite::kAnyAddress;
    } else {
        fold.address = std::min(fold.address, write.address);
        fold.last = std::max(fold.last, write.last);
    }
    fold.id = std::max(fold.id, write.id);
    fold.sent = std::max(fold.sent, write.sent);
}

void HeldWrites::Expire(BlockWrite::TimePoint at, std::chrono::milliseconds limit) {
    const auto past = [&](const BlockWrite& w) { return w.sent + limit <= at; };
    if (folded_ && past(*folded_)) folded_.reset();
    std::erase_if(exact_, past);
}

}  // namespace cardlink
