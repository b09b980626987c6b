#pragma once
// Which sends to a card may still be answered. Card replies carry no request
// number: a reply that comes after its wait ran out, or a copy of a reply the
// network repeated, looks exactly like the answer to the next request. The
// ledger keeps every send that no reply has been accounted to yet, for as long
// as a reply to it may still come (`lateLimit`; a later reply is taken as lost).
//
// Accounting: each reply is put on the oldest open send of its kind. That is
// the accounting that keeps the most recent sends open, so it credits a
// request only when no earlier send could have caused the reply: a request is
// answered for sure once a reply is accounted to one of its own sends.
//
// A reply that no open send explains proves that replies come more often than
// requests went out (the network repeats them, or they answer a send older
// than the limit): from then on counting proves nothing, and the ledger counts
// such replies so a transfer can tell.
//
// The ledger of a card outlives a transfer, so the late replies of one
// transfer are accounted to it in the next.

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace cardlink {

// A reply later than this after its send is taken as lost.
inline constexpr std::chrono::milliseconds kLateReplyLimit{30000};

// Requests whose replies look alike share a kind; a request is one of them
// (a block by its number).
struct RequestKey {
    int kind = 0;
    long request = 0;
    friend bool operator==(const RequestKey&, const RequestKey&) = default;
};

class ReplyLedger {
  public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    explicit ReplyLedger(std::chrono::milliseconds lateLimit = kLateReplyLimit)
        : lateLimit_(lateLimit) {}

    std::chrono::milliseconds LateLimit() const { return lateLimit_; }
    // A number for the next transfer to this card, so its requests are never
    // taken for an earlier transfer's (1, 2, ...).
    long NextSerial();

    void Sent(const RequestKey& key, TimePoint at);
    // A reply of `kind` came at `at`: accounted to the oldest open send of
    // the kind, whose key is returned; none when no open send explains it.
    std::optional<RequestKey> Account(int kind, TimePoint at);
    // Open sends of key's kind other than key's own: replies that may still
    // come before key's own.
    size_t OpenOthers(const RequestKey& key, TimePoint at);
    // Open sends of every kind.
    size_t Open(TimePoint at);
    // Replies of `kind` that no open send explained, since the ledger began.
    size_t Unexplained(int kind) const;

  private:
    struct Entry {
        RequestKey key;
        TimePoint sent;
    };
    void Expire(TimePoint at);

    mutable std::mutex mutex_;
    std::chrono::milliseconds lateLimit_;
    std::deque<Entry> open_;  // oldest first
    std::map<int, size_t> unexplained_;
    long serial_ = 0;
};

// The ledger of one card (its address or MAC in text), shared by every
// transfer of this process that talks to it.
std::shared_ptr<ReplyLedger> CardReplyLedger(const std::string& card);

}  // namespace cardlink
