#include "cardsim/udp_card_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>
#include <future>
#include <thread>

#include "link/command_frame.h"

namespace cardsim {

UdpCardServer::UdpCardServer(CardSimulator& card, const std::string& address, uint16_t port)
    : card_(card) {
    std::promise<void> bound;
    auto ready = bound.get_future();
    thread_.reset(QThread::create([this, address, port, &bound] {
        // The sockets belong to this thread; the constructor waits for the bind.
        QUdpSocket socket;
        QUdpSocket foreign;
        const QHostAddress host(QString::fromStdString(address));
        // Shared, so the card can hold one address (127.0.0.2:8453) while
        // the program on the same computer holds the port on all the others.
        // A port the system picks is not: it may pick one another shared
        // socket holds, and the two cards would take each other's requests.
        const auto share = port != 0
                               ? QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint
                               : QAbstractSocket::DontShareAddress;
        if (!socket.bind(host, port, share) || !foreign.bind(host, 0)) {
            error_ = socket.errorString().toStdString();
            bound.set_value();
            return;
        }
        port_ = socket.localPort();
        bound.set_value();
        // A blocking read that gives up every 20 ms to look at stop_, and a
        // write per answer: two system calls a datagram, as a card's would be.
        const int fd = static_cast<int>(socket.socketDescriptor());
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const timeval look{0, 20000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &look, sizeof look);
        // The datagram is read in place behind the Ethernet and IP header
        // bytes a raw frame has, which a UDP datagram lacks (zeros).
        std::vector<uint8_t> buffer(cardlink::kUdpOffset + 65536, 0);
        while (!stop_) {
            sockaddr_in sender{};
            socklen_t size = sizeof sender;
            const ssize_t got = ::recvfrom(fd, buffer.data() + cardlink::kUdpOffset,
                                           buffer.size() - cardlink::kUdpOffset, 0,
                                           reinterpret_cast<sockaddr*>(&sender), &size);
            if (got < 0) continue;
            const std::span<const uint8_t> frame(buffer.data(),
                                                 cardlink::kUdpOffset + static_cast<size_t>(got));
            for (const Answer& answer : card_.Receive(frame, false)) {
                if (answer.late) std::this_thread::sleep_for(card_.CurrentFaults().lateDelay);
                if (answer.held && !card_.AwaitRelease(stop_)) continue;
                const auto* bytes = answer.frame.data() + cardlink::kUdpOffset;
                const size_t length = answer.frame.size() - cardlink::kUdpOffset;
                if (answer.foreign) {
                    foreign.writeDatagram(reinterpret_cast<const char*>(bytes),
                                          static_cast<qint64>(length),
                                          QHostAddress(reinterpret_cast<const sockaddr*>(&sender)),
                                          ntohs(sender.sin_port));
                } else {
                    ::sendto(fd, bytes, length, 0, reinterpret_cast<const sockaddr*>(&sender),
                             size);
                }
            }
        }
    }));
    thread_->start();
    ready.wait();
}

UdpCardServer::~UdpCardServer() {
    stop_ = true;
    thread_->wait();
}

}  // namespace cardsim
