/*
 * Puts a CardSimulator on a network interface: the constructor opens a packet socket for the
 * card's EtherType, binds it to the named interface in promiscuous mode and starts a thread
 * running Serve. Serve keeps one due-ordered queue holding both incoming requests and outgoing
 * answers. It releases each entry when its time comes, feeding requests to the card and sending
 * answers with SendAnswer, while the Wire settings delay, drop, hold back or repeat frames. Any
 * setup failure leaves a message in error_, fd_ at -1 and no thread, and the destructor stops the
 * thread before it closes the socket.
 */
#include "cardsim/raw_card_server.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

namespace cardsim {

namespace {
// Used twice in the constructor: as the socket's protocol, so only frames of this EtherType
// arrive, and as the bound protocol.
constexpr uint16_t kCardEtherType = 0x55AA;
}

RawCardServer::RawCardServer(CardSimulator& card, const std::string& interfaceName, Wire wire)
    : card_(card), wire_(std::move(wire)) {
    ifindex_ = static_cast<int>(if_nametoindex(interfaceName.c_str()));
    // if_nametoindex gives 0 for a name it does not know, so that value means no such interface.
    if (ifindex_ == 0) {
        error_ = "no interface " + interfaceName;
        return;
    }
    fd_ = socket(AF_PACKET, SOCK_RAW, htons(kCardEtherType));
    if (fd_ < 0) {
        error_ = std::string("packet socket: ") + std::strerror(errno);
        return;
    }
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(kCardEtherType);
    address.sll_ifindex = ifindex_;
    packet_mreq promiscuous{};
    promiscuous.mr_ifindex = ifindex_;
    promiscuous.mr_type = PACKET_MR_PROMISC;
    // Promiscuous membership lets the socket take frames sent to MAC addresses other than the
    // adapter's own. A failure of either bind or setsockopt gives the same "bind:" message.
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        setsockopt(fd_, SOL_PACKET, PACKET_ADD_MEMBERSHIP, &promiscuous, sizeof promiscuous) != 0) {
        error_ = std::string("bind: ") + std::strerror(errno);
        // fd_ goes back to -1 so Running() reports false and the destructor does not close the
        // socket a second time.
        close(fd_);
        fd_ = -1;
        return;
    }
    // The thread starts only after the socket is ready, and it captures this, which the
    // destructor's join makes safe.
    thread_ = std::thread([this] { Serve(); });
}

RawCardServer::~RawCardServer() {
    // Serve looks at stop_ at least every 20 ms (the poll limit), so the join below waits at most
    // about that long unless a sleep or a held answer is in progress. The socket is closed only
    // after the join, while the thread can no longer use it.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
}

void RawCardServer::SendAnswer(const std::vector<uint8_t>& frame) {
    sockaddr_ll to{};
    to.sll_family = AF_PACKET;
    to.sll_ifindex = ifindex_;
    to.sll_halen = 6;
    // The destination address is the frame's own first six bytes (its Ethernet destination), so
    // the frame must be at least six bytes long.
    std::memcpy(to.sll_addr, frame.data(), 6);
    sendto(fd_, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

namespace {

using Clock = std::chrono::steady_clock;

struct Held {
    Clock::time_point due;
    std::vector<uint8_t> frame;
    bool toCard;
};

// Keeps the frames in due order (frames due together keep their order).
void Hold(std::deque<Held>& held, Held frame) {
    // upper_bound puts a new frame after every frame with the same due time. For example, if two
    // answers are both due at t and a third arrives also due at t, it goes out third.
    const auto place =
        std::upper_bound(held.begin(), held.end(), frame.due,
                         [](Clock::time_point due, const Held& h) { return due < h.due; });
    held.insert(place, std::move(frame));
}

}  // namespace

void RawCardServer::Serve() {
    std::deque<Held> held;
    // This buffer takes any frame up to 65536 bytes. recvfrom truncates longer frames to that
    // size.
    std::vector<uint8_t> buffer(65536);
    while (!stop_) {
        while (!held.empty() && held.front().due <= Clock::now()) {
            // The frame is moved out before pop_front destroys the front element.
            const Held next = std::move(held.front());
            held.pop_front();
            if (!next.toCard) {
                SendAnswer(next.frame);
                continue;
            }
            // HoldFor is asked once per request, before the card answers, and its extra time
            // applies to every answer to that request.
            const auto hold = wire_.HoldFor(next.frame);
            for (const Answer& answer : card_.Receive(next.frame)) {
                // The sleep blocks the whole loop, so no other held frame is released and nothing
                // is received while it lasts.
                if (answer.late) std::this_thread::sleep_for(card_.CurrentFaults().lateDelay);
                // AwaitRelease is given stop_. When it returns false, the answer is dropped and
                // not queued.
                if (answer.held && !card_.AwaitRelease(stop_)) continue;
                // The due time is taken after any sleep or release wait. For example, with a delay
                // of 5 ms and a hold of 100 ms, the answer leaves 105 ms after the card gave it.
                const auto due = Clock::now() + wire_.delay + hold;
                // The repeat copy is queued even when the first copy is sent at once below.
                if (wire_.repeatAnswers)
                    Hold(held, {due + *wire_.repeatAnswers, answer.frame, false});
                // With no delay and no hold, due equals an earlier reading of the clock, so the
                // answer is sent at once instead of being queued.
                if (due > Clock::now())
                    Hold(held, {due, answer.frame, false});
                else
                    SendAnswer(answer.frame);
            }
        }
        // The 20 ms cap keeps stop_ checked even when nothing arrives.
        int wait = 20;
        if (!held.empty()) {
            // Rounding up keeps poll from waking just before the frame is due. For example, 2.3 ms
            // left becomes a wait of 3 ms. The clamp turns an overdue (negative) time into 0 and
            // limits the wait to 20 ms.
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(held.front().due - Clock::now());
            wait = std::clamp(static_cast<int>(left.count()), 0, 20);
        }
        pollfd waiting{fd_, POLLIN, 0};
        // On a timeout or an error, the loop goes back to release whatever has become due.
        if (poll(&waiting, 1, wait) <= 0) continue;
        sockaddr_ll from{};
        socklen_t fromSize = sizeof from;
        const ssize_t got = recvfrom(fd_, buffer.data(), buffer.size(), 0,
                                     reinterpret_cast<sockaddr*>(&from), &fromSize);
        // The packet socket also sees the frames it sends itself. Skipping them keeps the card
        // from receiving its own answers as requests.
        if (got <= 0 || from.sll_pkttype == PACKET_OUTGOING) continue;
        std::vector<uint8_t> frame(buffer.begin(), buffer.begin() + got);
        if (wire_.Drops(frame)) continue;
        // Requests get wire_.delay before the card sees them, and answers get it again, so each
        // direction is delayed once.
        Hold(held, {Clock::now() + wire_.delay, std::move(frame), true});
    }
}

}  // namespace cardsim
