/*
 * Three WaitClock implementations: the real steady clock, a clock that multiplies elapsed real
 * time by a speed, and a clock stepped by hand. Each one turns a span on its own time into a real
 * bound and passes it to the caller's EventWait, which does the actual blocking. SteppedClock
 * keeps its time, total slept, sleeper count and hold flag under one mutex, and notifies all
 * waiters after each change.
 */
#include "platform/wait_clock.h"

#include <algorithm>
#include <thread>

namespace platform {

namespace {

class RealClock final : public WaitClock {
  public:
    TimePoint Now() const override { return std::chrono::steady_clock::now(); }
    void Sleep(Duration span) override { std::this_thread::sleep_for(span); }
    bool WaitFor(Duration span, const EventWait& wait) override {
        // Negative spans become zero. Rounding up means a positive span under a millisecond still
        // waits 1 ms instead of only polling.
        return wait(std::chrono::ceil<std::chrono::milliseconds>(std::max(span, Duration::zero())));
    }
};

}  // namespace

WaitClock& RealWaitClock() {
    static RealClock clock;
    return clock;
}

ScaledClock::ScaledClock(int speed)
    : speed_(std::max(speed, 1)), origin_(std::chrono::steady_clock::now()) {}

WaitClock::TimePoint ScaledClock::Now() const {
    // At speed 10, two real seconds after construction, Now reads origin plus 20 s.
    return origin_ + (std::chrono::steady_clock::now() - origin_) * speed_;
}

void ScaledClock::Sleep(Duration span) {
    std::this_thread::sleep_for(std::max(span, Duration::zero()) / speed_);
}

bool ScaledClock::WaitFor(Duration span, const EventWait& wait) {
    const Duration real = std::max(span, Duration::zero()) / speed_;
    // At speed 10, a 5 ms span is 500 µs of real time, which would round to a 0 ms wait, so it
    // takes the poll, sleep, poll path.
    if (real >= std::chrono::milliseconds(1))
        return wait(std::chrono::round<std::chrono::milliseconds>(real));
    // Shorter than the event wait can wait: ask, sleep, ask again.
    if (wait(std::chrono::milliseconds(0))) return true;
    std::this_thread::sleep_for(real);
    return wait(std::chrono::milliseconds(0));
}

// Starts an hour past the steady clock's epoch, so time points before "now"
// (a send a second ago) stay meaningful.
SteppedClock::SteppedClock() : now_(TimePoint{} + std::chrono::hours(1)) {}

WaitClock::TimePoint SteppedClock::Now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void SteppedClock::Sleep(Duration span) {
    span = std::max(span, Duration::zero());
    std::unique_lock lock(mutex_);
    slept_ += span;
    if (!hold_) {
        now_ += span;
        changed_.notify_all();
        return;
    }
    const TimePoint end = now_ + span;
    ++sleepers_;
    changed_.notify_all();
    // Wakes when Advance brings the time to the end fixed at entry, or when the hold is lifted; in
    // that second case this sleep does not move the time.
    changed_.wait(lock, [&] { return now_ >= end || !hold_; });
    --sleepers_;
    changed_.notify_all();
}

bool SteppedClock::WaitFor(Duration span, const EventWait& wait) {
    // The event is only ever polled with a zero bound. The span goes through Sleep, so under a
    // hold the thread parks until Advance.
    if (wait(std::chrono::milliseconds(0))) return true;
    Sleep(span);
    return wait(std::chrono::milliseconds(0));
}

void SteppedClock::Advance(Duration span) {
    std::lock_guard lock(mutex_);
    now_ += std::max(span, Duration::zero());
    changed_.notify_all();
}

void SteppedClock::HoldSleepers(bool hold) {
    std::lock_guard lock(mutex_);
    hold_ = hold;
    changed_.notify_all();
}

bool SteppedClock::AwaitSleepers(int count, std::chrono::milliseconds bound) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, bound, [&] { return sleepers_ >= count; });
}

WaitClock::Duration SteppedClock::Slept() const {
    std::lock_guard lock(mutex_);
    return slept_;
}

}  // namespace platform
