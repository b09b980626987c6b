/*
 * A single-producer, single-consumer ring of fixed-size slots. In copies a record into the slot at
 * the write index and only then publishes the next write index with release order. Out copies the
 * slot at the read index and then publishes the next read index, so each side stores only its own
 * index. SetQueue sizes the storage and empties the ring. Count, Peek and Read work out what is
 * waiting from the two indices.
 */
#include "link/comm_package_queue.h"

#include <algorithm>

namespace cardlink {

namespace {
// Beyond any port's use; keeps a bad setting from asking for gigabytes.
constexpr int kMaxSlots = 1 << 16;
constexpr int kMaxSlotSize = (1 << 20) + 4;
}  // namespace

void TCommPackageQueue::SetQueue(int slots, int slotSize) {
    slots_ = std::clamp(slots, kMinSlots, kMaxSlots);
    slotSize_ = std::clamp(slotSize, kMinSlotSize, kMaxSlotSize);
    storage_.assign(static_cast<size_t>(slots_) * static_cast<size_t>(slotSize_), 0);
    Clear();
}

void TCommPackageQueue::Clear() {
    read_.store(0);
    write_.store(0);
}

int TCommPackageQueue::Count() const {
    const int w = write_.load(std::memory_order_acquire);
    const int r = read_.load(std::memory_order_acquire);
    // Adding slots keeps the result non-negative after the write index wraps. With 4 slots, write
    // 1 and read 3 give (1 - 3 + 4) % 4 = 2 records.
    return (w - r + slots_) % slots_;
}

bool TCommPackageQueue::In(std::span<const uint8_t> record) {
    const int w = write_.load(std::memory_order_relaxed);
    const int next = (w + 1) % slots_;
    if (next == read_.load(std::memory_order_acquire)) return false;
    uint8_t* slot = storage_.data() + static_cast<size_t>(w) * slotSize_;
    const size_t count = std::min(record.size(), static_cast<size_t>(slotSize_));
    std::copy_n(record.begin(), count, slot);
    std::fill(slot + count, slot + slotSize_, uint8_t{0});
    write_.store(next, std::memory_order_release);
    return true;
}

std::span<const uint8_t> TCommPackageQueue::Peek(int k) const {
    if (k < 0 || k >= Count()) return {};
    const int index = (read_.load(std::memory_order_acquire) + k) % slots_;
    return std::span(storage_).subspan(static_cast<size_t>(index) * slotSize_,
                                       static_cast<size_t>(slotSize_));
}

bool TCommPackageQueue::Read(std::span<uint8_t> record, int k) const {
    const auto slot = Peek(k);
    if (slot.empty()) return false;
    std::copy_n(slot.begin(), std::min(record.size(), slot.size()), record.begin());
    return true;
}

bool TCommPackageQueue::Out(std::span<uint8_t> record) {
    if (!Read(record, 0)) return false;
    read_.store((read_.load(std::memory_order_relaxed) + 1) % slots_, std::memory_order_release);
    return true;
}

}  // namespace cardlink
