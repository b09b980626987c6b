/*
 * Implements an event as a flag guarded by a mutex and woken through a condition variable. Each
 * successful wait clears the flag under the lock.
 */
#include "platform/sync.h"

namespace platform {

void AutoResetEvent::Set() {
    {
        const std::lock_guard lock(mutex_);
        set_ = true;
    }
    signalled_.notify_one();
}

void AutoResetEvent::Reset() {
    const std::lock_guard lock(mutex_);
    set_ = false;
}

bool AutoResetEvent::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The predicate re-checks set_, so a spurious wakeup is not taken as a signal.
    if (!signalled_.wait_for(lock, timeout, [this] { return set_; })) return false;
    set_ = false;
    return true;
}

void AutoResetEvent::Wait() {
    std::unique_lock lock(mutex_);
    signalled_.wait(lock, [this] { return set_; });
    set_ = false;
}

}  // namespace platform
