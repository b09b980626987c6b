#pragma once
// What follows the current screen's mode and card model (the effect lists,
// the export dialog, the model picture) hears them through this: a screen
// becoming current, a screen selected, and a change of the current screen's
// mode or model by any path (the screen page, a card's settings read).

#include <string>

#include "core/project_document.h"

namespace ui {

class ScreenModeListener : private core::DocumentListener {
  public:
    explicit ScreenModeListener(core::ProjectDocument& document);
    ~ScreenModeListener() override;
    ScreenModeListener(const ScreenModeListener&) = delete;
    ScreenModeListener& operator=(const ScreenModeListener&) = delete;

  protected:
    // Another screen is current (never null here).
    virtual void ScreenShown(const core::Scrn& /*screen*/) {}
    // A screen node was selected (it becomes current right after).
    virtual void ScreenSelected(const core::Scrn& /*screen*/) {}
    // The current screen's mode or model changed; both flags say which.
    virtual void ModeOrModelChanged(const core::Scrn& /*screen*/, bool /*modeChanged*/,
                                    bool /*modelChanged*/) {}

  private:
    void CurrentScreenChanged(core::DocumentNode* screenNode) override;
    void NodeChanged(core::DocumentNode& node, core::FieldMask changed) override;
    void SelectionChanged(core::DocumentNode* selected) override;
    void Remember(const core::DocumentNode* screenNode);

    core::ProjectDocument& document_;
    std::string mode_;
    std::string model_;
    core::ProjectDocument::Subscription hearing_;
};

}  // namespace ui
