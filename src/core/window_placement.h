#pragma once
// Where a window may lie on the preview: the clamp that keeps it inside the
// screen and clear of its program's flowing border, the "全屏大小" rectangle,
// the eight grab handles around the selected window and what dragging one of
// them does. Plain geometry, so every caller (handle release, the size edits,
// a dropped window picture, a border-style change) shares one rule.

#include <array>
#include <cstdint>

#include "core/screen_records.h"

namespace core {

struct WindowRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const WindowRect&) const = default;
};

// Keeps a window inside `screen` with the program's border thickness m
// (BorderThickness on the screen's model, border_styles.h) as margin: left and top at least m; a
// left or top at or beyond the screen's size minus m moves to m; the width and height are cut so
// the window ends m before the right and bottom edges; a window is never smaller than 1 x 1.
WindowRect ClampWindowToScreen(WindowRect window, const Prgrm& program, const Scrn& screen);

// "全屏大小": the whole screen inside the border, (b, b, w - 2b, h - 2b).
WindowRect FullScreenRect(const Prgrm& program, const Scrn& screen);

// A width or height typed into the window panel, as the window takes it:
// at least 1, at most the screen's size along that axis.
int32_t WindowSizeFromBox(int64_t typed, int32_t screenSize);

// The grab handles Panel1 .. Panel8 (index 0 .. 7): corners and edge midpoints
// of the window, each 7 x 7 pixels with its centre pixel on the edge.
inline constexpr int kHandleCount = 8;
inline constexpr int kHandleSize = 7;

struct HandlePosition {
    int32_t left = 0;
    int32_t top = 0;
    bool operator==(const HandlePosition&) const = default;
};

// `PlaceHandlesX`: the lefts of the eight handles.
std::array<int32_t, kHandleCount> PlaceHandlesX(const WindowRect& window);
// `PlaceHandlesY`: the tops of the eight handles.
std::array<int32_t, kHandleCount> PlaceHandlesY(const WindowRect& window);
HandlePosition HandleAt(int handle, const WindowRect& window);

struct HandleDrag {
    WindowRect window;
    // False when the drag would have turned the width or height negative: it
    // was held at 0 and the window is not redrawn for this move.
    bool redraw = true;
};

// One mouse move of handle `handle` (0 .. 7) by (dx, dy) from its grab point,
// on a preview of previewWidth x previewHeight. Only the handle's centre is
// kept inside the preview; the flowing border plays no part here (the clamp
// on release takes care of it).
HandleDrag DragHandle(int handle, int32_t dx, int32_t dy, const WindowRect& window,
                      int32_t previewWidth, int32_t previewHeight);

}  // namespace core
