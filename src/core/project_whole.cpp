/*
 * Fits stored screen sizes and clamps window rectangles inside their screen and program, by way of
 * ClampWindowToScreen. MakeWhole walks content a reader has just read, before it joins a document.
 * ApplyWholeRules walks a live node and everything under it, from screen to programs to windows,
 * and collects the nodes whose records changed. Both paths compare the record's rectangle before
 * and after the clamp and write it back with SetRect only when it differs.
 */
#include "core/project_whole.h"

#include "core/document_tree.h"
#include "core/screen_settings_rules.h"

namespace core {

namespace {

void SetRect(Neir& window, const WindowRect& rect) {
    window.x = rect.left;
    window.y = rect.top;
    window.w = rect.width;
    window.h = rect.height;
}

// The program node's parent is taken as its screen. The result is null when there is no parent, or
// when the parent holds no screen record.
const Scrn* ScreenOf(const DocumentNode& programNode) {
    const DocumentNode* screen = programNode.Parent();
    return screen != nullptr ? screen->Screen() : nullptr;
}

void WindowWhole(DocumentNode& windowNode, std::vector<DocumentNode*>& changed) {
    Neir* window = windowNode.Window();
    if (window == nullptr) return;
    const WindowRect before = RecordRect(*window);
    // If the rectangle is unchanged, the window is neither rewritten nor reported, so listeners
    // only hear of windows that really moved.
    const WindowRect after = PlacedInside(windowNode, before);
    if (after == before) return;
    // The record only: the window's picture is sized by the view that shows
    // it, which hears the window changed in kGeometry.
    SetRect(*window, after);
    changed.push_back(&windowNode);
}

void ProgramWhole(DocumentNode& programNode, std::vector<DocumentNode*>& changed) {
    for (const auto& child : programNode.Children()) WindowWhole(*child, changed);
}

void ScreenWhole(DocumentNode& screenNode, std::vector<DocumentNode*>& changed) {
    Scrn* screen = screenNode.Screen();
    if (screen == nullptr) return;
    // The screen is fitted before its programs are walked, so its windows are clamped against the
    // fitted size.
    if (FitScreenSize(*screen)) changed.push_back(&screenNode);
    for (const auto& child : screenNode.Children()) ProgramWhole(*child, changed);
}

}  // namespace

bool FitScreenSize(Scrn& screen) {
    const int32_t w = FitStoredSize(screen.w, SizeAxis::Width);
    const int32_t h = FitStoredSize(screen.h, SizeAxis::Height);
    // Both axes are worked out before either is stored, so the check reads the record's values as
    // they were. A size already within the rule returns false and stores nothing.
    if (w == screen.w && h == screen.h) return false;
    StoreFittedSize(screen, SizeAxis::Width, w);
    StoreFittedSize(screen, SizeAxis::Height, h);
    return true;
}

bool PlaceWindow(Neir& window, const Prgrm& program, const Scrn& screen) {
    const WindowRect before = RecordRect(window);
    const WindowRect after = ClampWindowToScreen(before, program, screen);
    if (after == before) return false;
    SetRect(window, after);
    return true;
}

WindowRect RecordRect(const Neir& window) {
    return {window.x, window.y, window.w, window.h};
}

WindowRect PlacedInside(const DocumentNode& windowNode, const WindowRect& rect) {
    const DocumentNode* programNode = windowNode.Parent();
    const Scrn* screen = programNode != nullptr ? ScreenOf(*programNode) : nullptr;
    // A node that is no window of a program of a screen keeps `rect` exactly as given.
    if (windowNode.Window() == nullptr || screen == nullptr || programNode->Program() == nullptr)
        return rect;
    return ClampWindowToScreen(rect, *programNode->Program(), *screen);
}

void MakeWhole(ProjectContent& project) {
    for (ScreenContent& screen : project) {
        // Null screens, programs and windows are skipped, and the rest of the content is still
        // made whole.
        if (screen.screen == nullptr) continue;
        FitScreenSize(*screen.screen);
        for (ProgramContent& program : screen.programs) {
            if (program.program == nullptr) continue;
            for (const auto& window : program.windows)
                if (window != nullptr) PlaceWindow(*window, *program.program, *screen.screen);
        }
    }
}

std::vector<DocumentNode*> ApplyWholeRules(DocumentNode& node) {
    // Nodes are appended as the walk reaches them, which gives tree order: a screen comes before
    // its windows.
    std::vector<DocumentNode*> changed;
    switch (node.Level()) {
        case NodeLevel::Screen:
            ScreenWhole(node, changed);
            break;
        case NodeLevel::Program:
            ProgramWhole(node, changed);
            break;
        case NodeLevel::Window:
            WindowWhole(node, changed);
            break;
    }
    return changed;
}

}  // namespace core
