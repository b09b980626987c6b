#pragma once
// The relay login of the main window: the socket UDP2, bound at the first
// login, the last answer the relay gave, and the page that shows answers.
// Both the relay page's 登陆 and the frame link's own login go through it.

#include <memory>
#include <optional>

#include "link/relay_answer.h"
#include "link/relay_login.h"
#include "link/udp_link.h"

namespace ui {

// Hears the relay's answers in the GUI thread.
class RelayOutcomeListener {
  public:
    virtual void UDP2DataReceived(const cardlink::RelayOutcome& outcome) = 0;

  protected:
    ~RelayOutcomeListener() = default;
};

class RelaySession {
  public:
    // Starts the current screen's relay login; the refusal, when nothing was
    // sent (no port to bind, no relay set, ...).
    std::optional<cardlink::RelayOutcome> StartLogin();
    // The last login's answer; none since the last start.
    const std::optional<cardlink::RelayOutcome>& Answer() const { return answer_; }
    // The one listener told of each answer after it is kept; null: none.
    void Listen(RelayOutcomeListener* listener) { listener_ = listener; }

    // Where UDP2 binds (port 4321 on every address; tests take a free port).
    cardlink::UdpEndpoint bind{"0.0.0.0", cardlink::kRelayLocalPort};
    std::unique_ptr<cardlink::RelayLogin> UDP2;

  private:
    std::optional<cardlink::RelayOutcome> answer_;
    RelayOutcomeListener* listener_ = nullptr;
};

}  // namespace ui
