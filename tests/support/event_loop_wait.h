#pragma once
// Runs the event loop until a condition holds. The bound is only there so
// that a fault ends the test instead of hanging it; a passing test never
// reaches it, however busy the machine: every wait of a test process may
// last until shortly before the test runner's own bound on the process (its
// CTest TIMEOUT, told by VORLENTA_TEST_SECONDS), and gives up then, in time
// to say what it waited for and what it saw instead.
//
// A process that another one waits for (a case run again inside an X
// session) is told by that one when all its waits must have ended: each of
// its waits then ends by that moment at the latest, so it gives up, and says
// why, while the outer process still listens. The moment is a point of the
// steady clock, which on Linux is the system's monotonic clock and so the
// same in both processes.

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcessEnvironment>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

namespace testsupport {

using WaitClock = std::chrono::steady_clock;

// The test runner's bound on a test process, from the process's start: the
// test's CMake says it in this variable; a process started by hand has the
// runner's default.
inline constexpr char kTestSecondsVariable[] = "VORLENTA_TEST_SECONDS";
inline constexpr std::chrono::seconds kDefaultTestBound{600};

// What a wait that gives up leaves before the runner's bound: the time to end
// what the test started, to say why and to end the test.
inline constexpr std::chrono::seconds kGiveUpMargin{30};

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

// This process's start in seconds since the boot: the kernel counts it in
// clock ticks, the 22nd field of /proc/self/stat. The process's name, the
// second field, may hold spaces: the fields count from its end.
inline std::optional<double> StartSinceBoot() {
    std::ifstream stat("/proc/self/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)),
                           std::istreambuf_iterator<char>());
    const auto nameEnd = text.rfind(')');
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (nameEnd == std::string::npos || ticksPerSecond <= 0) return std::nullopt;
    std::istringstream fields(text.substr(nameEnd + 1));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    if (!fields) return std::nullopt;
    return std::strtod(field.c_str(), nullptr) / static_cast<double>(ticksPerSecond);
}

// The boot-time clock read on both sides of the steady one, so the two
// readings belong to one moment: a pair a busy machine tore apart (the
// thread taken off the processor between them) is read again.
struct ClockPair {
    WaitClock::time_point steady;
    std::chrono::duration<double> sinceBoot{};
};

inline std::optional<ClockPair> ReadClockPair() {
    const auto seconds = [](const timespec& t) {
        return std::chrono::duration<double>(static_cast<double>(t.tv_sec) +
                                             static_cast<double>(t.tv_nsec) / 1e9);
    };
    std::optional<ClockPair> best;
    std::chrono::duration<double> bestGap{};
    for (int attempt = 0; attempt < 5; ++attempt) {
        timespec before{};
        timespec after{};
        if (::clock_gettime(CLOCK_BOOTTIME, &before) != 0) return std::nullopt;
        const auto steady = WaitClock::now();
        if (::clock_gettime(CLOCK_BOOTTIME, &after) != 0) return std::nullopt;
        const auto gap = seconds(after) - seconds(before);
        if (!best || gap < bestGap) {
            best = ClockPair{steady, seconds(before) + gap / 2};
            bestGap = gap;
        }
        if (gap < std::chrono::microseconds(100)) break;
    }
    return best;
}

// When this process started, on the steady clock; the boot-time clock runs
// with the monotonic one while the machine is up.
inline WaitClock::time_point ProcessStart() {
    const std::optional<double> started = StartSinceBoot();
    const std::optional<ClockPair> clocks = ReadClockPair();
    if (!clocks) return WaitClock::now();
    if (!started) return clocks->steady;
    const auto running = std::chrono::duration_cast<WaitClock::duration>(
        clocks->sinceBoot - std::chrono::duration<double>(*started));
    return clocks->steady - std::max(WaitClock::duration::zero(), running);
}

// The runner's bound on this process.
inline std::chrono::seconds TestBound() {
    const char* text = std::getenv(kTestSecondsVariable);
    const long long seconds = text == nullptr ? 0 : std::strtoll(text, nullptr, 10);
    return seconds > 0 ? std::chrono::seconds(seconds) : kDefaultTestBound;
}

// When every wait of this process gives up, and why then.
struct GiveUp {
    WaitClock::time_point at;
    std::string why;
};

inline GiveUp WaitsGiveUp() {
    const std::chrono::seconds bound = TestBound();
    GiveUp giveUp{ProcessStart() + bound - kGiveUpMargin,
                  "the test's bound: " + std::to_string(bound.count()) +
                      " s from the process's start, less " + std::to_string(kGiveUpMargin.count()) +
                      " s to say why"};
    if (const auto end = WaitsEnd(); end && *end < giveUp.at)
        giveUp = {*end, "the end of this process's waits, set by the process waiting for it"};
    return giveUp;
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

inline std::string GaveUpText(std::string_view what, WaitClock::time_point start,
                              const GiveUp& giveUp) {
    return "gave up waiting for " + std::string(what) + " after " +
           SecondsText(WaitClock::now() - start) + " (" + giveUp.why + ", " +
           SecondsText(giveUp.at - start) + ")";
}

// Runs the events until `condition` holds. When this process's waits give up
// first (or `bound`, where one is given, passes first) the failure says what
// was waited for and what `seen` tells of the state at that moment.
template <class Condition, class Seen>
::testing::AssertionResult WaitFor(std::string_view what, Condition condition, Seen seen,
                                   std::optional<std::chrono::milliseconds> bound = std::nullopt) {
    const auto start = WaitClock::now();
    GiveUp giveUp = WaitsGiveUp();
    if (bound && start + *bound < giveUp.at) giveUp = {start + *bound, "its bound"};
    while (!condition()) {
        if (WaitClock::now() >= giveUp.at)
            return ::testing::AssertionFailure()
                   << GaveUpText(what, start, giveUp) << "; seen: " << seen();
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
    return WaitFor("the condition", condition, NothingMoreSeen);
}

}  // namespace testsupport
