#pragma once
// Which sends of a transfer may still be answered. Card replies carry no
// request number, and a reply that comes after its wait ran out looks exactly
// like the answer to the next request. The ledger remembers every send that
// has not been accounted for; a reply is taken as the answer to a request
// only when no earlier send whose reply looks the same can still be answering.
//
// Rules (each send is answered at most once, and never later than
// `lateLimit` after it went out; a later reply is taken as lost):
//  - a matching reply is first accounted to the oldest earlier send of its
//    kind that can still answer; only when none is left does it answer the
//    request waited for. Earliest-first is the accounting that explains the
//    most replies by earlier sends, so a reply is never credited to a request
//    while earlier sends could explain it.
//  - a reply that arrives while the request has not been sent yet answers
//    nothing.
// Callers settle before a request's first send (read until no earlier send of
// the kind can still answer), so in practice every reply read while waiting
// is the request's own.

#include <chrono>
#include <deque>

namespace cardlink {

// A reply later than this after its send is taken as lost.
inline constexpr std::chrono::milliseconds kLateReplyLimit{5000};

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

    explicit ReplyLedger(std::chrono::milliseconds lateLimit = kLateReplyLimit)
        : lateLimit_(lateLimit) {}

    void Sent(const RequestKey& key, Clock::time_point at = Clock::now());
    // A reply that looks like an answer to `key` came at `at`: true when it
    // can only be the answer to one of key's own sends.
    bool Answers(const RequestKey& key, Clock::time_point at = Clock::now());
    // Whether a send of key's kind, other than key's own, can still answer.
    bool Unsettled(const RequestKey& key, Clock::time_point at = Clock::now());
    // Sends not yet accounted for (any kind) that can still answer.
    size_t Outstanding(Clock::time_point at = Clock::now());

  private:
    struct Entry {
        RequestKey key;
        Clock::time_point sent;
    };
    void Expire(Clock::time_point at);

    std::chrono::milliseconds lateLimit_;
    std::deque<Entry> entries_;  // oldest first
};

}  // namespace cardlink
