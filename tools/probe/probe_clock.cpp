/*
 * Picks once, on the first call, whether the probe's links wait on a scaled clock or the real one.
 */
#include "probe_clock.h"

#include <cstdlib>
#include <memory>

namespace probe {

platform::WaitClock& ProbeLinkClock() {
    static const std::unique_ptr<platform::WaitClock> scaled = []() {
        const char* speed = std::getenv("VORLENTA_PROBE_CLOCK_SPEED");
        const int n = speed != nullptr ? std::atoi(speed) : 0;
        // Unset, non-numeric, 0 or 1 all keep the real clock; 4 makes waits pass four times
        // faster.
        return n > 1 ? std::make_unique<platform::ScaledClock>(n) : nullptr;
    }();
    return scaled ? *scaled : platform::RealWaitClock();
}

}  // namespace probe
