#pragma once
// The values of a window's records a play and a build take as they are,
// checked before either starts: its outline's colour, a countdown's target
// and the numbers it plays by (window_numbers.h). A project file may hold a
// value no box would take; it is read as it is, and every path refuses it
// with the same words, naming the window and the field:
// "窗口“新闻”的边框颜色：“xyz”不是可选的值",
// "窗口“计时”的目标日期：“2009-13-20”不是有效的日期".

#include <string>

#include "core/result.h"
#include "core/window_records.h"

namespace render {

// Done when the window holds no countdown, or one whose target is a date and
// a time of day; else the words every path gives, naming the window.
core::Result<void> CheckCountdownTarget(const core::Neir& window);
// The same for a target the user is typing into a window's boxes: what a box
// refuses is what the file's verdict says.
core::Result<void> CheckCountdownTarget(const std::string& windowName, const core::Jis& countdown);

// Done when the window's outline colour (where an outline is drawn), its
// countdown target and its stays and play counts are values their fields
// take; else the first that is not, in that order.
core::Result<void> CheckWindowValues(const core::Neir& window);

}  // namespace render
