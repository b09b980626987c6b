/*
 * Changes the send dialog's state one event at a time. Move hands each event to the handler for
 * its side (life, build or report), and that handler checks only its own side before changing it.
 * A refused move returns a Failure that names the event and the present state, and leaves every
 * field as it was. NameOf supplies the event names for those messages.
 */
#include "ui/send_dialog_state.h"

#include <string>

namespace ui {
namespace {

using State = SendDialogState;
using Event = State::Event;

// The message reads, for example, "the send dialog cannot take SendClosed while nothing is open".
core::Result<void> Refused(Event event, std::string_view state) {
    return core::Failure{"the send dialog cannot take " + std::string(NameOf(event)) + " while " +
                         std::string(state)};
}

}  // namespace

std::string_view NameOf(Event event) {
    switch (event) {
        case Event::SendReplaced:
            return "SendReplaced";
        case Event::SendOpened:
            return "SendOpened";
        case Event::ExportOpened:
            return "ExportOpened";
        case Event::SendClosed:
            return "SendClosed";
        case Event::TickBegan:
            return "TickBegan";
        case Event::TickEnded:
            return "TickEnded";
        case Event::StopAsked:
            return "StopAsked";
        case Event::BuildEnded:
            return "BuildEnded";
        case Event::TransferStarted:
            return "TransferStarted";
        case Event::ReportDropped:
            return "ReportDropped";
        case Event::CloseAsked:
            return "CloseAsked";
        case Event::ReportEnded:
            return "ReportEnded";
    }
    // Only a value outside the listed enumerators, such as a cast integer, gets here.
    return "an unknown event";
}

core::Result<void> SendDialogState::Move(Event event) {
    switch (event) {
        case Event::SendReplaced:
        case Event::SendOpened:
        case Event::ExportOpened:
        case Event::SendClosed:
            return MoveLife(event);
        case Event::TickBegan:
        case Event::TickEnded:
        case Event::StopAsked:
        case Event::BuildEnded:
            return MoveBuild(event);
        case Event::TransferStarted:
        case Event::ReportDropped:
        case Event::CloseAsked:
        case Event::ReportEnded:
            return MoveReport(event);
    }
    return Refused(event, "the event is unknown");
}

core::Result<void> SendDialogState::MoveLife(Event event) {
    switch (event) {
        case Event::SendReplaced:
            // Unlike SendClosed, this closes whatever the present life is, so a new send can begin
            // whether or not an old one is still open.
            life_ = Life::Closed;
            return core::Done();
        case Event::SendOpened:
        case Event::ExportOpened:
            // A send opens once: a new one replaces the old one first.
            if (IsOpen()) return Refused(event, "a send or export is open");
            life_ = event == Event::SendOpened ? Life::Sending : Life::Exporting;
            return core::Done();
        default:  // SendClosed
            if (!IsOpen()) return Refused(event, "nothing is open");
            life_ = Life::Closed;
            return core::Done();
    }
}

core::Result<void> SendDialogState::MoveBuild(Event event) {
    switch (event) {
        case Event::TickBegan:
            // Ticks do not nest: a tick reached from inside one returns at once.
            if (Ticking()) return Refused(event, "a tick runs");
            // A stop asked before the tick began carries into it as StopAskedInTick, so
            // StopWasAsked still holds inside the tick.
            build_ = StopWasAsked() ? Build::StopAskedInTick : Build::Ticking;
            return core::Done();
        case Event::TickEnded:
            if (!Ticking()) return Refused(event, "no tick runs");
            // A stop asked during the tick leaves StopAsked behind, so the Finished that follows
            // still sees that 停止 asked for it.
            build_ = StopWasAsked() ? Build::StopAsked : Build::Idle;
            return core::Done();
        case Event::StopAsked:
            // Accepted in every build state, so a repeated 停止 is never refused.
            build_ = Ticking() ? Build::StopAskedInTick : Build::StopAsked;
            return core::Done();
        default:  // BuildEnded
            // The running tick ends the build after it returns, never inside.
            if (Ticking()) return Refused(event, "a tick runs");
            build_ = Build::Idle;
            return core::Done();
    }
}

core::Result<void> SendDialogState::MoveReport(Event event) {
    switch (event) {
        case Event::TransferStarted:
            // Accepted in every report state, and it overwrites a pending CloseAfterReport.
            report_ = Report::Pending;
            return core::Done();
        case Event::ReportDropped:
            report_ = Report::None;
            return core::Done();
        case Event::CloseAsked:
            // Without an owed report the dialog closes at once, not later.
            if (!ReportPending()) return Refused(event, "no report is owed");
            report_ = Report::CloseAfterReport;
            return core::Done();
        default:  // ReportEnded
            if (!ReportPending()) return Refused(event, "no report is owed");
            // Clears CloseAfterReport as well, so a caller must read CloseAfterReport before this
            // move.
            report_ = Report::None;
            return core::Done();
    }
}

}  // namespace ui
