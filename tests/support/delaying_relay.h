#pragma once
// A UDP relay on loopback that stands between the program and a card: every
// datagram is held back for a fixed delay in either direction, requests that
// a test picks are dropped (each pick once) or held until a release, the
// reply to a picked request is held back longer (or until a request the test
// picks comes), and every reply may be sent twice. The program sends to
// the relay's port and hears the card's replies from it. The card answers
// each request once and in order, so the relay knows which request a reply
// answers.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <span>
#include <thread>
#include <vector>

namespace testsupport {

class DelayingRelay {
  public:
    using Clock = std::chrono::steady_clock;
    // true drops the request (the datagram as the program sent it).
    using DropRule = std::function<bool(std::span<const uint8_t> datagram)>;
    // How much longer the reply to this request is held (zero for none).
    using HoldRule = std::function<std::chrono::milliseconds(std::span<const uint8_t> datagram)>;

    struct Rules {
        std::chrono::milliseconds delay{0};
        DropRule drop;
        HoldRule holdReply;
        // Every reply goes out a second time this long after the first.
        std::optional<std::chrono::milliseconds> repeatReplies;
        // true loses the reply to this request.
        DropRule dropReply;
        // A request for which this is true lets every reply held until a
        // release go out at once (before the request itself, when it is not
        // dropped, reaches the card).
        DropRule release;
        // true holds the request back from the card until a release, which
        // lets it go on before the releasing request.
        DropRule holdRequest;
    };

    // A hold of the HoldRule: the reply waits for a request that `release` picks.
    static constexpr std::chrono::milliseconds kUntilReleased = std::chrono::hours(24 * 365);

    DelayingRelay(uint16_t cardPort, std::chrono::milliseconds delay, DropRule drop = {})
        : DelayingRelay(cardPort, Rules{delay, std::move(drop), {}, {}, {}, {}, {}}) {}
    DelayingRelay(uint16_t cardPort, Rules rules)
        : delay_(rules.delay),
          drop_(std::move(rules.drop)),
          hold_(std::move(rules.holdReply)),
          repeat_(rules.repeatReplies),
          dropReply_(std::move(rules.dropReply)),
          release_(std::move(rules.release)),
          holdRequest_(std::move(rules.holdRequest)) {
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
    int HeldBack() const { return heldBack_; }
    // Replies the card gave that wait for a release, so far.
    int HeldUntilReleased() const { return untilReleased_; }
    // Requests held back from the card until a release, so far.
    int HeldRequests() const { return heldRequests_; }
    // Whether nothing is held back now (every reply has gone out).
    bool Idle() const { return idle_; }
    // The longest a request the card answered waited, in real time, from
    // its coming to the relay until its reply went on to the program, or a
    // held request until it went on to the card: a test whose program runs
    // on a faster clock sees from it whether the machine's load stretched a
    // wait past the program's limit on that clock.
    std::chrono::milliseconds LongestWait() const { return longest_; }

  private:
    struct Held {
        Clock::time_point due;
        bool toCard;
        std::vector<uint8_t> bytes;
        Clock::time_point came;  // of the request: when it came to the relay
        bool operator>(const Held& other) const { return due > other.due; }
    };
    struct Awaiting {
        std::vector<uint8_t> bytes;
        Clock::time_point came;
    };
    void Waited(Clock::time_point came) {
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - came);
        if (waited > longest_.load()) longest_ = waited;
    }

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
        const Clock::time_point due = Clock::now() + delay_;
        if (toCard) {
            const Clock::time_point came = Clock::now();
            program_ = from;
            if (release_ && release_(buffer)) Release();
            if (drop_ && drop_(buffer)) {
                ++dropped_;
                return;
            }
            if (holdRequest_ && holdRequest_(buffer)) {
                ++heldRequests_;
                awaitingRequests_.push_back({std::move(buffer), came});
                return;
            }
            auto extra = hold_ ? hold_(buffer) : std::chrono::milliseconds(0);
            if (extra.count() > 0) ++heldBack_;
            if (dropReply_ && dropReply_(buffer)) extra = kLost;
            replyHolds_.push_back({extra, came});
            held_.push({due, toCard, std::move(buffer), came});
            return;
        }
        auto extra = std::chrono::milliseconds(0);
        Clock::time_point came = Clock::now();
        if (!replyHolds_.empty()) {
            extra = replyHolds_.front().hold;
            came = replyHolds_.front().came;
            replyHolds_.pop_front();
        }
        if (extra == kLost) {
            ++dropped_;
            return;
        }
        if (extra == kUntilReleased) {
            ++untilReleased_;
            awaiting_.push_back({std::move(buffer), came});
            return;
        }
        if (repeat_) held_.push({due + extra + *repeat_, false, buffer, came});
        held_.push({due + extra, false, std::move(buffer), came});
    }

