/*
 * Finds a window's placed rectangle by walking from the window node to its program and then its
 * screen, and clamping. It can also lend that rectangle to the record for the length of a scope.
 */
#include "core/placed_window.h"

namespace core {

namespace {

void SetRect(Neir& window, const WindowRect& rect) {
    window.x = rect.left;
    window.y = rect.top;
    window.w = rect.width;
    window.h = rect.height;
}

}  // namespace

WindowRect RecordRect(const Neir& window) {
    return {window.x, window.y, window.w, window.h};
}

WindowRect PlacedAsWindow(const DocumentNode& windowNode, const WindowRect& rect) {
    const DocumentNode* programNode = windowNode.Parent();
    const DocumentNode* screenNode = programNode != nullptr ? programNode->Parent() : nullptr;
    // If any link in the window, program, screen chain is missing, the rectangle comes back
    // unclamped instead of failing.
    if (windowNode.Window() == nullptr || screenNode == nullptr ||
        programNode->Program() == nullptr || screenNode->Screen() == nullptr)
        return rect;
    return ClampWindowToScreen(rect, *programNode->Program(), *screenNode->Screen());
}

WindowRect PlacedWindow(const DocumentNode& windowNode) {
    const Neir* window = windowNode.Window();
    return window != nullptr ? PlacedAsWindow(windowNode, RecordRect(*window)) : WindowRect{};
}

PlacedWindowScope::PlacedWindowScope(DocumentNode& windowNode) : window_(windowNode.Window()) {
    if (window_ == nullptr) return;
    // The record's own rectangle is saved before it is overwritten and written back by the
    // destructor. Scopes nested on one window therefore restore in reverse order, the outermost
    // putting back the original.
    kept_ = RecordRect(*window_);
    SetRect(*window_, PlacedWindow(windowNode));
}

PlacedWindowScope::~PlacedWindowScope() {
    if (window_ != nullptr) SetRect(*window_, kept_);
}

}  // namespace core
