// The watchdog of unit_watchdog.h: a thread that looks at the process's CPU
// clock a few times a second while an input runs, and aborts the input's
// thread with a message once the input has taken more than its bound.
#include "unit_watchdog.h"

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#ifndef VORLENTA_FUZZ_UNIT_SECONDS_DEFAULT
#error "the build gives the default bound"
#endif

extern "C" int __real_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzzwatch {

namespace {

constexpr const char* kVariable = "VORLENTA_FUZZ_UNIT_SECONDS";
// How often the watchdog looks: the bound is seconds, so a slow input
// is stopped within a small part of it.
constexpr auto kLookEvery = std::chrono::milliseconds(200);

int64_t CpuNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The bound in seconds, 0 for none. A value that is no number of seconds
// stops the target at once rather than fuzz without the bound it asked for.
double BoundSeconds() {
    const char* text = std::getenv(kVariable);
    if (text == nullptr || *text == '\0') return VORLENTA_FUZZ_UNIT_SECONDS_DEFAULT;
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    if (*end != '\0' || !(seconds >= 0)) {
        std::fprintf(stderr, "%s=%s is not a number of seconds\n", kVariable, text);
        std::abort();
    }
    return seconds;
}

class Watchdog {
  public:
    explicit Watchdog(double seconds)
        : bound_(static_cast<int64_t>(seconds * 1e9)), thread_([this] { Watch(); }) {}
    ~Watchdog() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Called on the thread that runs the input.
    void Start() {
        runner_.store(::pthread_self());
        started_.store(CpuNanoseconds());
        ++input_;
    }
    void End() { started_.store(kIdle); }
    void SetName(std::string name) {
        const std::lock_guard lock(mutex_);
        name_ = std::move(name);
    }

  private:
    static constexpr int64_t kIdle = -1;

    void Watch() {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, kLookEvery, [this] { return stop_; })) {
            const uint64_t input = input_.load();
            const int64_t started = started_.load();
            const int64_t taken = CpuNanoseconds() - started;
            // Still the same input: one that ended meanwhile is not judged.
            if (started == kIdle || input != input_.load() || taken <= bound_) continue;
            std::fprintf(stderr,
                         "slow input%s%s: %.1f s of CPU time, more than the %.1f s %s allows "
                         "(0 turns the bound off)\n",
                         name_.empty() ? "" : " ", name_.c_str(), static_cast<double>(taken) / 1e9,
                         static_cast<double>(bound_) / 1e9, kVariable);
            // Stopped on its own thread, in the middle of the input, as a
            // broken property stops it: libFuzzer then keeps that very input.
            ::pthread_kill(runner_.load(), SIGABRT);
            return;
        }
    }

    const int64_t bound_;
    std::atomic<pthread_t> runner_{};
    std::atomic<int64_t> started_{kIdle};
    std::atomic<uint64_t> input_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::string name_;
    std::thread thread_;  // last: starts once the rest is made
};

// Made at the first input, so a target that never runs one starts no thread.
Watchdog* TheWatchdog() {
    static const double seconds = BoundSeconds();
    if (seconds == 0) return nullptr;
    static Watchdog watchdog(seconds);
    return &watchdog;
}

}  // namespace

void SetInputName(std::string name) {
    if (Watchdog* watchdog = TheWatchdog()) watchdog->SetName(std::move(name));
}

}  // namespace fuzzwatch

// What the fuzzer and the corpus replay call in place of the target's own
// LLVMFuzzerTestOneInput (linked with --wrap=LLVMFuzzerTestOneInput).
extern "C" int __wrap_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzwatch::Watchdog* watchdog = fuzzwatch::TheWatchdog();
    if (watchdog == nullptr) return __real_LLVMFuzzerTestOneInput(data, size);
    watchdog->Start();
    const int answer = __real_LLVMFuzzerTestOneInput(data, size);
    watchdog->End();
    return answer;
}
