#pragma once
// Installs a hook (any std::function slot, or any value a test replaces) for
// one scope and puts back what was there before when the scope ends, also when
// a failed ASSERT returns from the test early: a hook must never outlive the
// locals it captures.

#include <utility>

namespace testsupport {

template <typename Slot>
class ScopedHook {
  public:
    ScopedHook(Slot& slot, Slot value)
        : slot_(slot), previous_(std::exchange(slot, std::move(value))) {}
    // Keeps the slot's value as it is, to be put back at the end of the scope
    // (for code under test that installs hooks itself).
    explicit ScopedHook(Slot& slot) : slot_(slot), previous_(slot) {}
    ~ScopedHook() { slot_ = std::move(previous_); }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

  private:
    Slot& slot_;
    Slot previous_;
};

template <typename Slot, typename Value>
ScopedHook(Slot&, Value) -> ScopedHook<Slot>;

}  // namespace testsupport
