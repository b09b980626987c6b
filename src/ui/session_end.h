#pragma once
// The end of the desktop session closes the program. When the session lets
// the program ask, it closes as its close box does, and a user who stays
// cancels the end of the session. When it does not, nothing is asked and
// nothing holds the session: the changes are kept in a file the next start
// opens (TForm1::EndWithoutQuestions).

#include <QWidget>
#include <functional>

#include "platform/end_signals.h"

namespace ui {

// Installed once at start-up, for the life of `main` (the main window);
// `endWithoutQuestions` runs the close's work when no question is allowed.
void CloseWithTheSession(QWidget& main, std::function<void()> endWithoutQuestions);

// While it lives, a signal that asks the program to end (SIGTERM, SIGHUP,
// SIGINT, taken by `signals`) ends it as a session end that allows no
// question: `endWithoutQuestions` keeps the changes, then the main window
// closes and the program ends.
class EndWithTheSignals {
  public:
    EndWithTheSignals(platform::EndSignals& endSignals, QWidget& main,
                      std::function<void()> endWithoutQuestions);
    ~EndWithTheSignals();
    EndWithTheSignals(const EndWithTheSignals&) = delete;
    EndWithTheSignals& operator=(const EndWithTheSignals&) = delete;

  private:
    platform::EndSignals& signals_;
};

// While it lives, the program ends only through the main window's close (its
// question, its save) or the session's end: closing the last visible window
// (a message box while a send's build hides the main window) is no way out.
// The application's earlier setting comes back when it goes.
class EndOnlyThroughClose {
  public:
    EndOnlyThroughClose();
    ~EndOnlyThroughClose();
    EndOnlyThroughClose(const EndOnlyThroughClose&) = delete;
    EndOnlyThroughClose& operator=(const EndOnlyThroughClose&) = delete;

  private:
    bool quitOnLastWindowClosed_;
};

}  // namespace ui
