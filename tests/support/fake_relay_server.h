/*
 * Runs a UDP socket on a free loopback port, served by a background thread that records each
 * datagram it receives as a login and sends the fixed answer back to the sender, if there is one.
 * Tests read Port() to aim the client at it and Logins() to see what arrived, copied under the
 * mutex. The destructor sets stop_ and joins the thread before closing the socket.
 */
#pragma once
// A relay server on loopback for "KNW" tests: it answers every login datagram
// with a fixed answer (or never) and keeps what it received.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class FakeRelayServer {
  public:
    // none: the relay never answers.
    explicit FakeRelayServer(std::optional<std::vector<uint8_t>> answer)
        : answer_(std::move(answer)) {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        // Port zero in the zeroed address lets the kernel pick a free port; Port() reads it back
        // with getsockname.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        thread_ = std::thread([this] { Serve(); });
    }
    ~FakeRelayServer() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    FakeRelayServer(const FakeRelayServer&) = delete;
    FakeRelayServer& operator=(const FakeRelayServer&) = delete;

    uint16_t Port() const {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        return ntohs(address.sin_port);
    }
    std::vector<std::string> Logins() const {
        std::lock_guard lock(mutex_);
        return logins_;
    }

    // A success naming the card at 127.0.0.1:port.
    static std::vector<uint8_t> CardAt(uint16_t port) {
        // The port goes low byte first: port 8080 (0x1F90) ends the answer with 0x90, 0x1F.
        return {'x',
                'k',
                127,
                0,
                0,
                1,
                0,
                static_cast<uint8_t>(port & 0xFF),
                static_cast<uint8_t>(port >> 8)};
    }
    // Nine bytes, the same length as a CardAt answer.
    static std::vector<uint8_t> Refused() { return {'e', 'r', 0, 0, 0, 0, 0, 0, 0}; }

  private:
    void Serve() {
        std::vector<char> buffer(2048);
        while (!stop_) {
            pollfd waiting{fd_, POLLIN, 0};
            // The 10 ms poll timeout is the longest the thread runs on after stop_ is set, so the
            // destructor's join returns soon after.
            if (poll(&waiting, 1, 10) <= 0) continue;
            sockaddr_in from{};
            socklen_t size = sizeof from;
            const ssize_t got = recvfrom(fd_, buffer.data(), buffer.size(), 0,
                                         reinterpret_cast<sockaddr*>(&from), &size);
            if (got < 0) continue;
            {
                std::lock_guard lock(mutex_);
                logins_.emplace_back(buffer.data(), static_cast<size_t>(got));
            }
            // The reply goes to the address the datagram came from, so the client gets it on its
            // own port.
            if (answer_)
                sendto(fd_, answer_->data(), answer_->size(), 0,
                       reinterpret_cast<const sockaddr*>(&from), size);
        }
    }

    const std::optional<std::vector<uint8_t>> answer_;
    int fd_ = -1;
    mutable std::mutex mutex_;
    std::vector<std::string> logins_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace testsupport
