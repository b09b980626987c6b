#pragma once
// Keeps a top-level window's frame (title bar and borders included) within
// the available desktop each time it opens. The frame is known only once the
// window manager has framed the window, so the window is fitted when it is
// first exposed after each show: a frame reaching past the work area is moved
// in, and shrunk when it is larger (never below the window's minimum size).
// Where the window is placed otherwise stays as it is.

#include <QObject>
#include <QWidget>
#include <functional>

namespace ui {

enum class FrameFit {
    MoveAndShrink,  // a window the user may resize
    MoveOnly,       // a window whose size is its content's (the preview)
};

// How a window's frame is moved to a desktop position; none: as the window
// system places a frame (a window that tells its own moves from others gives
// its own).
using FrameMove = std::function<void(QPoint)>;

// Installs the keeper on `window`; it lives as long as the window.
void KeepFrameOnDesktop(QWidget& window, FrameFit fit = FrameFit::MoveAndShrink,
                        FrameMove move = {});

// Fits `window`'s frame into the available desktop of its screen now; false
// when nothing had to change.
bool FitFrameOnDesktop(QWidget& window, FrameFit fit = FrameFit::MoveAndShrink,
                       const FrameMove& move = {});

// Places `window`'s frame (not its client area) at `topLeft`: before the
// window is framed the window manager is asked to keep the frame there.
void MoveFrameTo(QWidget& window, QPoint topLeft);

}  // namespace ui
