/*
 * Computes main-window and frame rectangles in desktop coordinates. MainWindowPlace scores sixteen
 * candidate positions by their overlap with the preview and keeps the lowest. FrameWithin and
 * FrameOnMonitors shift a frame by the least move so it fits a desktop or a monitor. Covered
 * measures overlap in pixels, and Within clamps one coordinate.
 */
#include "render/main_window_place.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace render {

namespace {

// Overlap area in pixels; 0 when the rectangles do not meet.
int Covered(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : both.width() * both.height();
}

// A start kept inside [low, high]; high below low keeps low.
int Within(int start, int low, int high) {
    return std::max(low, std::min(start, high));
}

}  // namespace

QRect MainWindowPlace(const QRect& desktop, const QRect& preview, QSize wanted) {
    // Grown to the minimum first, then shrunk to the desktop, so a desktop smaller than the
    // minimum wins.
    const QSize size = wanted.expandedTo(kMainMinimumSize).boundedTo(desktop.size());
    // Beside each edge of the preview, or against each edge of the desktop.
    const std::array<int, 4> xs = {desktop.left(), preview.right() + 1,
                                   preview.left() - size.width(),
                                   desktop.right() + 1 - size.width()};
    const std::array<int, 4> ys = {desktop.top(), preview.bottom() + 1,
                                   preview.top() - size.height(),
                                   desktop.bottom() + 1 - size.height()};
    QRect best(desktop.topLeft(), size);
    // Keys compare area, then y, then x; the strict < keeps the earlier of equal keys, so ties go
    // to the highest, then leftmost place.
    auto bestKey = std::make_tuple(Covered(best, preview), best.y(), best.x());
    for (const int x : xs)
        for (const int y : ys) {
            // Each candidate is clamped onto the desktop before it is scored.
            const QRect place(Within(x, desktop.left(), desktop.right() + 1 - size.width()),
                              Within(y, desktop.top(), desktop.bottom() + 1 - size.height()),
                              size.width(), size.height());
            const auto key = std::make_tuple(Covered(place, preview), place.y(), place.x());
            if (key < bestKey) {
                best = place;
                bestKey = key;
            }
        }
    return best;
}

QRect FrameWithin(const QRect& frame, const QRect& desktop, QSize least) {
    // Shrunk to the desktop, then grown to `least`, so `least` wins and the frame may still
    // overflow.
    const QSize size = frame.size().boundedTo(desktop.size()).expandedTo(least);
    // For a frame wider than the desktop, high falls below low and Within keeps the desktop's left
    // edge.
    const int x = Within(frame.x(), desktop.left(), desktop.right() + 1 - size.width());
    const int y = Within(frame.y(), desktop.top(), desktop.bottom() + 1 - size.height());
    return {x, y, size.width(), size.height()};
}

QRect FrameOnMonitors(const QRect& frame, const std::vector<QRect>& monitors) {
    if (monitors.empty()) return frame;
    // Only a strictly larger overlap replaces the first monitor, so a frame touching no monitor
    // goes to the first.
    const QRect* holding = &monitors.front();
    for (const QRect& monitor : monitors)
        if (Covered(frame, monitor) > Covered(frame, *holding)) holding = &monitor;
    // The frame's own size as `least` keeps it from shrinking.
    return FrameWithin(frame, *holding, frame.size());
}

int HeightAfterStop(int heightBeforePlay, int least) {
    return std::max(heightBeforePlay, least);
}

}  // namespace render
