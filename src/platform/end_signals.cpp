#include "platform/end_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/files/file_messages.h"

namespace platform {

namespace {

constexpr std::array<int, 3> kEndSignals = {SIGTERM, SIGHUP, SIGINT};

// A signal handler reaches nothing but what lives for the whole process: the
// pipe end it wakes the loop through, and the first signal it took. Both are
// lock-free atomics, safe to use in a handler.
std::atomic<int> wakeFd{-1};
std::atomic<int> firstSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Ends the process by `signal`'s own action; safe in a handler.
void EndAtOnce(int signal) {
    struct sigaction own {};
    own.sa_handler = SIG_DFL;
    sigemptyset(&own.sa_mask);
    ::sigaction(signal, &own, nullptr);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
    ::raise(signal);
}

extern "C" void TakeEndSignal(int signal) {
    int none = 0;
    if (!firstSignal.compare_exchange_strong(none, signal)) {
        // Raised here, it arrives as the handler returns.
        EndAtOnce(signal);
        return;
    }
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(wakeFd.load(), &byte, 1);
    errno = saved;
}

bool Ignored(int signal) {
    struct sigaction now {};
    return ::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

}  // namespace

EndSignals::PipeEnds EndSignals::MakePipe() {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return {-1, -1, errno};
    return {ends[0], ends[1], 0};
}

EndSignals::EndSignals() : EndSignals(MakePipe()) {}

EndSignals::EndSignals(PipeEnds pipe) : read_(pipe.read), write_(pipe.write) {
    if (pipe.error != 0) {
        notTaken_ = "无法接收结束程序的信号：" + ErrnoReason(pipe.error);
        return;
    }
    int none = -1;
    if (!wakeFd.compare_exchange_strong(none, write_.get())) {
        notTaken_ = "无法接收结束程序的信号：已有接收者";
        return;
    }
    firstSignal = 0;
    installed_ = true;
    notifier_ = std::make_unique<QSocketNotifier>(read_.get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { Drain(); });
    struct sigaction take {};
    take.sa_handler = TakeEndSignal;
    sigemptyset(&take.sa_mask);
    for (const int signal : kEndSignals) sigaddset(&take.sa_mask, signal);
    take.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kEndSignals.size(); ++i)
        ::sigaction(kEndSignals[i], Ignored(kEndSignals[i]) ? nullptr : &take, &earlier_[i]);
}

EndSignals::~EndSignals() {
    if (!installed_) return;
    for (size_t i = 0; i < kEndSignals.size(); ++i)
        ::sigaction(kEndSignals[i], &earlier_[i], nullptr);
    wakeFd = -1;
}

void EndSignals::OnSignal(std::function<void(int)> end) {
    end_ = std::move(end);
}

int EndSignals::Taken() const {
    return installed_ ? firstSignal.load() : 0;
}

void EndSignals::EndTakenNow() {
    if (installed_) Drain();
}

void EndSignals::Drain() {
    char bytes[16];
    while (::read(read_.get(), bytes, sizeof bytes) > 0) {
    }
    const int signal = firstSignal.load();
    if (signal == 0 || handled_) return;
    handled_ = true;
    if (!end_) EndAtOnce(signal);
    // A copy: the end may drop this object's hook.
    const std::function<void(int)> end = end_;
    end(signal);
}

void EndSignals::EndAsSignalled() const {
    const int signal = Taken();
    if (signal == 0) return;
    std::fflush(nullptr);
    EndAtOnce(signal);
    std::_Exit(128 + signal);  // only should the signal's action not end it
}

}  // namespace platform
