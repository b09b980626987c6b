#pragma once
// The end of the desktop session closes the program as its close box does:
// the project is saved, and a save that fails asks whether to quit all the
// same. A user who stays cancels the end of the session.

namespace ui {

class TForm1;

// Installed once at start-up, for the life of `main`.
void CloseWithTheSession(TForm1& main);

}  // namespace ui
