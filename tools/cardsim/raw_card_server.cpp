#include "cardsim/raw_card_server.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace cardsim {

namespace {
constexpr uint16_t kCardEtherType = 0x55AA;
}

RawCardServer::RawCardServer(CardSimulator& card, const std::string& interfaceName) : card_(card) {
    ifindex_ = static_cast<int>(if_nametoindex(interfaceName.c_str()));
    if (ifindex_ == 0) {
        error_ = "no interface " + interfaceName;
        return;
    }
    fd_ = socket(AF_PACKET, SOCK_RAW, htons(kCardEtherType));
    if (fd_ < 0) {
        error_ = std::string("packet socket: ") + std::strerror(errno);
        return;
    }
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(kCardEtherType);
    address.sll_ifindex = ifindex_;
    packet_mreq promiscuous{};
    promiscuous.mr_ifindex = ifindex_;
    promiscuous.mr_type = PACKET_MR_PROMISC;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        setsockopt(fd_, SOL_PACKET, PACKET_ADD_MEMBERSHIP, &promiscuous, sizeof promiscuous) != 0) {
        error_ = std::string("bind: ") + std::strerror(errno);
        close(fd_);
        fd_ = -1;
        return;
    }
    thread_ = std::thread([this] { Serve(); });
}

RawCardServer::~RawCardServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
}

void RawCardServer::Serve() {
    std::vector<uint8_t> buffer(65536);
    while (!stop_) {
        pollfd waiting{fd_, POLLIN, 0};
        if (poll(&waiting, 1, 20) <= 0) continue;
        sockaddr_ll from{};
        socklen_t fromSize = sizeof from;
        const ssize_t got = recvfrom(fd_, buffer.data(), buffer.size(), 0,
                                     reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (got <= 0 || from.sll_pkttype == PACKET_OUTGOING) continue;
        const std::span<const uint8_t> frame(buffer.data(), static_cast<size_t>(got));
        for (const Answer& answer : card_.Receive(frame)) {
            if (answer.late) std::this_thread::sleep_for(card_.CurrentFaults().lateDelay);
            sockaddr_ll to{};
            to.sll_family = AF_PACKET;
            to.sll_ifindex = ifindex_;
            to.sll_halen = 6;
            std::memcpy(to.sll_addr, answer.frame.data(), 6);
            sendto(fd_, answer.frame.data(), answer.frame.size(), 0,
                   reinterpret_cast<sockaddr*>(&to), sizeof to);
        }
    }
}

}  // namespace cardsim
