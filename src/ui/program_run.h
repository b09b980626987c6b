#pragma once
// The program's run between its start-up and its end: the windows made, the
// main window shown, the event loop run, and the user's work kept however
// the loop ends.

#include <functional>

#include "ui/start_up_options.h"

namespace ui {

// Makes the windows with `options`, shows the main window and runs `loop`
// (the application's event loop), whose status it gives once the loop ended
// through the close or a signal. A failure that leaves the making of the
// windows or the loop keeps the changes first, as an end that allows no
// question keeps them, then says "程序无法继续运行：<why>"; the status is 1.
int RunProgram(const StartUpOptions& options, const std::function<int()>& loop);

}  // namespace ui
