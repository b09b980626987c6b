#pragma once
// One request and its reply, tried a number of times: the step every card
// exchange is made of.

#include <functional>
#include <optional>
#include <span>

#include "link/frame_link.h"
#include "link/reply_table.h"

namespace cardlink {

struct ExchangeResult {
    bool accepted = false;    // a reply with one of the expected texts came
    bool sendFailed = false;  // a send did not go out; nothing more was sent
    bool lastReadGotFrame = false;
    int sends = 0;
    std::optional<ReceivedFrame> reply;  // the last frame read
};

// Drains, sends and reads under the policy, up to maxSends times, until a
// reply matches `judge`. stopRequested (when given) is asked between tries.
ExchangeResult SendUntil(FrameLink& link, const OutgoingFrame& frame, const PollPolicy& policy,
                         int maxSends, const std::function<bool(std::span<const uint8_t>)>& judge,
                         const std::function<bool()>& stopRequested = {});

// The same with the replies of the table.
ExchangeResult SendUntilReply(FrameLink& link, const OutgoingFrame& frame,
                              std::span<const Reply> expected, const PollPolicy& policy,
                              int maxSends, const std::function<bool()>& stopRequested = {});

}  // namespace cardlink
