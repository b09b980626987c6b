#pragma once
// A UDP socket bound on a loopback address, for the targets that play a peer
// of the program's sockets (a card, a relay, a stranger).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_check.h"

namespace fuzzcheck {

// Whether a datagram to 127.0.0.1 goes out here. In a new network namespace
// the loopback interface is down until `ip link set lo up`, and a send to it
// fails at once.
inline bool LoopbackIsUp() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    const char byte = 0;
    const bool up = ::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0 &&
                    ::sendto(fd, &byte, 1, 0, reinterpret_cast<const sockaddr*>(&at), size) == 1;
    ::close(fd);
    return up;
}

// The status of a target that cannot run here; CTest counts its corpus
// replay as skipped.
inline constexpr int kCannotRunHere = 77;

// For the LLVMFuzzerInitialize of a target whose peers talk over loopback:
// where loopback is down, says so and ends before the first input, which
// would only find the missing network (and leave it as a crash).
inline void RequireLoopback(const char* target) {
    if (LoopbackIsUp()) return;
    std::fprintf(stderr,
                 "%s: loopback (127.0.0.1) is down here, so its peers cannot talk; bring it up "
                 "(ip link set lo up) and start the target again\n",
                 target);
    std::exit(kCannotRunHere);
}

class LoopbackSocket {
  public:
    // Port 0 takes a free one.
    LoopbackSocket(const char* address, uint16_t port)
        : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        ::inet_pton(AF_INET, address, &at.sin_addr);
        bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0;
        socklen_t size = sizeof at;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size);
        port_ = ntohs(at.sin_port);
        const timeval limit{10, 0};  // a read's bound against a hang only
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    ~LoopbackSocket() { ::close(fd_); }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    bool Bound() const { return bound_; }
    uint16_t Port() const { return port_; }

    // One datagram to 127.0.0.1:port; it must go out whole.
    void SendTo(uint16_t port, const std::vector<uint8_t>& bytes) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        Check(::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                       sizeof to) == static_cast<ssize_t>(bytes.size()));
    }

    // The next datagram; one must come.
    std::string Receive() const {
        std::vector<char> buffer(65536);
        const ssize_t got = ::recv(fd_, buffer.data(), buffer.size(), 0);
        Check(got >= 0);
        return std::string(buffer.data(), static_cast<size_t>(got));
    }

  private:
    int fd_;
    bool bound_ = false;
    uint16_t port_ = 0;
};

}  // namespace fuzzcheck
