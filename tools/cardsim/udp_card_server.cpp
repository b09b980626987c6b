#include "cardsim/udp_card_server.h"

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
        const auto share = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
        if (!socket.bind(host, port, share) || !foreign.bind(host, 0)) {
            error_ = socket.errorString().toStdString();
            bound.set_value();
            return;
        }
        port_ = socket.localPort();
        bound.set_value();
        while (!stop_) {
            if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(20)) continue;
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = socket.receiveDatagram();
                const QByteArray data = datagram.data();
                std::vector<uint8_t> frame(cardlink::kUdpOffset, 0);
                frame.insert(frame.end(), data.begin(), data.end());
                for (const Answer& answer : card_.Receive(frame, false)) {
                    if (answer.late) std::this_thread::sleep_for(card_.CurrentFaults().lateDelay);
                    if (answer.held && !card_.AwaitRelease(stop_)) continue;
                    QUdpSocket& from = answer.foreign ? foreign : socket;
                    const auto* bytes =
                        reinterpret_cast<const char*>(answer.frame.data() + cardlink::kUdpOffset);
                    const qint64 size =
                        static_cast<qint64>(answer.frame.size() - cardlink::kUdpOffset);
                    from.writeDatagram(bytes, size, datagram.senderAddress(),
                                       static_cast<quint16>(datagram.senderPort()));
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
