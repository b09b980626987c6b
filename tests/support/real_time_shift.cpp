// The program's own clock_gettime stands before the C library's, for every
// caller in the process, the C++ library's clocks included: it asks the
// library's and shifts the real-time clocks' readings by the test's shift.
#include "real_time_shift.h"

#include <dlfcn.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<long long> shiftNs{0};

using ClockGetTime = int (*)(clockid_t, timespec*);

ClockGetTime LibraryClockGetTime() {
    static const auto library = reinterpret_cast<ClockGetTime>(::dlsym(RTLD_NEXT, "clock_gettime"));
    return library;
}

bool IsRealTime(clockid_t clock) {
    return clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE;
}

}  // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* time) {
    const ClockGetTime library = LibraryClockGetTime();
    const int got = library != nullptr
                        ? library(clock, time)
                        : static_cast<int>(::syscall(SYS_clock_gettime, clock, time));
    const long long shift = shiftNs.load(std::memory_order_relaxed);
    if (got != 0 || shift == 0 || !IsRealTime(clock)) return got;
    constexpr long long kSecond = 1'000'000'000;
    long long nanoseconds = time->tv_nsec + shift % kSecond;
    time_t seconds = time->tv_sec + static_cast<time_t>(shift / kSecond);
    if (nanoseconds < 0) {
        nanoseconds += kSecond;
        --seconds;
    } else if (nanoseconds >= kSecond) {
        nanoseconds -= kSecond;
        ++seconds;
    }
    time->tv_sec = seconds;
    time->tv_nsec = static_cast<long>(nanoseconds);
    return got;
}

namespace testsupport {

void SetRealTimeShift(std::chrono::nanoseconds shift) {
    shiftNs.store(shift.count(), std::memory_order_relaxed);
}

std::chrono::nanoseconds RealTimeShift() {
    return std::chrono::nanoseconds(shiftNs.load(std::memory_order_relaxed));
}

}  // namespace testsupport
