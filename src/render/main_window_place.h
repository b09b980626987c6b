#pragma once
// Where the main window opens and how tall it comes back after playing: it
// keeps the preview of the sign in sight and shows a whole page.

#include <QRect>
#include <QSize>
#include <vector>

namespace render {

// The least size at which every page of the main window is usable.
inline constexpr QSize kMainMinimumSize{1024, 700};

// The main window's outer rectangle: `wanted` (at least the minimum size)
// kept within `desktop`, at the place covering least of `preview` (the sign's
// picture on the desktop); among places covering equally, the highest, then
// the leftmost.
QRect MainWindowPlace(const QRect& desktop, const QRect& preview, QSize wanted);

// A window's frame (title bar and borders included) brought within `desktop`
// by the least move, shrunk first when it is larger but never below `least`.
// A frame that still does not fit keeps its top-left corner, and so its
// title bar, on the desktop.
QRect FrameWithin(const QRect& frame, const QRect& desktop, QSize least = {});

// A frame of a fixed size (the preview) at the least move that shows it
// wholly on one of `monitors` (their areas left to windows, the primary
// first): the monitor holding most of it, the primary when none holds any.
// A frame larger than that monitor keeps its top-left corner on it. No
// monitor: the frame as it is.
QRect FrameOnMonitors(const QRect& frame, const std::vector<QRect>& monitors);

// The height 停止 gives back: the height before 预览, never below `least`.
int HeightAfterStop(int heightBeforePlay, int least);

}  // namespace render
