#pragma once
// Where a window is shown, played, built and sent: its record's rectangle
// kept inside its screen and clear of its program's flowing border
// (ClampWindowToScreen). The record itself keeps the place the file or the
// user gave it; only the user's move or resize writes a placed one back. So
// a project whose windows reach into a border is read, shown and closed
// unchanged, while the preview, the play, `probe compile` and 发送 all place
// its windows alike.

#include "core/document_tree.h"
#include "core/window_placement.h"

namespace core {

// The window's rectangle as its record holds it.
WindowRect RecordRect(const Neir& window);

// `rect` placed as the window's program places it; `rect` itself for a node
// that is no window of a program of a screen.
WindowRect PlacedAsWindow(const DocumentNode& windowNode, const WindowRect& rect);

// The rectangle the window is shown, played, built and sent at.
WindowRect PlacedWindow(const DocumentNode& windowNode);

// While it lives, the window's record reads its placed rectangle, for a
// drawing, a play step or a build of that window that reads the record; the
// record's own rectangle comes back when it goes. No view hears it: it is
// no edit.
class PlacedWindowScope {
  public:
    explicit PlacedWindowScope(DocumentNode& windowNode);
    ~PlacedWindowScope();
    PlacedWindowScope(const PlacedWindowScope&) = delete;
    PlacedWindowScope& operator=(const PlacedWindowScope&) = delete;

  private:
    Neir* window_;
    WindowRect kept_;
};

}  // namespace core
