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

}  // namespace ui
