#pragma once
// The signals that ask a program to end (SIGTERM from kill, systemctl or a
// logout without a session manager, SIGHUP when its terminal or session goes,
// SIGINT from Ctrl+C) taken into the event loop, so that the program keeps
// the user's work before it ends instead of ending at once without it. A
// second one, while that runs or after, ends the process at once by its own
// action: whoever sends it again means it. A signal ignored when the program
// started (nohup) stays ignored.

#include <signal.h>

#include <QObject>
#include <QSocketNotifier>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/files/descriptor.h"

namespace platform {

class EndSignals {
  public:
    // Takes the signals from now on. One object at a time takes them.
    EndSignals();
    // The signals' earlier handling comes back.
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // Why the signals could not be taken (they then end the program as
    // before); empty when they are taken.
    const std::string& NotTaken() const { return notTaken_; }

    // Runs `end` for the first signal, from the event loop of the thread
    // that made this object. Without one (none given yet, or none any more)
    // the first signal ends the process at once: there is no work to keep.
    void OnSignal(std::function<void(int signal)> end);

    // The first signal taken; 0 when none came.
    int Taken() const;

    // Runs the end of a signal taken whose wake the event loop has not read
    // yet, as the loop would have: for a caller that sees Taken() between
    // steps of its own, outside the loop. Nothing when no signal came or its
    // end has run.
    void EndTakenNow();

    // After the program's end: ends the process by the signal taken, as its
    // own action would have (the parent sees it end by that signal). Nothing
    // when no signal came.
    void EndAsSignalled() const;

  private:
    struct PipeEnds {
        int read = -1;
        int write = -1;
        int error = 0;  // errno when the pipe could not be made
    };
    static PipeEnds MakePipe();
    explicit EndSignals(PipeEnds pipe);
    void Drain();

    Descriptor read_;
    Descriptor write_;
    bool installed_ = false;
    bool handled_ = false;
    std::string notTaken_;
    std::array<struct sigaction, 3> earlier_{};
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void(int)> end_;
};

}  // namespace platform
