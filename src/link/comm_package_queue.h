#pragma once
// A fixed ring of package records for the serial package layer: N slots of S
// bytes, one producer and one consumer, no lock. It holds at most N - 1
// records (full when the write index is one behind the read index).

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

namespace cardlink {

class TCommPackageQueue {
  public:
    static constexpr int kMinSlots = 2;
    static constexpr int kMinSlotSize = 32;

    TCommPackageQueue() { SetQueue(kMinSlots, kMinSlotSize); }
    TCommPackageQueue(int slotCount, int slotSize) { SetQueue(slotCount, slotSize); }

    // Frees the storage, raises N and S to their minimums, empties the ring
    // and allocates N x S bytes.
    void SetQueue(int slotCount, int slotSize);
    void Clear();

    // Copies the record (at most S bytes, the rest of the slot zeroed) into
    // the ring; false when full.
    bool In(std::span<const uint8_t> record);
    // Copies the oldest record out (at most record.size() bytes) and removes
    // it; false when empty.
    bool Out(std::span<uint8_t> record);
    // Copies the k-th waiting record (0 = oldest) without removing it.
    bool Read(std::span<uint8_t> record, int k) const;
    // The k-th waiting record in place, or an empty span.
    std::span<const uint8_t> Peek(int k) const;

    int Slots() const { return slots_; }
    int SlotSize() const { return slotSize_; }
    int Count() const;
    bool Empty() const { return Count() == 0; }
    bool Full() const { return Count() == slots_ - 1; }

  private:
    std::vector<uint8_t> storage_;
    int slots_ = 0;
    int slotSize_ = 0;
    std::atomic<int> read_{0};
    std::atomic<int> write_{0};
};

}  // namespace cardlink
