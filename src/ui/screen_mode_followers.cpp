/*
 * Keeps the item and single-line effect boxes and the program page's border-style box in step with
 * the screen's mode and model. Effect lists are refilled on a screen selection, on a mode or model
 * change of the current screen (through ScreenModeListener), and whenever the document reads a
 * screen, through a read hook chained after any earlier hook. The border-style box changes only
 * when the model changes.
 */
#include "ui/screen_mode_followers.h"

#include <QFormLayout>
#include <QSignalBlocker>

#include "render/effect_lists.h"
#include "ui/box_entry.h"

namespace ui {

namespace {

void Offer(QComboBox& box, render::EffectList list) {
    // The shown text is saved before clear() wipes it, then restored by ShowEntry even when the
    // new list lacks it.
    const QString text = box.currentText();
    {
        // Blocking signals keeps clear() and each addItem from running the box's change handlers.
        const QSignalBlocker blocker(&box);
        box.clear();
        for (const std::string_view name : list)
            box.addItem(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
    }
    ShowEntry(box, text);
}

// The program page shows the border-style box of the model's kind.
void ShowBorderStyleBox(ProgramPage& page, bool fixed) {
    QWidget* panel = page.ComboBox85.parentWidget();
    // Inside a QFormLayout the whole row, label included, is shown or hidden; otherwise only the
    // boxes are.
    if (auto* form = panel != nullptr ? qobject_cast<QFormLayout*>(panel->layout()) : nullptr) {
        form->setRowVisible(&page.ComboBox85, fixed);
        form->setRowVisible(&page.ComboBox96, !fixed);
        return;
    }
    page.ComboBox85.setVisible(fixed);
    page.ComboBox96.setVisible(!fixed);
}

}  // namespace

ScreenModeFollowers::ScreenModeFollowers(core::ProjectDocument& document, QComboBox& itemEffects,
                                         QComboBox& lineEffects, ProgramPage& programPage)
    : ScreenModeListener(document),
      itemEffects_(itemEffects),
      lineEffects_(lineEffects),
      programPage_(programPage) {
    core::ProjectFileHooks& hooks = document.Hooks();
    // The hook holds only a weak pointer to self_. Once this object is destroyed, lock() fails and
    // the hook just runs the earlier one.
    hooks.screenRead = [earlier = hooks.screenRead, self = std::weak_ptr<ScreenModeFollowers*>(
                                                        self_)](const core::Scrn& screen) {
        if (earlier) earlier(screen);
        if (const auto alive = self.lock()) (*alive)->OfferEffects(screen);
    };
}

void ScreenModeFollowers::OfferEffects(const core::Scrn& screen) {
    const render::EffectList list = render::ChooseEffectList(screen.MS, screen.Type);
    Offer(itemEffects_, list);
    Offer(lineEffects_, list);
}

void ScreenModeFollowers::ScreenSelected(const core::Scrn& screen) {
    OfferEffects(screen);
}

void ScreenModeFollowers::ModeOrModelChanged(const core::Scrn& screen, bool /*modeChanged*/,
                                             bool modelChanged) {
    OfferEffects(screen);
    // The mode flag plays no part here; only a model change swaps the border-style boxes.
    if (modelChanged) ShowBorderStyleBox(programPage_, FixedBorderModel(screen.Type));
}

}  // namespace ui
