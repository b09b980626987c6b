#pragma once
// Thread coordination of the sender, the frame encoder and the pacing thread:
// an auto-reset event and a lock with many readers or one writer.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <shared_mutex>

namespace platform {

// Signalled by Set; one Wait consumes the signal and resets it. A Set with no
// one waiting stays until the next Wait.
class AutoResetEvent {
  public:
    AutoResetEvent() = default;
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    void Set();
    void Reset();
    // True when the event was signalled within the time-out (and is reset
    // now), false on time-out.
    bool Wait(std::chrono::milliseconds timeout);
    // Waits with no time-out.
    void Wait();

  private:
    std::mutex mutex_;
    std::condition_variable signalled_;
    bool set_ = false;
};

// Many readers or one writer. Usable with std::shared_lock and
// std::unique_lock as well as through the Begin/End pairs.
class MultiReadExclusiveWriteLock {
  public:
    void BeginRead() { mutex_.lock_shared(); }
    void EndRead() { mutex_.unlock_shared(); }
    void BeginWrite() { mutex_.lock(); }
    void EndWrite() { mutex_.unlock(); }
    bool TryBeginWrite(std::chrono::milliseconds timeout) { return mutex_.try_lock_for(timeout); }
    bool TryBeginRead(std::chrono::milliseconds timeout) {
        return mutex_.try_lock_shared_for(timeout);
    }

    void lock() { BeginWrite(); }
    void unlock() { EndWrite(); }
    bool try_lock() { return mutex_.try_lock(); }
    void lock_shared() { BeginRead(); }
    void unlock_shared() { EndRead(); }
    bool try_lock_shared() { return mutex_.try_lock_shared(); }

  private:
    std::shared_timed_mutex mutex_;
};

}  // namespace platform
