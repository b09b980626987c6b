#pragma once
// Runs the event loop until a condition holds. The bound is only there so
// that a fault ends the test instead of hanging it; a passing test never
// reaches it, however busy the machine. A wait that gives up names the
// condition that never came and what it saw instead.
//
// A process that another one waits for (a case run again inside an X
// session) is told by that one when all its waits must have ended: each of
// its waits then ends by that moment at the latest, so it gives up, and says
// why, while the outer process still listens. The moment is a point of the
// steady clock, which on Linux is the system's monotonic clock and so the
// same in both processes.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcessEnvironment>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace testsupport {

using WaitClock = std::chrono::steady_clock;

// The bound of one wait, against a hang only.
inline constexpr std::chrono::milliseconds kWaitBound{std::chrono::seconds(30)};

// Where an outer process puts the moment the waits of the process it starts
// must have ended (milliseconds of the steady clock).
inline constexpr char kWaitsEndVariable[] = "VORLENTA_TEST_WAITS_END_MS";

// Tells a process about to be started with `environment` that its waits end
// `allowance` from now.
inline void SetWaitsEnd(QProcessEnvironment& environment, std::chrono::milliseconds allowance) {
    const auto end = std::chrono::duration_cast<std::chrono::milliseconds>(
        (WaitClock::now() + allowance).time_since_epoch());
    environment.insert(kWaitsEndVariable, QString::number(end.count()));
}

// When this process's waits must have ended; none unless an outer process said.
inline std::optional<WaitClock::time_point> WaitsEnd() {
    const char* text = std::getenv(kWaitsEndVariable);
    if (text == nullptr || *text == '\0') return std::nullopt;
    return WaitClock::time_point(std::chrono::milliseconds(std::strtoll(text, nullptr, 10)));
}

// Lets the events of a moment run (or the moment pass, without an application).
// A short pause after the events leaves the processor to the other
// programs a condition may wait on (the X server, the window manager).
inline void RunEventsAWhile() {
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

inline std::string SecondsText(WaitClock::duration span) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s",
                  std::chrono::duration_cast<std::chrono::milliseconds>(span).count() / 1000.0);
    return text;
}

// Runs the events until `condition` holds. When `bound` passes first (or the
// end of this process's waits comes first) the failure says what was waited
// for and what `seen` tells of the state at that moment.
template <class Condition, class Seen>
::testing::AssertionResult WaitFor(std::string_view what, Condition condition, Seen seen,
                                   std::chrono::milliseconds bound = kWaitBound) {
    const auto start = WaitClock::now();
    auto giveUp = start + bound;
    const char* why = "its bound";
    if (const auto end = WaitsEnd(); end && *end < giveUp) {
        giveUp = *end;
        why = "the end of this process's waits, set by the process waiting for it";
    }
    while (!condition()) {
        if (WaitClock::now() >= giveUp)
            return ::testing::AssertionFailure()
                   << "gave up waiting for " << what << " after "
                   << SecondsText(WaitClock::now() - start) << " (" << why << ", "
                   << SecondsText(giveUp - start) << "); seen: " << seen();
        RunEventsAWhile();
    }
    return ::testing::AssertionSuccess();
}

inline std::string NothingMoreSeen() {
    return "nothing more";
}

template <class Condition>
::testing::AssertionResult WaitFor(std::string_view what, Condition condition) {
    return WaitFor(what, condition, NothingMoreSeen);
}

template <class Condition>
bool Eventually(Condition condition) {
    return WaitFor("the condition", condition, NothingMoreSeen, std::chrono::seconds(60));
}

}  // namespace testsupport
