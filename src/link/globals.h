#pragma once
// Process-wide state of the card link.

#include <mutex>
#include <optional>

namespace cardlink {

// One card exchange at a time: the transfer thread and every command of the
// window share the frame buffer and the link, so each holds this lock for its
// whole exchange. A command from the window takes it with TryAcquire and
// refuses when a transfer holds it.
class ExchangeLock {
  public:
    static ExchangeLock Acquire();
    static std::optional<ExchangeLock> TryAcquire();

  private:
    explicit ExchangeLock(std::unique_lock<std::mutex> lock) : lock_(std::move(lock)) {}
    std::unique_lock<std::mutex> lock_;
};

}  // namespace cardlink
