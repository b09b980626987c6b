#pragma once
// How long an exchange waits for a reply, as a value: a polled read makes at
// most polls + 1 reads with a pause after each but the last, and each read
// waits up to readWait for a frame. Links run the loop below with their own
// read and pause, so tests count reads and pauses instead of waiting.

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

namespace cardlink {

struct PollPolicy {
    int polls = 0;
    // 0 gives up the time slice twice instead of sleeping.
    std::chrono::microseconds pause{0};
    std::chrono::milliseconds readWait{0};

    // N reads with a pause (1 ms unless given) after each, reads returning at once.
    static PollPolicy Polled(int n,
                             std::chrono::microseconds pause = std::chrono::milliseconds(1)) {
        return {n, pause, std::chrono::milliseconds(0)};
    }
    // N reads with two yields between them: for replies that come in microseconds.
    static PollPolicy Spin(int n) { return {n, std::chrono::microseconds(0), {}}; }
    // One read that waits up to the given time.
    static PollPolicy Timed(std::chrono::milliseconds wait) {
        return {0, std::chrono::microseconds(0), wait};
    }

    friend bool operator==(const PollPolicy&, const PollPolicy&) = default;
};

// read(wait) returns an optional frame; pause() waits one pause. A frame ends
// the read at once (the pause after it would only delay the exchange).
template <typename Read, typename Pause>
auto RunPolledRead(const PollPolicy& policy, Read&& read, Pause&& pause)
    -> decltype(read(policy.readWait)) {
    for (int count = 1;; ++count) {
        auto frame = read(policy.readWait);
        if (frame || count > policy.polls) return frame;
        pause();
    }
}

// The whole milliseconds left until deadline, rounded up; 0 once it passed. A
// read that drops a frame from another sender waits on for what is left, so a
// stray frame never cuts the wait for the card's own reply short.
inline std::chrono::milliseconds TimeLeft(std::chrono::steady_clock::time_point deadline,
                                          std::chrono::steady_clock::time_point now) {
    const auto left = deadline - now;
    if (left <= std::chrono::steady_clock::duration::zero()) return std::chrono::milliseconds(0);
    return std::chrono::ceil<std::chrono::milliseconds>(left);
}

// One pause: a zero pause gives up the time slice twice; any other waits up to
// the pause in whole milliseconds through wait(ms), which a frame may end early.
template <typename Wait>
void RunPause(std::chrono::microseconds pause, Wait&& wait) {
    if (pause.count() == 0) {
        std::this_thread::yield();
        std::this_thread::yield();
        return;
    }
    wait(std::chrono::milliseconds((pause.count() + 999) / 1000));
}

}  // namespace cardlink
