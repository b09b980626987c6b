#pragma once
// The clock the probe's card links wait on. Tests that run the probe against
// a card that never answers set VORLENTA_PROBE_CLOCK_SPEED=N, so every wait
// of the link and the transfer passes N times faster; unset, it is the real
// clock.

#include "platform/wait_clock.h"

namespace probe {

platform::WaitClock& ProbeLinkClock();

}  // namespace probe
