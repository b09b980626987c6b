#pragma once
// The numbers a window's play reads from its records' texts: the stay after
// each page or run and an animation's play count, read through the table of
// number fields (core/number_fields.h). A text that is no number, or a number
// the field's box would refuse (an older or hand-edited project), stops a play
// and a build before they start, naming the window and the field: a card never
// gets such a stay as 0, or cut to 16 bits.

#include "core/result.h"
#include "core/window_records.h"

namespace render {

// Done when every stay and play count of the window's items reads as the
// play reads it; else "窗口“<name>”的停留：“abc”不是有效的整数值" or
// "窗口“<name>”的停留：“70000”超出范围（0 到 65535）".
core::Result<void> CheckWindowNumbers(const core::Neir& window);

}  // namespace render
