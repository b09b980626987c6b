#pragma once
// The end of the desktop session closes the program as its close box does:
// the project is saved, and a save that fails asks whether to quit all the
// same. A user who stays cancels the end of the session.

#include <QWidget>

namespace ui {

// Installed once at start-up, for the life of `main` (the main window).
void CloseWithTheSession(QWidget& main);

}  // namespace ui
