#pragma once
// The preview's clock and timers on simulated time, for playing a screen
// without waiting: frame k of a screen is shown at k x (tb_sd + 25) ms, and
// before each frame every timer due by then fires at its own time.

#include <QDateTime>
#include <functional>
#include <vector>

#include "render/content_renderers.h"

namespace compile {

// The time the clock windows see: `start` plus the simulated milliseconds.
class SimulatedClock : public render::PlaybackClock {
  public:
    explicit SimulatedClock(QDateTime startTime = {}) : start(std::move(startTime)) {}
    QDateTime Now() const override { return start.addMSecs(elapsedMs); }

    QDateTime start;
    qint64 elapsedMs = 0;
};

// A timer that fires every `interval` ms from the start; `fire` returns false
// to switch the timer off (as Timer4 does when its countdown ends).
struct SimulatedTimer {
    qint64 interval;
    std::function<bool()> fire;
};

class TimerSchedule {
  public:
    TimerSchedule(SimulatedClock& clock, std::vector<SimulatedTimer> timers);

    // Every timer on again, its first firing one interval after time 0.
    void Restart();
    // Fires the timers due at or before `t`, oldest first (equal times in the
    // order the timers were given), the clock standing at each firing time;
    // then sets the clock to `t`.
    void AdvanceTo(qint64 t);

  private:
    struct Due {
        qint64 next;
        bool on;
    };
    SimulatedClock& clock_;
    std::vector<SimulatedTimer> timers_;
    std::vector<Due> due_;
};

}  // namespace compile
