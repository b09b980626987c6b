#pragma once
// Process-wide state of the card link.

#include <optional>

#include "platform/sync.h"

namespace cardlink {

// Set by the UDP receive when a card's reply is in the buffer; auto-reset,
// created not signalled.
extern platform::AutoResetEvent UdpReplyEvent;

// One card exchange at a time: the transfer thread and every command of the
// window share the frame buffer and the link, so each holds this lock for its
// whole exchange. A command from the window takes it with TryAcquire and
// refuses when a transfer holds it. The lock belongs to no thread: a window
// command asked for from a nested event loop (a message box of a running
// command) is refused like any other, and a lock may end on another thread.
class ExchangeLock {
  public:
    static ExchangeLock Acquire();
    static std::optional<ExchangeLock> TryAcquire();

    ExchangeLock(ExchangeLock&& other) noexcept;
    ExchangeLock& operator=(ExchangeLock&&) = delete;
    ExchangeLock(const ExchangeLock&) = delete;
    ~ExchangeLock();

  private:
    ExchangeLock() = default;
    bool held_ = true;
};

}  // namespace cardlink
