#include "ui/relay_session.h"

#include "core/project_document.h"

namespace ui {

namespace {

constexpr char kRelayPortBusy[] = "中转登陆端口不能使用: ";

}  // namespace

// The socket is opened once and reused by later logins.
std::optional<cardlink::RelayOutcome> RelaySession::StartLogin() {
    if (!UDP2) {
        std::string error;
        UDP2 = cardlink::RelayLogin::Open([] { return core::CurrentScreen(); }, bind, &error);
        // When binding fails, the refusal carries the port-busy text followed by the bind error.
        if (!UDP2) return cardlink::RelayOutcome{false, kRelayPortBusy + error, {}, 0};
        UDP2->SetOutcomeHook([this](const cardlink::RelayOutcome& outcome) {
            answer_ = outcome;
            if (listener_ != nullptr) listener_->UDP2DataReceived(outcome);
        });
    }
    // The answer is cleared before sending, so Answer() is empty until this login's reply arrives.
    answer_.reset();
    return UDP2->Login(cardlink::RelayServerSetting());
}

}  // namespace ui
