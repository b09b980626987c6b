#include "link/udp_link.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "link/card_port_lock.h"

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

std::optional<sockaddr_in> Ipv4(const std::string& address, uint16_t port) {
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &result.sin_addr) != 1) return std::nullopt;
    return result;
}

QAbstractSocket::SocketError ErrorOf(int error) {
    switch (error) {
        case EADDRINUSE:
            return QAbstractSocket::AddressInUseError;
        case EACCES:
        case EPERM:
            return QAbstractSocket::SocketAccessError;
        default:
            return QAbstractSocket::UnknownSocketError;
    }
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
            return CardPortTaken(port);
        case QAbstractSocket::SocketAccessError:
            return "没有权限使用UDP端口" + number + "!";
        default:
            return "不能打开UDP端口" + number + "!";
    }
}

std::unique_ptr<UdpLink> UdpLink::Open(const UdpEndpoint& bind, std::string* error) {
    const auto fail = [&](QAbstractSocket::SocketError why) -> std::unique_ptr<UdpLink> {
        if (error) *error = UdpBindFailure(bind.port, why);
        return nullptr;
    };
    const auto address = Ipv4(bind.address, bind.port);
    if (!address) return fail(QAbstractSocket::UnknownSocketError);
    // Another copy of the program on this port would take its replies.
    if (bind.port != 0 && !HoldCardPortLock(bind.port))
        return fail(QAbstractSocket::AddressInUseError);
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(ErrorOf(errno));
    auto link = std::unique_ptr<UdpLink>(new UdpLink(fd));
    // The card port is shared, so a card simulator bound to one address of
    // this computer (127.0.0.2:8453) can run beside the program, which keeps
    // every other address; datagrams to that address go to the simulator
    // alone. A port the system picks is never shared: the system may pick one
    // that another shared socket holds, which would then get the card's
    // answers meant for this link, or hand this link another card's.
    const int on = 1;
    if (bind.port != 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return fail(ErrorOf(errno));
    return link;
}

std::unique_ptr<UdpLink> UdpLink::OpenToCard(const UdpEndpoint& card, std::string* error) {
    if (card.port != 0 && !HoldCardPortLock(card.port)) {
        if (error) *error = CardPortTaken(card.port);
        return nullptr;
    }
    auto link = Open({"0.0.0.0", 0}, error);
    if (link) link->SetCard(card);
    return link;
}

UdpLink::~UdpLink() {
    if (fd_ >= 0) ::close(fd_);
}

void UdpLink::SetCard(const UdpEndpoint& card) {
    card_ = card;
    cardAddress_ = Ipv4(card.address, card.port);
}

uint16_t UdpLink::LocalPort() const {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    return ntohs(address.sin_port);
}

bool UdpLink::Send(const OutgoingFrame& frame) {
    if (!frame.Valid() || !cardAddress_) return false;
    const auto bytes = frame.Udp();
    const ssize_t written =
        ::sendto(fd_, bytes.data(), bytes.size(), 0,
                 reinterpret_cast<const sockaddr*>(&*cardAddress_), sizeof *cardAddress_);
    if (written != static_cast<ssize_t>(bytes.size())) return false;
    ++counters_.sends;
    sentAt_ = std::chrono::steady_clock::now();
    sentOnClock_ = Clock().Now();
    return true;
}

bool UdpLink::WaitReadable(std::chrono::milliseconds wait) const {
    pollfd waiting{fd_, POLLIN, 0};
    return ::poll(&waiting, 1, static_cast<int>(wait.count())) > 0 &&
           (waiting.revents & POLLIN) != 0;
}

ssize_t UdpLink::ReadDatagram(int flags, sockaddr_in& from) {
    socklen_t size = sizeof from;
    return ::recvfrom(fd_, buffer_.data(), buffer_.size(), flags,
                      reinterpret_cast<sockaddr*>(&from), &size);
}

ssize_t UdpLink::PollQuickReply(sockaddr_in& from) {
    if (!quickCard_) return -1;
    const auto until = sentAt_ + kQuickReply;
    do {
        const ssize_t got = ReadDatagram(MSG_DONTWAIT, from);
        if (got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return got;
    } while (std::chrono::steady_clock::now() < until);
    return -1;
}

ssize_t UdpLink::ReceiveWithin(std::chrono::milliseconds wait, sockaddr_in& from) {
    if (wait.count() <= 0) return ReadDatagram(MSG_DONTWAIT, from);
    if (const ssize_t got = PollQuickReply(from); got >= 0) {
        ++counters_.quickReplies;
        return got;
    }
    // A blocking read that gives up after the wait: one system call, where a
    // poll and a read would be two. The time-out is set only when it changes.
    if (wait != receiveTimeout_) {
        timeval limit{};
        limit.tv_sec = static_cast<time_t>(wait.count() / 1000);
        limit.tv_usec = static_cast<suseconds_t>(wait.count() % 1000 * 1000);
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        receiveTimeout_ = wait;
    }
    return ReadDatagram(0, from);
}

std::optional<ReceivedFrame> UdpLink::ReadOne(std::chrono::milliseconds wait) {
    ++counters_.reads;
    // A datagram from another sender is dropped and the wait goes on for the
    // time that is left. Without a wait the socket is read once, at once.
    platform::WaitClock& clock = Clock();
    const auto deadline = clock.Now() + wait;
    const auto left = [&] { return TimeLeft(deadline, clock.Now()); };
    for (bool first = true;; first = false) {
        sockaddr_in from{};
        ssize_t got = -1;
        if (wait.count() == 0) {
            got = ReceiveWithin(wait, from);
        } else {
            clock.WaitFor(first ? wait : left(), [&](std::chrono::milliseconds bound) {
                got = ReceiveWithin(bound, from);
                return got >= 0;
            });
        }
        if (got < 0) {
            if (wait.count() == 0 || left().count() == 0) return std::nullopt;
            continue;
        }
        if (got == 0) continue;  // an empty datagram is no reply
        if (!cardAddress_ || from.sin_addr.s_addr != cardAddress_->sin_addr.s_addr ||
            from.sin_port != cardAddress_->sin_port) {
            ++counters_.foreignDropped;
            if (wait.count() == 0 || left().count() == 0) return std::nullopt;
            continue;
        }
        quickCard_ = clock.Now() - sentOnClock_ <= kQuickReply;
        ReceivedFrame frame;
        frame.bytes.assign(kUdpOffset, 0);
        frame.bytes.insert(frame.bytes.end(), buffer_.begin(), buffer_.begin() + got);
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
        frame.from.address = text;
        frame.from.port = ntohs(from.sin_port);
        return frame;
    }
}

void UdpLink::Pause(std::chrono::microseconds pause) {
    ++counters_.pauses;
    // A datagram ends the pause early; the next read takes it.
    RunPause(pause, [this](std::chrono::milliseconds ms) {
        Clock().WaitFor(ms,
                        [this](std::chrono::milliseconds bound) { return WaitReadable(bound); });
    });
}

std::optional<ReceivedFrame> UdpLink::Receive(const PollPolicy& policy) {
    return RunPolledRead(
        policy, [this](std::chrono::milliseconds wait) { return ReadOne(wait); },
        [this, &policy] { Pause(policy.pause); });
}

int UdpLink::Drain() {
    int count = 0;
    while (::recv(fd_, buffer_.data(), buffer_.size(), MSG_DONTWAIT) >= 0) ++count;
    counters_.drained += count;
    return count;
}

}  // namespace cardlink