    void Release() {
        for (auto& reply : awaiting_)
            held_.push({Clock::now(), false, std::move(reply.bytes), reply.came});
        awaiting_.clear();
        // Straight to the card, in the order they came: the card answers them
        // first, so their replies are not held.
        for (const auto& request : awaitingRequests_) {
            Waited(request.came);
            replyHolds_.push_back({std::chrono::milliseconds(0), request.came});
            sendto(back_, request.bytes.data(), request.bytes.size(), 0,
                   reinterpret_cast<const sockaddr*>(&card_), sizeof card_);
        }
        awaitingRequests_.clear();
    }

    void Forward(const Held& held) {
        if (held.toCard) {
            sendto(back_, held.bytes.data(), held.bytes.size(), 0,
                   reinterpret_cast<const sockaddr*>(&card_), sizeof card_);
        } else if (program_) {
            Waited(held.came);
            sendto(front_, held.bytes.data(), held.bytes.size(), 0,
                   reinterpret_cast<const sockaddr*>(&*program_), sizeof *program_);
        }
    }

    void Serve() {
        while (!stop_) {
            while (!held_.empty() && held_.top().due <= Clock::now()) {
                Forward(held_.top());
                held_.pop();
            }
            int wait = 10;
            if (!held_.empty()) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(held_.top().due - Clock::now());
                wait = std::clamp(static_cast<int>(left.count()), 0, 10);
            }
            idle_ = held_.empty();
            pollfd fds[2] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
            if (poll(fds, 2, wait) <= 0) continue;
            if (fds[0].revents & POLLIN) Take(front_, true);
            if (fds[1].revents & POLLIN) Take(back_, false);
        }
    }

    const std::chrono::milliseconds delay_;
    const DropRule drop_;
    static constexpr std::chrono::milliseconds kLost{-1};
    const HoldRule hold_;
    const std::optional<std::chrono::milliseconds> repeat_;
    const DropRule dropReply_;
    const DropRule release_;
    const DropRule holdRequest_;
    std::vector<Awaiting> awaitingRequests_;  // requests held until a release
    std::atomic<int> heldRequests_{0};
    std::vector<Awaiting> awaiting_;  // replies held until a release
    std::atomic<int> untilReleased_{0};
    struct ReplyHold {
        std::chrono::milliseconds hold;
        Clock::time_point came;
    };
    std::deque<ReplyHold> replyHolds_;  // of the requests the card has
    std::atomic<std::chrono::milliseconds> longest_{std::chrono::milliseconds(0)};
    std::atomic<int> heldBack_{0};
    std::atomic<bool> idle_{true};
    int front_ = -1;
    int back_ = -1;
    sockaddr_in card_{};
    std::optional<sockaddr_in> program_;
    std::priority_queue<Held, std::vector<Held>, std::greater<>> held_;
    std::atomic<int> dropped_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Whether a program whose clock runs `speed` times as fast as the relay's saw
// every wait through `relay` well inside its `limit` for late replies: the
// longest, on its clock, with a third of the limit to spare for the program's
// own stalls on a busy machine. A run where it did not is one of the cases no
// count can see (a reply or a write held past the limit) and proves nothing.
inline bool WithinLateLimit(const DelayingRelay& relay, int speed,
                            std::chrono::milliseconds limit) {
    return relay.LongestWait() * speed < limit * 2 / 3;
}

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

namespace testsupport {

// The first request of the given code and (for a block) card sector.
inline DelayingRelay::HoldRule HoldFirstReplyTo(uint32_t sector, std::chrono::milliseconds hold) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    return [done, sector, hold](std::span<const uint8_t> datagram) {
        if (datagram.size() < 4 || datagram[0] != 0x03) return std::chrono::milliseconds(0);
        if ((datagram[2] | datagram[3] << 8) != sector || done->exchange(true))
            return std::chrono::milliseconds(0);
        return hold;
    };
}

// Every reply to a block held back.
inline DelayingRelay::HoldRule HoldBlockReplies(std::chrono::milliseconds hold) {
    return [hold](std::span<const uint8_t> datagram) {
        return !datagram.empty() && datagram[0] == 0x03 ? hold : std::chrono::milliseconds(0);
    };
}

// A first transfer whose block replies all come `late`, then, once `second`
// is set, a next transfer that loses the first request of block `sector`.
inline DelayingRelay::Rules LateRepliesThenALostBlock(std::shared_ptr<std::atomic<bool>> second,
                                                      std::chrono::milliseconds late,
                                                      uint32_t sector) {
    DelayingRelay::Rules rules;
    auto drop = DropBlockOnce({sector});
    rules.drop = [second, drop](std::span<const uint8_t> datagram) {
        return second->load() && drop(datagram);
    };
    rules.holdReply = [second, late](std::span<const uint8_t> datagram) {
        const bool block = !datagram.empty() && datagram[0] == 0x03;
        return !second->load() && block ? late : std::chrono::milliseconds(0);
    };
    return rules;
}

}  // namespace testsupport
