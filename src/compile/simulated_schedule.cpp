/*
 * Keeps one due time per timer in `due_`, matched to `timers_` by index. `Restart` rebuilds it
 * with every timer due one interval after 0. `AdvanceTo` then keeps firing the earliest due timer
 * that is still on, until none is due by the target time.
 */
#include "compile/simulated_schedule.h"

namespace compile {

TimerSchedule::TimerSchedule(SimulatedClock& clock, std::vector<SimulatedTimer> timers)
    : clock_(clock), timers_(std::move(timers)) {
    Restart();
}

void TimerSchedule::Restart() {
    due_.clear();
    for (const SimulatedTimer& timer : timers_) due_.push_back({timer.interval, true});
}

void TimerSchedule::AdvanceTo(qint64 t) {
    for (;;) {
        std::size_t first = due_.size();
        // The strict `<` keeps the lowest index among timers due at the same time.
        for (std::size_t i = 0; i < due_.size(); ++i)
            if (due_[i].on && due_[i].next <= t &&
                (first == due_.size() || due_[i].next < due_[first].next))
                first = i;
        if (first == due_.size()) break;
        clock_.elapsedMs = due_[first].next;
        // A timer that answers false stays in `due_` but every later search passes it over until
        // `Restart`.
        if (!timers_[first].fire()) due_[first].on = false;
        due_[first].next += timers_[first].interval;
    }
    clock_.elapsedMs = t;
}

}  // namespace compile
