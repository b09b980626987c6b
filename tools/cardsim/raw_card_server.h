#pragma once
// Serves a simulated card on a raw Ethernet interface (EtherType 0x55AA)
// through a packet socket. Needs CAP_NET_RAW.

#include <atomic>
#include <string>
#include <thread>

#include "cardsim/card_simulator.h"
#include "cardsim/wire.h"

namespace cardsim {

class RawCardServer {
  public:
    RawCardServer(CardSimulator& card, const std::string& interfaceName, Wire wire = {});
    ~RawCardServer();

    bool Running() const { return fd_ >= 0; }
    const std::string& Error() const { return error_; }

  private:
    void Serve();
    void SendAnswer(const std::vector<uint8_t>& frame);

    CardSimulator& card_;
    int fd_ = -1;
    int ifindex_ = 0;
    std::string error_;
    Wire wire_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace cardsim
