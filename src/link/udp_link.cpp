#include "link/udp_link.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <mutex>

namespace cardlink {

namespace {

std::mutex& BindMutex() {
    static std::mutex mutex;
    return mutex;
}

UdpEndpoint& BindSetting() {
    static UdpEndpoint endpoint{"0.0.0.0", kCardUdpPort};
    return endpoint;
}

QHostAddress Plain(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

}  // namespace

UdpEndpoint UdpBindSetting() {
    std::lock_guard lock(BindMutex());
    return BindSetting();
}

void SetUdpBindSetting(const UdpEndpoint& endpoint) {
    std::lock_guard lock(BindMutex());
    BindSetting() = endpoint;
}

std::string UdpBindFailure(uint16_t port, QAbstractSocket::SocketError error) {
    const std::string number = std::to_string(port);
    switch (error) {
        case QAbstractSocket::AddressInUseError:
            return "UDP端口" + number + "已被其他程序占用,不能与控制卡通讯!";
        case QAbstractSocket::SocketAccessError:
            return "没有权限使用UDP端口" + number + "!";
        default:
            return "不能打开UDP端口" + number + "!";
    }
}

bool BindShared(QUdpSocket& socket, const UdpEndpoint& bind, std::string* error) {
    const QHostAddress address(QString::fromStdString(bind.address));
    // Shared, so a card simulator bound to one address of this computer
    // (127.0.0.2:8453) can run beside the program, which keeps every other
    // address; datagrams to that address go to the simulator alone.
    if (!address.isNull() &&
        socket.bind(address, bind.port,
                    QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        return true;
    if (error)
        *error = UdpBindFailure(
            bind.port, address.isNull() ? QAbstractSocket::UnknownSocketError : socket.error());
    return false;
}

std::unique_ptr<UdpLink> UdpLink::Open(const UdpEndpoint& bind, std::string* error) {
    auto socket = std::make_unique<QUdpSocket>();
    if (!BindShared(*socket, bind, error)) return nullptr;
    return std::unique_ptr<UdpLink>(new UdpLink(std::move(socket)));
}

UdpLink::UdpLink(std::unique_ptr<QUdpSocket> socket) : socket_(std::move(socket)) {}

UdpLink::~UdpLink() = default;

uint16_t UdpLink::LocalPort() const {
    return socket_->localPort();
}

bool UdpLink::Send(const OutgoingFrame& frame) {
    if (!frame.Valid()) return false;
    const auto bytes = frame.Udp();
    const QHostAddress host(QString::fromStdString(card_.address));
    if (host.isNull()) return false;
    const qint64 written =
        socket_->writeDatagram(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<qint64>(bytes.size()), host, card_.port);
    if (written != static_cast<qint64>(bytes.size())) return false;
    ++counters_.sends;
    return true;
}

std::optional<ReceivedFrame> UdpLink::ReadOne(std::chrono::milliseconds wait) {
    ++counters_.reads;
    // A datagram from another sender is dropped and the wait goes on for the
    // time that is left.
    platform::WaitClock& clock = Clock();
    const auto deadline = clock.Now() + wait;
    const QHostAddress card(QString::fromStdString(card_.address));
    for (;;) {
        while (socket_->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket_->receiveDatagram();
            const QByteArray data = datagram.data();
            if (data.isEmpty()) continue;  // an empty datagram is no reply
            const QHostAddress sender = Plain(datagram.senderAddress());
            if (sender != Plain(card) || datagram.senderPort() != card_.port) {
                ++counters_.foreignDropped;
                continue;
            }
            ReceivedFrame frame;
            frame.bytes.assign(kUdpOffset, 0);
            frame.bytes.insert(frame.bytes.end(), data.begin(), data.end());
            frame.from.address = sender.toString().toStdString();
            frame.from.port = static_cast<uint16_t>(datagram.senderPort());
            return frame;
        }
        const std::chrono::milliseconds left = TimeLeft(deadline, clock.Now());
        if (left.count() == 0 || !clock.WaitFor(left, [this](std::chrono::milliseconds bound) {
                return socket_->waitForReadyRead(static_cast<int>(bound.count()));
            }))
            return std::nullopt;
    }
}

void UdpLink::Pause(std::chrono::microseconds pause) {
    ++counters_.pauses;
    // A datagram ends the pause early; the next read takes it.
    RunPause(pause, [this](std::chrono::milliseconds ms) {
        if (socket_->hasPendingDatagrams()) return;
        Clock().WaitFor(ms, [this](std::chrono::milliseconds bound) {
            return socket_->hasPendingDatagrams() ||
                   socket_->waitForReadyRead(static_cast<int>(bound.count()));
        });
    });
}

std::optional<ReceivedFrame> UdpLink::Receive(const PollPolicy& policy) {
    return RunPolledRead(
        policy, [this](std::chrono::milliseconds wait) { return ReadOne(wait); },
        [this, &policy] { Pause(policy.pause); });
}

bool UdpLink::WaitReadable(std::chrono::milliseconds wait) {
    return socket_->hasPendingDatagrams() ||
           socket_->waitForReadyRead(static_cast<int>(wait.count()));
}

int UdpLink::Drain() {
    int count = 0;
    while (socket_->hasPendingDatagrams()) {
        socket_->receiveDatagram();
        ++count;
    }
    counters_.drained += count;
    return count;
}

}  // namespace cardlink
