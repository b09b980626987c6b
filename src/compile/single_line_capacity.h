#pragma once
// A single-line window can make far more data than a card holds: a long text
// scrolls through thousands of pages, each a whole screen's planes. Its data is
// counted from the strip's width alone, before the strip is drawn, so a text
// that cannot fit is refused at once instead of costing minutes and a file the
// card would never take.

#include <cstdint>
#include <optional>
#include <string>

#include "core/result.h"
#include "core/screen_records.h"
#include "core/window_records.h"
#include "render/single_line_renderer.h"

namespace compile {

// Sectors one page of the window takes in the offline data: its page header
// and its data, serialised by the window's effect. None when the screen or the
// window cannot be encoded (the compile says why).
std::optional<uint64_t> SingleLinePageSectors(const core::Scrn& screen, const core::Neir& window);

// The refusal of a strip `stripWidth` pixels wide, naming the window, what its
// data needs and the card's storage. None when it fits, when the screen's mode
// keeps nothing on the card or checks the whole file at its end (synchronous,
// arbitrary partition), or when the storage size is no number.
std::optional<std::string> SingleLineCapacityRefusal(const core::Scrn& screen,
                                                     const core::Neir& window, int64_t stripWidth);

// The same as a check the single-line renderer asks before it draws.
render::StripWidthCheck SingleLineStripCheck(const core::Scrn& screen, const core::Neir& window);

}  // namespace compile
