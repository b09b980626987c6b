#pragma once
// The UDP link: a datagram is the frame from byte 42 on. Sent from the local
// bind port (8453 unless set otherwise) to the card's address and port; only
// datagrams from that address and port are taken as replies.

#include <QAbstractSocket>
#include <memory>
#include <string>

#include "link/frame_link.h"

class QUdpSocket;

namespace cardlink {

struct UdpEndpoint {
    std::string address;
    uint16_t port = 0;
};

inline constexpr uint16_t kCardUdpPort = 8453;

// Where the program's UDP socket binds: all IPv4 addresses, port 8453. Tests
// point it at loopback and a free port.
UdpEndpoint UdpBindSetting();
void SetUdpBindSetting(const UdpEndpoint& endpoint);

// Why a UDP socket did not bind, in the program's words, naming the port.
std::string UdpBindFailure(uint16_t port, QAbstractSocket::SocketError error);
// Binds with the address shared (see UdpLink::Open); on failure *error says
// why in the program's words.
bool BindShared(QUdpSocket& socket, const UdpEndpoint& bind, std::string* error);

class UdpLink : public FrameLink {
  public:
    // None, with the reason in *error, when the socket does not bind. The
    // address is shared, so a card simulator can hold one local address on
    // the same port. Open the link in the thread that uses it: the socket
    // belongs to that thread.
    static std::unique_ptr<UdpLink> Open(const UdpEndpoint& bind = UdpBindSetting(),
                                         std::string* error = nullptr);
    ~UdpLink() override;

    // The card's address and port (its own, or the one a relay reported):
    // where frames go and the only sender whose datagrams are replies.
    void SetCard(const UdpEndpoint& card) { card_ = card; }
    const UdpEndpoint& Card() const { return card_; }
    // The port actually bound (useful when bound to port 0).
    uint16_t LocalPort() const;

    bool Send(const OutgoingFrame& frame) override;
    std::optional<ReceivedFrame> Receive(const PollPolicy& policy) override;
    int Drain() override;
    MacAddress LocalMac() const override { return {}; }
    const LinkCounters& Counters() const override { return counters_; }
    // Whether a datagram waits, or comes within `wait` (real time); reads nothing.
    bool WaitReadable(std::chrono::milliseconds wait);

  private:
    explicit UdpLink(std::unique_ptr<QUdpSocket> socket);
    std::optional<ReceivedFrame> ReadOne(std::chrono::milliseconds wait);
    void Pause(std::chrono::microseconds pause);

    std::unique_ptr<QUdpSocket> socket_;
    UdpEndpoint card_;
    LinkCounters counters_;
};

}  // namespace cardlink
