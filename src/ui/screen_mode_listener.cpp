/*
 * Turns the document's general notices into three screen-specific calls for subclasses. It
 * remembers the current screen's MS and Type, so a settings change reports ModeOrModelChanged only
 * when one of them differs, with flags saying which. Remember runs at construction, on each change
 * of current screen, and after each reported change.
 */
#include "ui/screen_mode_listener.h"

namespace ui {

ScreenModeListener::ScreenModeListener(core::ProjectDocument& document)
    : document_(document), hearing_(document.Subscribe(*this)) {
    // Reading the current screen now means the first settings change is compared with that
    // screen's values.
    Remember(document.CurrentScreenNode());
}

ScreenModeListener::~ScreenModeListener() = default;

void ScreenModeListener::Remember(const core::DocumentNode* screenNode) {
    const core::Scrn* screen = screenNode != nullptr ? screenNode->Screen() : nullptr;
    // With no screen, both remembered values are cleared.
    mode_ = screen != nullptr ? screen->MS : std::string();
    model_ = screen != nullptr ? screen->Type : std::string();
}

void ScreenModeListener::CurrentScreenChanged(core::DocumentNode* screenNode) {
    Remember(screenNode);
    if (const core::Scrn* screen = screenNode != nullptr ? screenNode->Screen() : nullptr)
        ScreenShown(*screen);
}

void ScreenModeListener::SelectionChanged(core::DocumentNode* selected) {
    if (selected != nullptr && selected->Level() == core::NodeLevel::Screen)
        ScreenSelected(*selected->Screen());
}

void ScreenModeListener::NodeChanged(core::DocumentNode& node, core::FieldMask changed) {
    // Other nodes, and masks without the settings bit (a rename alone, say), are ignored.
    if (&node != document_.CurrentScreenNode() || (changed & core::fields::kSettings) == 0) return;
    const core::Scrn* screen = node.Screen();
    if (screen == nullptr) return;
    const bool modeChanged = screen->MS != mode_;
    const bool modelChanged = screen->Type != model_;
    if (!modeChanged && !modelChanged) return;
    // The new values are remembered before subclasses hear of them, so a nested change compares
    // against them.
    Remember(&node);
    ModeOrModelChanged(*screen, modeChanged, modelChanged);
}

}  // namespace ui
