#pragma once
// The UDP link: a datagram is the frame from byte 42 on. Sent from the local
// bind port (8453 unless set otherwise) to the card's address and port; only
// datagrams from that address and port are taken as replies. A wait is one
// blocking read of the socket, so an upload costs a few system calls per
// block. A card that answered its last request within kQuickReply is polled
// for that long before the read sleeps: waking a sleeping thread costs more
// than such a card takes to answer, and a slower card is never polled.

#include <netinet/in.h>
#include <sys/types.h>

#include <QAbstractSocket>
#include <chrono>
#include <memory>
#include <string>

#include "link/frame_link.h"

namespace cardlink {

struct UdpEndpoint {
    std::string address;
    uint16_t port = 0;
};

inline constexpr uint16_t kCardUdpPort = 8453;
// The longest after a send that the card's answer is polled for.
inline constexpr std::chrono::microseconds kQuickReply{200};

// Where the program's UDP socket binds: all IPv4 addresses, port 8453. Tests
// point it at loopback and a free port.
UdpEndpoint UdpBindSetting();
void SetUdpBindSetting(const UdpEndpoint& endpoint);

// Why a UDP socket did not bind, in the program's words, naming the port.
std::string UdpBindFailure(uint16_t port, QAbstractSocket::SocketError error);

class UdpLink : public FrameLink {
  public:
    // None, with the reason in *error, when the socket does not bind. The
    // address is shared, so a card simulator can hold one local address on
    // the same port; a fixed port is first locked for this process, so no
    // other copy of the program shares it.
    static std::unique_ptr<UdpLink> Open(const UdpEndpoint& bind = UdpBindSetting(),
                                         std::string* error = nullptr);
    // A link from a free port of every address to `card`, for the probe's
    // commands: the card's port is locked as the program locks its own, so
    // the probe and a running program never talk to cards at once.
    static std::unique_ptr<UdpLink> OpenToCard(const UdpEndpoint& card,
                                               std::string* error = nullptr);
    ~UdpLink() override;
    UdpLink(const UdpLink&) = delete;
    UdpLink& operator=(const UdpLink&) = delete;

    // The card's address and port (its own, or the one a relay reported):
    // where frames go and the only sender whose datagrams are replies.
    void SetCard(const UdpEndpoint& card);
    const UdpEndpoint& Card() const { return card_; }
    // The port actually bound (useful when bound to port 0).
    uint16_t LocalPort() const;

    bool Send(const OutgoingFrame& frame) override;
    std::optional<ReceivedFrame> Receive(const PollPolicy& policy) override;
    int Drain() override;
    MacAddress LocalMac() const override { return {}; }
    const LinkCounters& Counters() const override { return counters_; }
    // Whether a datagram waits, or comes within `wait` (real time); reads nothing.
    bool WaitReadable(std::chrono::milliseconds wait) const;

  private:
    explicit UdpLink(int fd) : fd_(fd) {}
    std::optional<ReceivedFrame> ReadOne(std::chrono::milliseconds wait);
    // One datagram into buffer_ within `wait` (0: only one waiting now): its
    // size, or -1 when none came.
    ssize_t ReceiveWithin(std::chrono::milliseconds wait, sockaddr_in& from);
    // A datagram read while polling up to kQuickReply after the last send;
    // -1 once that passed (or the card was slow) with none.
    ssize_t PollQuickReply(sockaddr_in& from);
    // One read of the socket into buffer_ (flags as recv's): its size, or -1
    // with errno.
    ssize_t ReadDatagram(int flags, sockaddr_in& from);
    void Pause(std::chrono::microseconds pause);

    int fd_ = -1;
    UdpEndpoint card_;
    std::optional<sockaddr_in> cardAddress_;
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(65536);
    std::chrono::milliseconds receiveTimeout_{0};  // the socket's read time-out
    // The last send, in real time (how long to poll) and on the link's clock
    // (how fast the card answered).
    std::chrono::steady_clock::time_point sentAt_;
    platform::WaitClock::TimePoint sentOnClock_;
    bool quickCard_ = false;  // the card's last answer came within kQuickReply
    LinkCounters counters_;
};

}  // namespace cardlink
