// The UDP link's reads on loopback: datagrams of any length, empty ones
// included, from the card's address and port and from strangers (another
// port of the card's address, the card's port on another address), then
// reads with and without a wait, polled or not, on a stepped clock. Properties:
// a read returns only the card's datagrams, each whole behind 42 zero bytes,
// in the order sent, never an empty one, never a stranger's; a read that
// returns nothing has waited its whole time on the clock; no more datagrams
// are counted as dropped than strangers sent.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "fuzz_check.h"
#include "link/udp_link.h"
#include "loopback_socket.h"
#include "platform/wait_clock.h"
#include "scripted_card.h"

namespace {

using fuzzcheck::Check;
using fuzzcheck::LoopbackSocket;
using namespace cardlink;

// The link and its peers, made once for the whole run.
struct Loopback {
    std::unique_ptr<UdpLink> link = UdpLink::Open({"127.0.0.1", 0});
    LoopbackSocket card{"127.0.0.1", 0};
    LoopbackSocket otherPort{"127.0.0.1", 0};
    // The card's port on another loopback address.
    LoopbackSocket otherAddress{"127.0.0.2", card.Port()};
    platform::SteppedClock clock;
    Loopback() {
        Check(link != nullptr && card.Bound() && otherPort.Bound());
        link->SetCard({"127.0.0.1", card.Port()});
        link->SetClock(clock);
    }
};

Loopback& Peers() {
    static Loopback peers;
    return peers;
}

const LoopbackSocket& SenderOf(uint8_t which) {
    Loopback& p = Peers();
    switch (which % 4) {
        case 1:
            return p.otherPort;
        case 2:
            return p.otherAddress.Bound() ? p.otherAddress : p.otherPort;
        default:
            return p.card;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzcheck::RequireLoopback("fuzz_udp_read");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Loopback& peers = Peers();
    UdpLink& link = *peers.link;
    scriptedcard::Script script(data, size);
    // What the card sent and the link has not read yet, oldest first.
    std::deque<std::vector<uint8_t>> fromCard;
    size_t strangers = 0;
    const long droppedBefore = link.Counters().foreignDropped;
    size_t sentBytes = 0;
    for (int step = 0; step < 64 && !script.Empty(); ++step) {
        const uint8_t op = script.Byte();
        if (op & 1) {  // a datagram
            const LoopbackSocket& sender = SenderOf(op >> 1);
            std::vector<uint8_t> bytes(op & 0x80 ? 1032 + script.Byte() : script.Byte() % 64);
            script.Fill(bytes);
            if (sentBytes + bytes.size() > 60000) continue;  // within the socket's buffer
            sentBytes += bytes.size();
            sender.SendTo(link.LocalPort(), bytes);
            if (&sender == &peers.card) {
                if (!bytes.empty()) fromCard.push_back(bytes);
            } else {
                ++strangers;
            }
            continue;
        }
        // A read: polled or timed, or at once.
        const uint8_t kind = script.Byte();
        const PollPolicy policy = kind % 3 == 0 ? PollPolicy{}
                                  : kind % 3 == 1
                                      ? PollPolicy::Polled(kind % 7)
                                      : PollPolicy::Timed(std::chrono::milliseconds(1 + kind % 50));
        const auto before = peers.clock.Now();
        const auto frame = link.Receive(policy);
        if (!frame) {
            // A timed read that got nothing waited its whole time, strangers
            // or not (a datagram ends a polled read's pause early, by design).
            if (policy.polls == 0) Check(peers.clock.Now() - before >= policy.readWait);
            continue;
        }
        Check(!fromCard.empty());
        Check(frame->from.address == "127.0.0.1" && frame->from.port == peers.card.Port());
        Check(frame->bytes.size() == kUdpOffset + fromCard.front().size());
        Check(std::all_of(frame->bytes.begin(), frame->bytes.begin() + kUdpOffset,
                          [](uint8_t b) { return b == 0; }));
        Check(std::equal(fromCard.front().begin(), fromCard.front().end(),
                         frame->bytes.begin() + kUdpOffset));
        fromCard.pop_front();
    }
    // The rest: every datagram of the card comes, in order, and nothing else.
    while (!fromCard.empty()) {
        const auto frame = link.Receive(PollPolicy{});
        if (!frame) {
            // Loopback delivers at once but may hand the datagram over a
            // moment later on a busy machine: wait for it in real time.
            Check(link.WaitReadable(std::chrono::seconds(10)));
            continue;
        }
        Check(frame->bytes.size() == kUdpOffset + fromCard.front().size());
        Check(std::equal(fromCard.front().begin(), fromCard.front().end(),
                         frame->bytes.begin() + kUdpOffset));
        fromCard.pop_front();
    }
    const long dropped = link.Counters().foreignDropped - droppedBefore;
    Check(dropped <= static_cast<long>(strangers));
    link.Drain();
    return 0;
}
