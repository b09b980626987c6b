#pragma once
// The window descriptor of a window as the program compiler writes it: the
// column bounds and row masks of the window's rectangle for the screen's card
// model, scan and fold, its kind, size and (dynamic data) strip widths.

#include <cstdint>
#include <vector>

#include "core/screen_records.h"
#include "core/window_records.h"
#include "encode/offline_layout.h"

namespace encode {

// Row-mask bytes of a window: the red plane of a screen picture that is white
// except for the window's black rectangle, read at the window's first column.
std::vector<uint8_t> WindowRowMasksOf(const core::Scrn& screen, const core::Neir& window);

// The descriptor with zero counts (the build patches them in at the end).
WindowDescriptor DescribeWindow(const core::Scrn& screen, const core::Neir& window,
                                uint8_t kindCode, uint32_t stripWidth = 0, uint16_t digitWidth = 0);

}  // namespace encode
