#pragma once
// The real-time clock as the test program sees it, set back or forward by a
// test as a user or a time service sets the system's: every reading of the
// real-time clock in the program (std::chrono::system_clock included) is
// shifted, while the clocks that only move forward are not. Linked into the
// test programs whose cases need it (real_time_shift.cpp); the shift is none
// until a case sets one, and a ScopedRealTimeShift takes it back.

#include <chrono>

namespace testsupport {

void SetRealTimeShift(std::chrono::nanoseconds shift);
std::chrono::nanoseconds RealTimeShift();

class ScopedRealTimeShift {
  public:
    ScopedRealTimeShift() = default;
    ~ScopedRealTimeShift() { SetRealTimeShift(std::chrono::nanoseconds(0)); }
    ScopedRealTimeShift(const ScopedRealTimeShift&) = delete;
    ScopedRealTimeShift& operator=(const ScopedRealTimeShift&) = delete;

    void Set(std::chrono::nanoseconds shift) { SetRealTimeShift(shift); }
};

}  // namespace testsupport
