#pragma once
// An in-memory link for tests: sends go to a responder (a simulated card),
// which queues replies, each visible after a number of further reads. Pauses
// are counted, never slept: they, and a timed read that finds nothing, move
// the link's stepped clock on instead.

#include <deque>
#include <functional>
#include <optional>

#include "link/frame_link.h"

namespace cardlink {

class FakeLink : public FrameLink {
  public:
    using Responder = std::function<void(std::span<const uint8_t> raw, FakeLink& link)>;

    explicit FakeLink(MacAddress localMac = {0x02, 0, 0, 0, 0, 0x01});
    FakeLink(const FakeLink&) = delete;
    FakeLink& operator=(const FakeLink&) = delete;

    // The clock the link starts with (another may be set).
    platform::SteppedClock& OwnClock() { return ownClock_; }

    void SetResponder(Responder responder) { responder_ = std::move(responder); }
    // Replies are accepted only from this card; none = from any card (a
    // broadcast exchange).
    void ExpectCard(std::optional<MacAddress> card) { card_ = card; }
    // With no card named, take only frames addressed to this link's MAC, as
    // the raw link does after a broadcast (off by default for plain tests).
    void AcceptOnlyAddressedToMe(bool on) { addressedOnly_ = on; }
    // Whether Sent() keeps every frame (on by default; off for long runs).
    void KeepSent(bool keep) { keepSent_ = keep; }
    // Makes the next sends fail.
    void FailSends(int count) { failSends_ = count; }
    // With nothing queued, no frame can come until the next send (the
    // responder answers sends only): the rest of a read's polls are then
    // counted and waited at once instead of one by one (off by default; on for
    // long runs whose reads would spin through tens of thousands of polls).
    void SkipIdlePolls(bool on) { skipIdle_ = on; }

    // Queues a frame from `from`, readable once `afterReads` more reads were made.
    void Deliver(std::vector<uint8_t> frame, const MacAddress& from, int afterReads = 0);

    bool Send(const OutgoingFrame& frame) override;
    std::optional<ReceivedFrame> Receive(const PollPolicy& policy) override;
    int Drain() override;
    MacAddress LocalMac() const override { return localMac_; }
    const LinkCounters& Counters() const override { return counters_; }

    // Every raw frame sent, in order.
    const std::vector<std::vector<uint8_t>>& Sent() const { return sent_; }
    size_t Pending() const { return inbound_.size(); }

  private:
    struct Waiting {
        ReceivedFrame frame;
        long readableAtRead;
    };
    std::optional<ReceivedFrame> ReadOne();

    platform::SteppedClock ownClock_;
    MacAddress localMac_;
    std::optional<MacAddress> card_;
    Responder responder_;
    std::deque<Waiting> inbound_;
    std::vector<std::vector<uint8_t>> sent_;
    LinkCounters counters_;
    int failSends_ = 0;
    bool keepSent_ = true;
    bool addressedOnly_ = false;
    bool skipIdle_ = false;
};

}  // namespace cardlink
