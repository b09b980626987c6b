/*
 * Runs both group modes as state machines stepped by timer ticks. Sync alternates between serving
 * the next screen and a stop phase. Group send serves the screens in order, waits across ticks
 * while a started transfer runs, and records each outcome. The two modes refuse each other, and
 * SetFlags copies both running states into the core globals after every change.
 */
#include "link/group_control.h"

#include <QString>

#include "core/conversion_messages.h"
#include "core/globals.h"

namespace cardlink {

bool IsGroupSyncScreen(const std::string& mode) {
    return mode == "同步+单色(桌面)" || mode == "同步+双色(桌面)";
}

bool IsGroupSendScreen(const std::string& mode) {
    return mode == "脱机+单色" || mode == "脱机+双色";
}

const char* SendOutcomeName(SendOutcome outcome) {
    switch (outcome) {
        case SendOutcome::Done:
            return "done";
        case SendOutcome::Failed:
            return "failed";
        case SendOutcome::Skipped:
            return "skipped";
    }
    return "skipped";
}

GroupStart ParseSyncInterval(const std::string& text) {
    bool ok = false;
    const int value = QString::fromStdString(text).trimmed().toInt(&ok);
    if (!ok || value < 1) return {false, core::NotAValidValue(text), 0};
    return {true, "", value};
}

GroupStart GroupControl::StartSync(const std::string& intervalText) {
    // Starting a mode that already runs reports success and leaves its state unchanged.
    if (syncRunning_) return {true, "", 0};
    if (sendRunning_) return {false, kSendRunningRefusal, 0};
    // An empty screen list or empty text returns a default GroupStart: not started, no message.
    if (screens_.empty()) return {};  // no screen to serve
    if (intervalText.empty()) return {};
    GroupStart start = ParseSyncInterval(intervalText);
    if (!start.started) return start;
    syncRunning_ = true;
    cursor_ = 0;
    SetFlags();
    return start;
}

void GroupControl::StopSync() {
    syncRunning_ = false;
    SetFlags();
}

SyncTick GroupControl::SyncTimerTick() {
    SyncTick tick;
    if (!syncRunning_ || screens_.empty()) return tick;
    // Ticks alternate: one serves a screen, and the next only runs the stop hook and repeats the
    // status.
    if (syncPhaseStop_) {
        syncPhaseStop_ = false;
        if (hooks_.stop) hooks_.stop();
        tick.status = status_;
        return tick;
    }
    // The cursor moves before serving, so after StartSync sets 0 the first screen served is 1;
    // with one screen it stays 0.
    cursor_ = (cursor_ + 1) % static_cast<int>(screens_.size());
    tick.serve = true;
    // A screen of another mode still uses up its serve tick; tick.screen stays -1 and the status
    // is unchanged.
    if (IsGroupSyncScreen(screens_[static_cast<size_t>(cursor_)].mode)) {
        tick.screen = cursor_;
        status_ = kSyncStatus + screens_[static_cast<size_t>(cursor_)].name;
        if (hooks_.serveFrame)
            if (std::string linkStatus = hooks_.serveFrame(cursor_); !linkStatus.empty())
                status_ = std::move(linkStatus);
    }
    syncPhaseStop_ = true;
    tick.status = status_;
    return tick;
}

GroupStart GroupControl::StartSend() {
    if (sendRunning_) return {true, "", 0};
    if (syncRunning_) return {false, kSyncRunningRefusal, 0};
    if (screens_.empty()) return {};
    records_.clear();
    sendRunning_ = true;
    SetFlags();
    // The first screen is dealt with inside StartSend; later ones come from SendTimerTick.
    Serve(0);
    return {true, "", 0};
}

void GroupControl::Serve(int screen) {
    cursor_ = screen;
    const GroupScreen& s = screens_[static_cast<size_t>(screen)];
    if (!IsGroupSendScreen(s.mode)) {
        records_.push_back({screen, SendOutcome::Skipped, status_});
        return;
    }
    status_ = kSendStatus + s.name;
    // Without a startSend hook, the screen is recorded as failed with an empty message.
    const TransferResult started = hooks_.startSend
                                       ? hooks_.startSend(screen)
                                       : TransferResult{TransferEnd::Failed, "", 0, 0, {}};
    if (started.end == TransferEnd::Running) {
        waiting_ = true;
        return;
    }
    const bool done = started.end == TransferEnd::Done;
    Finish(done ? SendOutcome::Done : SendOutcome::Failed,
           done ? status_ : kSendFailedStatus + s.name + ": " + started.message);
}

void GroupControl::Finish(SendOutcome outcome, std::string status) {
    waiting_ = false;
    status_ = std::move(status);
    records_.push_back({cursor_, outcome, status_});
}

bool GroupControl::SendTimerTick() {
    if (!sendRunning_) return false;
    if (waiting_) {
        const TransferResult result = hooks_.result ? hooks_.result() : TransferResult{};
        if (result.end == TransferEnd::Running) return true;
        const std::string& name = screens_[static_cast<size_t>(cursor_)].name;
        // A failed or stopped transfer is shown and passed over: the group goes on.
        if (result.end == TransferEnd::Done)
            Finish(SendOutcome::Done, status_);
        else
            Finish(SendOutcome::Failed, kSendFailedStatus + name + ": " + result.message);
    }
    // Each tick that is not waiting moves one screen on, so every screen dealt with at once uses
    // one tick.
    if (cursor_ + 1 < static_cast<int>(screens_.size())) Serve(cursor_ + 1);
    // The last screen dealt with at once (skipped, or its send refused) ends the group now.
    if (waiting_ || cursor_ + 1 < static_cast<int>(screens_.size())) return true;
    sendRunning_ = false;
    SetFlags();
    // The summary replaces the last screen's status.
    status_ = GroupSendSummary(records_);
    return false;
}

std::string GroupSendSummary(const std::vector<SendRecord>& records) {
    int delivered = 0;
    int failed = 0;
    for (const SendRecord& record : records) {
        if (record.outcome == SendOutcome::Done) ++delivered;
        if (record.outcome == SendOutcome::Failed) ++failed;
    }
    // Example: Done, Skipped, Failed, Done give 2 delivered and 1 failed.
    return kSendEndedStatus + std::to_string(delivered) + kSendEndedFailed +
           std::to_string(failed) + "个";
}

void GroupControl::Close() {
    syncRunning_ = false;
    sendRunning_ = false;
    waiting_ = false;
    // Only flags change; no hook is called.
    SetFlags();
}

void GroupControl::SetFlags() {
    core::GroupSyncActive = syncRunning_ ? 1 : 0;
    core::GroupSendActive = sendRunning_ ? 1 : 0;
}

}  // namespace cardlink
