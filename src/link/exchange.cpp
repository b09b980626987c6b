/*
 * Repeats one request over a FrameLink until a reply passes a check. SendUntil drains, sends and
 * reads on each try, and SendUntilReply checks against a reply table. The result keeps the last
 * frame read and why the loop stopped.
 */
#include "link/exchange.h"

namespace cardlink {

ExchangeResult SendUntil(FrameLink& link, const OutgoingFrame& frame, const PollPolicy& policy,
                         int maxSends, const std::function<bool(std::span<const uint8_t>)>& judge,
                         const std::function<bool()>& stopRequested) {
    ExchangeResult result;
    while (result.sends < maxSends) {
        // The stop check is skipped before the first send, so a positive maxSends always sends
        // once.
        if (result.sends > 0 && stopRequested && stopRequested()) break;
        link.Drain();
        if (!link.Send(frame)) {
            result.sendFailed = true;
            break;
        }
        ++result.sends;
        result.reply = link.Receive(policy);
        result.lastReadGotFrame = result.reply.has_value();
        if (result.reply && judge(result.reply->bytes)) {
            result.accepted = true;
            break;
        }
    }
    return result;
}

ExchangeResult SendUntilReply(FrameLink& link, const OutgoingFrame& frame,
                              std::span<const Reply> expected, const PollPolicy& policy,
                              int maxSends, const std::function<bool()>& stopRequested) {
    return SendUntil(
        link, frame, policy, maxSends,
        [expected](std::span<const uint8_t> bytes) { return ReplyMatchesAny(bytes, expected); },
        stopRequested);
}

}  // namespace cardlink
