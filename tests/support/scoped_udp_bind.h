#pragma once
// Points the program's UDP socket at another address and port for one scope
// and puts the setting back when the scope ends, also when a failed ASSERT
// returns early: a later test in the same process binds where the program
// would.

#include "link/udp_link.h"

namespace testsupport {

class ScopedUdpBindSetting {
  public:
    explicit ScopedUdpBindSetting(const cardlink::UdpEndpoint& endpoint)
        : previous_(cardlink::UdpBindSetting()) {
        cardlink::SetUdpBindSetting(endpoint);
    }
    ~ScopedUdpBindSetting() { cardlink::SetUdpBindSetting(previous_); }
    ScopedUdpBindSetting(const ScopedUdpBindSetting&) = delete;
    ScopedUdpBindSetting& operator=(const ScopedUdpBindSetting&) = delete;

  private:
    cardlink::UdpEndpoint previous_;
};

}  // namespace testsupport
