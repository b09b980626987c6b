#pragma once
// The two clock compilers. CompileClockWindow compiles one date/time window
// of a program (the program modes); CompileScreenClockWindows compiles the
// last digital and the last analog date/time window of a screen (the
// arbitrary-partition modes). Both append their blocks to a sector sink and
// count them into a clock layout; nothing is kept between calls.
//
// A compilation stops, with the message to show, when the screen cannot be
// encoded, a size text is no number (checked before anything is written) or
// the sink fails (its message; the sectors not written are not counted).

#include <functional>
#include <optional>
#include <string>

#include "core/clock_layout.h"
#include "core/document_tree.h"
#include "core/result.h"
#include "core/screen_records.h"
#include "core/window_records.h"
#include "encode/sector_sink.h"
#include "platform/bitmap.h"

namespace clocks {

// One date/time window of a program. `layout` is the window's own copy,
// whose rectangles the window's renderer has just filled; `picture` is the
// window as that renderer drew it (digital windows; analog windows draw
// their own images). The counts and flags of `layout` are reset first.
core::Result<void> CompileClockWindow(const core::Scrn& screen, const core::Neir& window,
                                      core::ClockLayout& layout, const platform::Bitmap& picture,
                                      encode::SectorSink& sink);

// Renders a date/time window as the program compiler does: its picture, and
// its rectangles (digital fields or analog blocks) into `layout`. Returns the
// message when the rendering stops.
using ClockWindowRenderer =
    std::function<core::Result<void>(core::Neir& window, core::ClockLayout& layout)>;

// The windows the screen-wide compiler keeps: the last digital and the last
// analog date/time window in tree order; null when the screen has none.
struct ScreenClockWindows {
    core::Neir* digital = nullptr;
    core::Neir* analog = nullptr;
};
ScreenClockWindows FindScreenClockWindows(const core::DocumentNode& screenNode);

// The screen-wide set, counted into `layout` (the shared clock layout). Each
// kept window is rendered through `render` first, so the rectangles are its
// own; without a renderer the rectangles and pictures are used as they stand.
core::Result<void> CompileScreenClockWindows(const core::Scrn& screen,
                                             const core::DocumentNode& screenNode,
                                             core::ClockLayout& layout, encode::SectorSink& sink,
                                             const ClockWindowRenderer& render = {});

// The same for the current screen and the shared clock layout.
core::Result<void> CompileScreenClockWindows(encode::SectorSink& sink,
                                             const ClockWindowRenderer& render = {});

}  // namespace clocks
