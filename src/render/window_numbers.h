#pragma once
// The numbers a window's play reads from its records' texts: the stay after
// each page or run and an animation's play count. A text that is no number
// (an older or hand-edited project) stops a play and a build before they
// start, naming the window and the field: a card never gets such a stay as 0.

#include "core/result.h"
#include "core/window_records.h"

namespace render {

// Done when every stay and play count of the window's items reads as the
// play reads it; else "窗口“<name>”的停留：“abc”不是有效的整数值".
core::Result<void> CheckWindowNumbers(const core::Neir& window);

}  // namespace render
