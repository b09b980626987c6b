#pragma once
// The windows the main window owns (editors, dialogs, the preview) are its
// children with a window flag: the window manager learns whose they are and
// keeps them above it. One that the main window waits for is modal to it as
// well, so that a click on the main window cannot bury it.

#include <QWidget>

namespace ui {

// The flags of an owned window the user may resize, minimise and maximise.
// A dialog, not a plain window: on X11 only dialogs and tool windows carry
// the hint that names their owner (WM_TRANSIENT_FOR).
inline constexpr Qt::WindowFlags kOwnedWindow = Qt::Dialog | Qt::WindowMinMaxButtonsHint;

// Shows an owned window. `locking`: the main window waits for it (it is modal
// to its owner); else the owner stays usable beside it. Modality applies when
// a window is shown, so a window open the other way is shown again.
void ShowOwnedWindow(QWidget& window, bool locking);

}  // namespace ui
