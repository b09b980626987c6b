/*
 * Each store reads its control, checks that the binding still has a node with a screen, and hands
 * one change to EditScreen, which writes it through the page's NodeBinding under the settings
 * mask. Text stores first let TakesText judge the text against the field's stored value, and
 * number stores parse it with core::BoxNumber. A refused or unparsable value is never written. The
 * On* helpers only attach handlers; what a handler stores is up to the caller.
 */
#include "ui/settings_page_store.h"

#include <QAbstractButton>
#include <QLineEdit>

#include "core/screen_page_rules.h"
#include "platform/dialogs.h"
#include "ui/finished_entry.h"
#include "ui/limit_refusals.h"
#include "ui/refused_value.h"

namespace ui {

// Returns before `change` runs when nothing is bound or the bound node holds no screen, so
// `change` never sees a null screen.
void EditScreen(NodeBinding& page, const std::function<void(core::Scrn&)>& change) {
    const core::DocumentNode* node = page.Node();
    if (node == nullptr || node->Screen() == nullptr) return;
    page.Write(core::fields::kSettings, [&](core::DocumentNode& n) { change(*n.Screen()); });
}

// The slider's value is read once, before the write; core::StorePosition decides what lands in
// `field`.
void StorePosition(NodeBinding& page, const QSlider& slider, int32_t core::Scrn::*field) {
    const int position = slider.value();
    EditScreen(page, [&](core::Scrn& s) { core::StorePosition(s, field, position); });
}

namespace {

template <class Control>
void StoreTextOf(NodeBinding& page, Control& control, const QString& text,
                 std::string core::Scrn::*field) {
    const core::DocumentNode* node = page.Node();
    if (node == nullptr || node->Screen() == nullptr) return;
    // TakesText gets the control and the field's current value; when it returns false nothing is
    // written.
    if (!TakesText(control, QString::fromStdString(node->Screen()->*field))) return;
    // Converted before the write, so the lambda only copies a ready string.
    const std::string value = text.toStdString();
    EditScreen(page, [&](core::Scrn& s) { core::StoreText(s, field, value); });
}

}  // namespace

void StoreText(NodeBinding& page, QLineEdit& edit, std::string core::Scrn::*field) {
    StoreTextOf(page, edit, edit.text(), field);
}

void StoreText(NodeBinding& page, QComboBox& box, std::string core::Scrn::*field) {
    StoreTextOf(page, box, box.currentText(), field);
}

void StoreNumber(NodeBinding& page, QComboBox& box, int32_t core::Scrn::*field) {
    const auto number = core::BoxNumber(box.currentText().toStdString());
    if (!number.ok()) {
        const core::DocumentNode* node = page.Node();
        // With nothing bound there is no stored number to put back in the box, so only the message
        // is shown.
        if (node == nullptr || node->Screen() == nullptr)
            return platform::ShowRefusal(number.failure().message);
        // Otherwise the box is refused with the stored number as text: a field holding 16 gets
        // "16".
        RefuseValue(box, number.failure().message, QString::number(node->Screen()->*field));
        return;
    }
    const int32_t value = number.value();
    EditScreen(page, [&](core::Scrn& s) { s.*field = value; });
}

void OnBoxChange(QComboBox& box, std::function<void()> handler) {
    FinishedEntry::Attach(box, std::move(handler));
}

void OnSliderChange(QAbstractSlider& slider, std::function<void()> handler) {
    FinishedEntry::Attach(slider, std::move(handler));
}

// toggled also fires on unchecking; only the checked side runs `handler`, so in a radio group only
// the newly chosen button's handler runs.
void OnChecked(QAbstractButton& button, std::function<void()> handler) {
    QObject::connect(&button, &QAbstractButton::toggled, &button,
                     [handler = std::move(handler)](bool checked) {
                         if (checked) handler();
                     });
}

}  // namespace ui
