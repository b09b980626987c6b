// The single-line, static text, date/time and countdown panels, and the
// renderers' entries that draw their windows.

#include "platform/dialogs.h"
#include "render/window_renderers.h"
#include "ui/tform1.h"

namespace ui {

namespace {

// Draws the window with `render` into its image; a setting that does not
// convert is shown and leaves the picture as it was.
void RenderWindow(core::ProjectDocument& document, core::DocumentNode& window,
                  render::RenderMessage (*render)(core::Neir&)) {
    if (window.Window() == nullptr) return;
    render::RenderMessage message;
    document.Edit(window, core::fields::kContent,
                  [&](core::DocumentNode& node) { message = render(*node.Window()); });
    if (message) platform::ShowMessage(*message);
}

}  // namespace

void TForm1::WireTextPanels() {
    singleLinePanel = new SingleLinePanel(document, ComboBox18, kindPanels.Panel5);  // Qt-owned
    staticTextPanel = new StaticTextPanel(document, kindPanels.Panel6);              // Qt-owned
    dateTimePanel = new DateTimePanel(document, kindPanels.Panel8, kindPanels.Panel9,
                                      kindPanels.Panel10);              // Qt-owned
    countdownPanel = new CountdownPanel(document, kindPanels.Panel11);  // Qt-owned
    singleLinePanel->record.redraw = [this](core::DocumentNode&) { Button8Click(); };
    staticTextPanel->record.redraw = [this](core::DocumentNode&) { Button12Click(); };
    dateTimePanel->drawAnalog = [this](core::DocumentNode& node) { Button15Click(node); };
    dateTimePanel->drawDigital = [this](core::DocumentNode& node) { Button16Click(node); };
    countdownPanel->record.redraw = [this](core::DocumentNode& node) { Button27Click(node); };
}

void TForm1::FillTextPanelLists(const QStringList& fonts) {
    singleLinePanel->FillLists(fonts);
    staticTextPanel->FillLists(fonts);
    dateTimePanel->FillLists(fonts);
    countdownPanel->FillLists(fonts);
}

void TForm1::FillTextPanels(core::DocumentNode& window) {
    switch (window.Window()->Kind()) {
        case core::WindowKind::SingleLineText:
            singleLinePanel->Fill(window);
            Button8Click();
            break;
        case core::WindowKind::StaticText:
            staticTextPanel->Fill(window);
            Button12Click();
            break;
        case core::WindowKind::DateTime:
            dateTimePanel->Fill(window);
            if (const auto* clock = window.Window()->Content<core::Shiz>();
                clock != nullptr && render::IsAnalogStyle(clock->fengg))
                Button15Click(window);
            else
                Button16Click(window);
            break;
        case core::WindowKind::Countdown:
            countdownPanel->Fill(window);
            Button27Click(window);
            break;
        default:
            break;
    }
}

void TForm1::Button12Click() {
    if (core::DocumentNode* node = document.Selected())
        RenderWindow(document, *node, render::RenderStaticTextWindow);
}

void TForm1::Button8Click() {
    if (core::DocumentNode* node = document.Selected())
        RenderWindow(document, *node, render::RenderSingleLineWindow);
}

void TForm1::Button15Click(core::DocumentNode& window) {
    RenderWindow(document, window, render::RenderAnalogClockWindow);
}

void TForm1::Button16Click(core::DocumentNode& window) {
    RenderWindow(document, window, render::RenderDigitalClockWindow);
}

void TForm1::Button27Click(core::DocumentNode& window) {
    RenderWindow(document, window, render::RenderCountdownWindow);
}

}  // namespace ui
