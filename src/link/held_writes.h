#pragma once
// Block writes of one kind that may still reach the card, kept in a size that
// never grows with their count, so that what a transfer keeps and writes down
// before each block costs the same however many writes are on their way.
//
// The newest writes are kept one by one, each with its own block and time.
// Older ones fold into one write that reaches every block from the lowest to
// the highest of theirs and stays as long as the youngest of them can land: a
// later transfer then writes again more blocks than it would need to, and may
// wait longer, but never misses a block a write may still reach.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace cardlink {

struct BlockWrite {
    using TimePoint = std::chrono::steady_clock::time_point;
    // An address that is no block: the write may reach any block.
    static constexpr long kAnyAddress = -1;

    uint64_t id = 0;  // the newest write it stands for
    int kind = 0;
    long address = kAnyAddress;  // the lowest block it may reach
    long last = kAnyAddress;     // the highest; `address` for a write of one block
    TimePoint sent;              // of the youngest write it stands for

    bool Reaches(long block) const {
        return address == kAnyAddress || (address <= block && block <= last);
    }
};

class HeldWrites {
  public:
    // How many of the newest writes are kept one by one.
    static constexpr size_t kExact = 16;
    // The most writes it ever holds.
    static constexpr size_t kMost = kExact + 1;

    void Add(const BlockWrite& write);
    // Forgets the writes that can land no more at `at`.
    void Expire(BlockWrite::TimePoint at, std::chrono::milliseconds limit);
    bool Empty() const { return !folded_ && exact_.empty(); }

    // The writes held, the folded one (the oldest) first.
    template <typename Visit>
    void ForEach(Visit visit) const {
        if (folded_) visit(*folded_);
        for (const BlockWrite& write : exact_) visit(write);
    }

  private:
    void Fold(const BlockWrite& write);

    std::optional<BlockWrite> folded_;
    std::deque<BlockWrite> exact_;  // oldest first
};

}  // namespace cardlink
