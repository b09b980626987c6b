#include "link/unattended_mode.h"

#include "core/globals.h"
#include "link/relay_login.h"
#include "link/send_data.h"

namespace cardlink {

UnattendedMode::UnattendedMode(std::filesystem::path folder, UnattendedHooks hooks,
                               LastWriteTime lastWrite)
    : folder_(std::move(folder)), hooks_(std::move(hooks)), check_(folder_, std::move(lastWrite)) {
    if (!hooks_.lastTransfer) hooks_.lastTransfer = LastTransferResult;
}

bool UnattendedMode::CanStart() const {
    std::error_code error;
    return std::filesystem::is_regular_file(folder_ / kUnattendedSwitchFile, error);
}

bool UnattendedMode::Start() {
    if (!CanStart()) return false;
    core::GroupSendActive = 1;
    core::UnattendedMode = 1;
    check_.Restart();
    running_ = true;
    return true;
}

void UnattendedMode::Stop() {
    core::GroupSendActive = 0;
    core::UnattendedMode = 0;
    running_ = false;
}

// A send the mode started that has ended with a message: the message goes to
// the label (no box waits for a person here) and takes this tick.
bool UnattendedMode::TransferFailureShown() {
    if (!watchingTransfer_) return false;
    const TransferResult result = hooks_.lastTransfer();
    if (result.end == TransferEnd::Running) return false;
    watchingTransfer_ = false;
    if (result.end != TransferEnd::Failed || result.message.empty()) return false;
    label_ = result.message;
    return true;
}

UnattendedReport UnattendedMode::Tick() {
    UnattendedReport report;
    // No re-entry: a tick whose exchange waits for the relay runs the event
    // loop, and this timer must not start a second exchange meanwhile.
    if (ticking_ || RelayWaitInProgress()) {
        report.skipped = true;
        report.label = label_;
        return report;
    }
    ticking_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{ticking_};

    if (!TransferFailureShown()) {
        const std::vector<UnattendedScreen> screens =
            hooks_.screens ? hooks_.screens() : std::vector<UnattendedScreen>{};
        if (!screens.empty()) {
            const UnattendedTick tick = check_.Tick(screens);
            report.screen = static_cast<int>(tick.screen);
            if (tick.label) label_ = *tick.label;
            if (tick.action == UnattendedAction::SendFrame && hooks_.sendFrame) {
                const CardLinkResult sent = hooks_.sendFrame(tick.screen);
                report.sent = sent.swapSent;
                if (!sent.status.empty()) label_ = sent.status;
            } else if (tick.action == UnattendedAction::SendProgram && hooks_.sendProgram) {
                report.sent = hooks_.sendProgram(tick.screen);
                watchingTransfer_ = report.sent;
            }
        }
    }
    report.label = label_;
    return report;
}

}  // namespace cardlink
