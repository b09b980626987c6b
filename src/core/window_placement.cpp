#include "core/window_placement.h"

#include <algorithm>

#include "core/border_styles.h"

namespace core {

namespace {

constexpr int kHalf = kHandleSize / 2;  // 3: from a handle's left to its centre

// The edges each handle drags.
struct HandleEdges {
    bool left, right, top, bottom;
};

constexpr HandleEdges kEdges[kHandleCount] = {
    {true, false, true, false},  {false, false, true, false}, {false, true, true, false},
    {true, false, false, false}, {false, true, false, false}, {true, false, false, true},
    {false, false, false, true}, {false, true, false, true},
};

// One axis of a window: its start, its extent and the handle's position on it.
struct Axis {
    int32_t start;
    int32_t extent;
};

enum class Moved { Changed, Unchanged, HitZero };

// The near edge (left or top) moved by d on a preview of size `size`.
Moved DragNearEdge(Axis& axis, int32_t handlePos, int32_t d, int32_t size) {
    const int32_t proposed = handlePos + d;
    if (proposed + kHandleSize > size + kHalf + 1) return Moved::Unchanged;
    const bool pastStart = proposed < -kHalf;
    // Past the preview's start the far edge stays and the near one goes to 0.
    axis.extent = pastStart ? axis.start + axis.extent : axis.extent - d;
    if (axis.extent < 0) {
        axis.extent = 0;
        return Moved::HitZero;
    }
    axis.start = pastStart ? 0 : proposed + kHalf;
    return Moved::Changed;
}

// The far edge (right or bottom) moved by d.
Moved DragFarEdge(Axis& axis, int32_t handlePos, int32_t d, int32_t size) {
    const int32_t proposed = handlePos + d;
    if (proposed < -kHalf) return Moved::Unchanged;
    if (proposed + kHandleSize > size + kHalf + 1)
        axis.extent += size - kHalf - handlePos;  // the far edge on the preview's edge
    else
        axis.extent += d;
    if (axis.extent < 0) {
        axis.extent = 0;
        return Moved::HitZero;
    }
    return Moved::Changed;
}

Moved DragAxis(bool nearEdge, bool farEdge, Axis& axis, int32_t handlePos, int32_t d,
               int32_t size) {
    if (nearEdge) return DragNearEdge(axis, handlePos, d, size);
    if (farEdge) return DragFarEdge(axis, handlePos, d, size);
    return Moved::Unchanged;
}

}  // namespace

WindowRect ClampWindowToScreen(WindowRect r, const Prgrm& program, const Scrn& screen) {
    const int32_t m = BorderThickness(program, screen);
    if (r.left < m) r.left = m;
    if (r.top < m) r.top = m;
    // At or beyond the far margin no width would be left: start at the margin.
    if (r.left >= screen.w - m) r.left = m;
    if (r.top >= screen.h - m) r.top = m;
    if (r.left + r.width > screen.w - m) r.width = screen.w - m - r.left;
    if (r.top + r.height > screen.h - m) r.height = screen.h - m - r.top;
    r.width = std::max(r.width, 1);
    r.height = std::max(r.height, 1);
    return r;
}

WindowRect FullScreenRect(const Prgrm& program, const Scrn& screen) {
    const int32_t b = BorderThickness(program, screen);
    return {b, b, screen.w - 2 * b, screen.h - 2 * b};
}

int32_t WindowSizeFromBox(int64_t typed, int32_t screenSize) {
    return static_cast<int32_t>(std::clamp<int64_t>(typed, 1, std::max(screenSize, 1)));
}

std::array<int32_t, kHandleCount> PlaceHandlesX(const WindowRect& w) {
    const int32_t l = w.left - kHalf;
    const int32_t mid = w.left + w.width / 2 - kHalf;
    const int32_t r = w.left + w.width - kHalf;
    return {l, mid, r, l, r, l, mid, r};
}

std::array<int32_t, kHandleCount> PlaceHandlesY(const WindowRect& w) {
    const int32_t t = w.top - kHalf;
    const int32_t mid = w.top + w.height / 2 - kHalf;
    const int32_t b = w.top + w.height - kHalf;
    return {t, t, t, mid, mid, b, b, b};
}

HandlePosition HandleAt(int handle, const WindowRect& window) {
    return {PlaceHandlesX(window).at(static_cast<size_t>(handle)),
            PlaceHandlesY(window).at(static_cast<size_t>(handle))};
}

HandleDrag DragHandle(int handle, int32_t dx, int32_t dy, const WindowRect& window,
                      int32_t previewWidth, int32_t previewHeight) {
    const HandleEdges edges = kEdges[static_cast<size_t>(handle)];
    const HandlePosition at = HandleAt(handle, window);
    HandleDrag result{window, true};
    Axis horizontal{window.left, window.width};
    const Moved h = DragAxis(edges.left, edges.right, horizontal, at.left, dx, previewWidth);
    result.window.left = horizontal.start;
    result.window.width = horizontal.extent;
    if (h == Moved::HitZero) {
        result.redraw = false;
        return result;
    }
    Axis vertical{window.top, window.height};
    const Moved v = DragAxis(edges.top, edges.bottom, vertical, at.top, dy, previewHeight);
    result.window.top = vertical.start;
    result.window.height = vertical.extent;
    if (v == Moved::HitZero) result.redraw = false;
    return result;
}

}  // namespace core
