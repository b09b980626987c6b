#pragma once
// A UDP relay on loopback that stands between the program and a card: every
// datagram is held back for a fixed delay in either direction, and requests
// that a test picks are dropped (each pick once). The program sends to the
// relay's port and hears the card's replies from it. The delay runs on the
// clock given (a scaled one holds every datagram the shorter).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <span>
#include <thread>
#include <vector>

#include "platform/wait_clock.h"

namespace testsupport {

class DelayingRelay {
  public:
    // true drops the request (the datagram as the program sent it).
    using DropRule = std::function<bool(std::span<const uint8_t> datagram)>;

    DelayingRelay(uint16_t cardPort, std::chrono::milliseconds delay, DropRule drop = {},
                  platform::WaitClock& clock = platform::RealWaitClock())
        : clock_(clock), delay_(delay), drop_(std::move(drop)) {
        front_ = Bind();
        back_ = Bind();
        card_ = Loopback(cardPort);
        thread_ = std::thread([this] { Serve(); });
    }
    ~DelayingRelay() {
        stop_ = true;
        thread_.join();
        close(front_);
        close(back_);
    }
    DelayingRelay(const DelayingRelay&) = delete;
    DelayingRelay& operator=(const DelayingRelay&) = delete;

    uint16_t Port() const { return LocalPort(front_); }
    int Dropped() const { return dropped_; }

  private:
    struct Held {
        platform::WaitClock::TimePoint due;
        bool toCard;
        std::vector<uint8_t> bytes;
        bool operator>(const Held& other) const { return due > other.due; }
    };

    static sockaddr_in Loopback(uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return address;
    }
    static int Bind() {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        const sockaddr_in address = Loopback(0);
        bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        return fd;
    }
    static uint16_t LocalPort(int fd) {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        return ntohs(address.sin_port);
    }

    void Take(int fd, bool toCard) {
        std::vector<uint8_t> buffer(65536);
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t got = recvfrom(fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &size);
        if (got <= 0) return;
        buffer.resize(static_cast<size_t>(got));
        if (toCard) {
            program_ = from;
            if (drop_ && drop_(buffer)) {
                ++dropped_;
                return;
            }
        }
        held_.push({clock_.Now() + delay_, toCard, std::move(buffer)});
    }

    void Forward(const Held& held) {
        if (held.toCard) {
            sendto(back_, held.bytes.data(), held.bytes.size(), 0,
                   reinterpret_cast<const sockaddr*>(&card_), sizeof card_);
        } else if (program_) {
            sendto(front_, held.bytes.data(), held.bytes.size(), 0,
                   reinterpret_cast<const sockaddr*>(&*program_), sizeof *program_);
        }
    }

    void Serve() {
        while (!stop_) {
            while (!held_.empty() && held_.top().due <= clock_.Now()) {
                Forward(held_.top());
                held_.pop();
            }
            platform::WaitClock::Duration wait = std::chrono::milliseconds(10);
            if (!held_.empty()) wait = std::clamp(held_.top().due - clock_.Now(), {}, wait);
            pollfd fds[2] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
            const bool readable = clock_.WaitFor(wait, [&fds](std::chrono::milliseconds bound) {
                return poll(fds, 2, static_cast<int>(bound.count())) > 0;
            });
            if (!readable) continue;
            if (fds[0].revents & POLLIN) Take(front_, true);
            if (fds[1].revents & POLLIN) Take(back_, false);
        }
    }

    platform::WaitClock& clock_;
    const std::chrono::milliseconds delay_;
    const DropRule drop_;
    int front_ = -1;
    int back_ = -1;
    sockaddr_in card_{};
    std::optional<sockaddr_in> program_;
    std::priority_queue<Held, std::vector<Held>, std::greater<>> held_;
    std::atomic<int> dropped_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A rule that drops the first request for each of the given block sectors
// (command 03 with the sector in datagram bytes 2-3).
inline DelayingRelay::DropRule DropBlockOnce(std::vector<uint32_t> sectors) {
    auto left = std::make_shared<std::vector<uint32_t>>(std::move(sectors));
    auto mutex = std::make_shared<std::mutex>();
    return [left, mutex](std::span<const uint8_t> datagram) {
        if (datagram.size() < 4 || datagram[0] != 0x03) return false;
        const uint32_t sector = datagram[2] | datagram[3] << 8;
        std::lock_guard lock(*mutex);
        const auto it = std::find(left->begin(), left->end(), sector);
        if (it == left->end()) return false;
        left->erase(it);
        return true;
    };
}

}  // namespace testsupport
