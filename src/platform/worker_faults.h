#pragma once
// Seams for tests, one for each worker thread of the program: when set, it
// runs on its thread at the start of a piece of that thread's work, so a test
// that installs one which throws sees the thread end its work with a said
// failure. A test sets one before the work starts (or before the thread is
// woken for it) and puts it back once the work has ended. The program sets
// none: each is empty, and an empty one costs a test of the slot.

#include <functional>

namespace platform {

struct WorkerFaults {
    std::function<void()> transfer;     // the transfer thread, before it connects
    std::function<void()> cardCommand;  // a card command's worker, before its job
    std::function<void()> pacing;       // the pacing thread, before each frame
    std::function<void()> serial;       // the serial package layer, at each of its passes
    std::function<void()> serialPort;   // the serial port's thread, at each of its events
};

WorkerFaults& WorkerFaultSeams();

// Runs the seam, if one is set.
inline void RunWorkerFault(const std::function<void()>& seam) {
    if (seam) seam();
}

}  // namespace platform
