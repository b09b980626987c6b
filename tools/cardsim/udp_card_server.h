#pragma once
// Serves a simulated card over UDP: each datagram is the frame from byte 42
// on; answers go back to the sender (a foreign answer from another socket).

#include <atomic>
#include <memory>
#include <string>

#include "cardsim/card_simulator.h"

class QThread;

namespace cardsim {

class UdpCardServer {
  public:
    // Binds address:port (port 0 = any free one) and serves until destroyed.
    UdpCardServer(CardSimulator& card, const std::string& address, uint16_t port);
    ~UdpCardServer();

    bool Running() const { return port_ != 0; }
    uint16_t Port() const { return port_; }
    const std::string& Error() const { return error_; }

  private:
    void Serve(const std::string& address, uint16_t port);

    CardSimulator& card_;
    std::unique_ptr<QThread> thread_;
    std::atomic<bool> stop_{false};
    std::atomic<uint16_t> port_{0};
    std::string error_;
};

}  // namespace cardsim
