/*
 * Keeps the process-wide exchange lock as a busy flag under a mutex. A condition variable wakes a
 * waiting Acquire when a holder's destructor clears that flag. The file also defines the UDP reply
 * event.
 */
#include "link/globals.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace cardlink {

platform::AutoResetEvent UdpReplyEvent;

namespace {

struct LinkState {
    std::mutex mutex;
    std::condition_variable released;
    bool busy = false;
};

LinkState& State() {
    static LinkState state;
    return state;
}

}  // namespace

ExchangeLock ExchangeLock::Acquire() {
    LinkState& state = State();
    std::unique_lock lock(state.mutex);
    // Blocks until no holder remains; TryAcquire returns none instead of waiting.
    state.released.wait(lock, [&] { return !state.busy; });
    state.busy = true;
    return ExchangeLock();
}

std::optional<ExchangeLock> ExchangeLock::TryAcquire() {
    LinkState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.busy) return std::nullopt;
    state.busy = true;
    return ExchangeLock();
}

ExchangeLock::ExchangeLock(ExchangeLock&& other) noexcept
    : held_(std::exchange(other.held_, false)) {}

ExchangeLock::~ExchangeLock() {
    if (!held_) return;
    LinkState& state = State();
    {
        std::lock_guard lock(state.mutex);
        state.busy = false;
    }
    state.released.notify_one();
}

}  // namespace cardlink
