#pragma once
// The end of the desktop session closes the program. When the session lets
// the program ask, it closes as its close box does, and a user who stays
// cancels the end of the session. When it does not, nothing is asked and
// nothing holds the session: the changes are kept in a file the next start
// opens (TForm1::EndWithoutQuestions).

#include <QWidget>
#include <functional>

namespace ui {

// Installed once at start-up, for the life of `main` (the main window);
// `endWithoutQuestions` runs the close's work when no question is allowed.
void CloseWithTheSession(QWidget& main, std::function<void()> endWithoutQuestions);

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
