#pragma once
// The controls of the main window that follow the screen's mode and model:
// the effect lists of the item panel (`ComboBox4`) and the single-line panel
// (`ComboBox18`), which offer the list the mode and model allow, and the
// program page's border-style box, which is the one of the model's kind.
// The lists keep their own list from start-up until a screen chooses one: a
// screen selected, a screen read from a project (the last one read decides),
// or a change of the current screen's mode or model.

#include <QComboBox>
#include <memory>

#include "ui/program_page.h"
#include "ui/screen_mode_listener.h"

namespace ui {

class ScreenModeFollowers : private ScreenModeListener {
  public:
    // Installs the document's screen-read hook (after any earlier one).
    ScreenModeFollowers(core::ProjectDocument& document, QComboBox& itemEffects,
                        QComboBox& lineEffects, ProgramPage& programPage);

  private:
    void ScreenSelected(const core::Scrn& screen) override;
    void ModeOrModelChanged(const core::Scrn& screen, bool modeChanged, bool modelChanged) override;
    // The boxes keep the texts they show.
    void OfferEffects(const core::Scrn& screen);

    QComboBox& itemEffects_;
    QComboBox& lineEffects_;
    ProgramPage& programPage_;
    // What the read hook reaches while this lives.
    std::shared_ptr<ScreenModeFollowers*> self_ = std::make_shared<ScreenModeFollowers*>(this);
};

}  // namespace ui
