#pragma once
// A link to one controller card. Every exchange is written once against this
// interface; raw Ethernet, UDP and an in-memory fake implement it.
//
// Replies are taken only from the card asked (its MAC on raw Ethernet, its
// address and port over UDP); other frames are dropped while reading.
// Exchanges drain or read pending frames before each send, so a late reply to
// an earlier try is never taken for the answer to the next one.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/command_frame.h"
#include "link/mac_address.h"
#include "link/poll_policy.h"
#include "platform/wait_clock.h"

namespace cardlink {

// Where a received frame came from.
struct Peer {
    MacAddress mac{};     // raw Ethernet
    std::string address;  // UDP
    uint16_t port = 0;

    friend bool operator==(const Peer&, const Peer&) = default;
};

// A received frame in frame coordinates: byte 44 is the reply text. A UDP
// datagram is placed at byte 42 behind 42 zero bytes.
struct ReceivedFrame {
    std::vector<uint8_t> bytes;
    Peer from;
};

// Counters that tests read instead of timing the link.
struct LinkCounters {
    long sends = 0;
    long reads = 0;
    long pauses = 0;
    long drained = 0;
    long foreignDropped = 0;
    long quickReplies = 0;  // datagrams read while polling a quick card
};

// Whether a raw frame is a reply: from the card asked, or, after a broadcast
// (no card named), from any card but addressed to this adapter, so another
// computer's broadcast is never taken for a card's answer.
bool FromExpectedSender(const ReceivedFrame& frame, const std::optional<MacAddress>& card,
                        const MacAddress& localMac);

class FrameLink {
  public:
    virtual ~FrameLink() = default;

    // false when the frame did not go out.
    virtual bool Send(const OutgoingFrame& frame) = 0;
    // The next frame from the card under the policy, or none.
    virtual std::optional<ReceivedFrame> Receive(const PollPolicy& policy) = 0;
    // Drops every frame waiting now; returns how many.
    virtual int Drain() = 0;
    // MAC of the local adapter (zero for links without one).
    virtual MacAddress LocalMac() const = 0;

    virtual const LinkCounters& Counters() const = 0;

    // The clock behind the link's pauses and read deadlines, and behind the
    // waits of the exchanges run over it: the real one unless another is given.
    void SetClock(platform::WaitClock& clock) { clock_ = &clock; }
    platform::WaitClock& Clock() const { return *clock_; }

  private:
    platform::WaitClock* clock_ = &platform::RealWaitClock();
};

}  // namespace cardlink
