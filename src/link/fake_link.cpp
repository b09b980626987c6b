/*
 * Simulates a card link in memory. Send hands each valid frame to the responder, which queues
 * replies through Deliver, and each reply is tagged with the read count at which it becomes
 * readable. ReadOne advances that count and filters senders, Receive polls it while moving the
 * clock, and Drain drops only frames already readable.
 */
#include "link/fake_link.h"

#include <algorithm>

namespace cardlink {

FakeLink::FakeLink(MacAddress localMac) : localMac_(localMac) {
    SetClock(ownClock_);
}

void FakeLink::Deliver(std::vector<uint8_t> frame, const MacAddress& from, int afterReads) {
    Peer peer;
    peer.mac = from;
    // With reads at 5 and afterReads 0, readableAt is 5; ReadOne raises reads to 6 before
    // checking, so the next read returns it.
    const long readableAt = counters_.reads + afterReads;
    // Kept in order of arrival time, so a late frame does not hold back the
    // frames that arrive before it.
    const auto at = std::upper_bound(
        inbound_.begin(), inbound_.end(), readableAt,
        [](long when, const Waiting& waiting) { return when < waiting.readableAtRead; });
    inbound_.insert(at, Waiting{{std::move(frame), peer}, readableAt});
}

bool FakeLink::Send(const OutgoingFrame& frame) {
    if (!frame.Valid()) return false;
    if (failSends_ > 0) {
        --failSends_;
        return false;
    }
    ++counters_.sends;
    const auto raw = frame.Raw();
    if (keepSent_) sent_.emplace_back(raw.begin(), raw.end());
    if (responder_) responder_(raw, *this);
    return true;
}

std::optional<ReceivedFrame> FakeLink::ReadOne() {
    ++counters_.reads;
    // Unexpected senders are counted and skipped within the same read, so that read can still
    // return a later frame.
    while (!inbound_.empty() && inbound_.front().readableAtRead < counters_.reads) {
        ReceivedFrame frame = std::move(inbound_.front().frame);
        inbound_.pop_front();
        const bool expected =
            card_ || addressedOnly_ ? FromExpectedSender(frame, card_, localMac_) : true;
        if (!expected) {
            ++counters_.foreignDropped;
            continue;
        }
        return frame;
    }
    return std::nullopt;
}

std::optional<ReceivedFrame> FakeLink::Receive(const PollPolicy& policy) {
    // The polled read of RunPolledRead, which may end early when idle.
    for (int count = 1;; ++count) {
        auto frame = ReadOne();
        if (!frame && policy.readWait.count() > 0) Clock().Sleep(policy.readWait);
        // count starts at 1, so an empty read ends after polls + 1 reads and polls pauses.
        if (frame || count > policy.polls) return frame;
        if (skipIdle_ && inbound_.empty()) {
            // Every poll left (a pause and a read) finds nothing.
            const int left = policy.polls - count + 1;
            counters_.pauses += left;
            counters_.reads += left;
            Clock().Sleep(left * (policy.pause + policy.readWait));
            return std::nullopt;
        }
        ++counters_.pauses;
        Clock().Sleep(policy.pause);
    }
}

int FakeLink::Drain() {
    int count = 0;
    // Uses <= where ReadOne uses < after its increment: both mean the frames the next read could
    // return.
    while (!inbound_.empty() && inbound_.front().readableAtRead <= counters_.reads) {
        inbound_.pop_front();
        ++count;
    }
    counters_.drained += count;
    return count;
}

}  // namespace cardlink
