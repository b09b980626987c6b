#pragma once
// The life of the send dialog as one value: whether a send or an export is
// open, what its build is doing and whether the started transfer still owes
// its report. The build and the transfer run at the same time (a program
// build ticks while the transfer waits for its data), so the three sides are
// held apart and each move names the side it changes. Move is the only way
// the state changes; a move that cannot happen from the present state is
// refused with its reason and leaves the state as it was.

#include <string_view>

#include "core/result.h"

namespace ui {

class SendDialogState {
  public:
    // The dialog's life: 停止 ends an open send or export once.
    enum class Life { Closed, Sending, Exporting };
    // The offline build: inside its tick, and whether 停止 or 取消 asked it
    // to end (they then close what they stopped themselves).
    enum class Build { Idle, Ticking, StopAsked, StopAskedInTick };
    // The transfer the send started: its end is still to be reported, and a
    // build that ended by itself waits for that report to close the dialog.
    enum class Report { None, Pending, CloseAfterReport };

    enum class Event {
        SendReplaced,  // a new send begins: the old one's opening is dropped
        SendOpened,    // a send has started its work
        ExportOpened,  // a U盘 export has started its work
        SendClosed,    // 停止 ended the open send or export
        TickBegan,     // the program build makes one more program
        TickEnded,
        StopAsked,   // 停止 or 取消 asks the running build to end
        BuildEnded,  // the build ended, stopped or not
        TransferStarted,
        ReportDropped,  // a new send starts no transfer: an old report is not awaited
        CloseAsked,     // the build ended by itself while the report is owed
        ReportEnded,    // the transfer's end is on the status line
    };

    core::Result<void> Move(Event event);

    Life GetLife() const { return life_; }
    Build GetBuild() const { return build_; }
    Report GetReport() const { return report_; }

    bool IsOpen() const { return life_ != Life::Closed; }
    bool IsExport() const { return life_ == Life::Exporting; }
    bool Ticking() const { return build_ == Build::Ticking || build_ == Build::StopAskedInTick; }
    bool StopWasAsked() const {
        return build_ == Build::StopAsked || build_ == Build::StopAskedInTick;
    }
    bool ReportPending() const { return report_ != Report::None; }
    bool CloseAfterReport() const { return report_ == Report::CloseAfterReport; }

    friend bool operator==(const SendDialogState&, const SendDialogState&) = default;

  private:
    core::Result<void> MoveLife(Event event);
    core::Result<void> MoveBuild(Event event);
    core::Result<void> MoveReport(Event event);

    Life life_ = Life::Closed;
    Build build_ = Build::Idle;
    Report report_ = Report::None;
};

std::string_view NameOf(SendDialogState::Event event);

}  // namespace ui
