#pragma once
// The clock behind waits: pauses, read deadlines and sleeps of the card link
// and of anything else a test must not race. The program runs on the real
// one; tests step a SteppedClock by hand (or let each sleep move it on), so
// their verdict never depends on how busy the machine is; tests over a real
// wire may run a ScaledClock, on which every wait is shorter by its speed.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace platform {

class WaitClock {
  public:
    using Duration = std::chrono::steady_clock::duration;
    using TimePoint = std::chrono::steady_clock::time_point;
    // Waits in real time up to the bound for an event; true when it came.
    using EventWait = std::function<bool(std::chrono::milliseconds realBound)>;

    virtual ~WaitClock() = default;

    virtual TimePoint Now() const = 0;
    // Lets `span` pass on this clock.
    virtual void Sleep(Duration span) = 0;
    // Waits up to `span` on this clock for an event that `wait` waits on
    // (a readable socket); true when it came.
    virtual bool WaitFor(Duration span, const EventWait& wait) = 0;
};

// The real steady clock, shared by the whole program.
WaitClock& RealWaitClock();

// Real time sped up: `speed` times as much time passes on it as in reality,
// so a wait of one second on it takes 1/speed s. For tests over a real wire,
// where a peer answers in real time but the waits may be short.
class ScaledClock final : public WaitClock {
  public:
    explicit ScaledClock(int speed);

    TimePoint Now() const override;
    void Sleep(Duration span) override;
    bool WaitFor(Duration span, const EventWait& wait) override;

    int Speed() const { return speed_; }

  private:
    int speed_;
    TimePoint origin_;
};

// Time that moves only when told: by Advance, or by a sleep or an unanswered
// wait, which moves it on by its span at once (a wait first asks once,
// without blocking, whether the event is there). With HoldSleepers on, a
// sleep instead blocks until Advance brings the time to its end, so a test
// decides when a waiting thread goes on. Safe to share between threads.
class SteppedClock final : public WaitClock {
  public:
    SteppedClock();

    TimePoint Now() const override;
    void Sleep(Duration span) override;
    bool WaitFor(Duration span, const EventWait& wait) override;

    void Advance(Duration span);
    void HoldSleepers(bool hold);
    // Blocks until `count` threads sleep on the clock (a bound in real time
    // against a hang only); true when they do.
    bool AwaitSleepers(int count, std::chrono::milliseconds bound = std::chrono::minutes(2)) const;
    // The time slept and waited on it so far, held sleeps included.
    Duration Slept() const;

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    TimePoint now_;
    Duration slept_{0};
    int sleepers_ = 0;
    bool hold_ = false;
};

}  // namespace platform
