// The frame link and the unattended mode; the relay login is the relay
// session's, shared with the 通讯 page.

#include "core/globals.h"
#include "core/project_document.h"
#include "link/send_data.h"
#include "link/unattended_mode.h"
#include "platform/dialogs.h"
#include "platform/led_folder.h"
#include "ui/globals.h"
#include "ui/group_transfer_start.h"
#include "ui/tform1.h"
#include "ui/tform2.h"
#include "ui/tform8.h"

namespace ui {

namespace {

// The height includes the window frame, while the width is the client's: BackToEditing takes the
// frame off the height only.
constexpr int kEditingHeight = 436;
constexpr int kEditingClientWidth = 548;

}  // namespace

// Gives an empty result when no screen is current. The LED folder is passed only once unattended
// mode is installed, and the relay login and answer go through the shared relay session.
cardlink::CardLinkResult TForm1::OpenCardLink(const std::string& source) {
    core::Scrn* screen = document.CurrentScreen();
    if (screen == nullptr) return {};
    cardlink::CardLinkSetup setup;
    if (unattendedForm != nullptr) setup.ledFolder = unattendedForm->Mode().Folder();
    setup.relayLogin = [this](core::Scrn&) { return relay.StartLogin(); };
    setup.relayAnswer = [this] { return relay.Answer(); };
    return cardlink::OpenCardLink(*screen, source, setup);
}

void TForm1::InstallUnattended(TForm8& form8) {
    unattendedForm = &form8;
    TForm8::Hooks hooks;
    // Lists the document's screens in order, leaving out any node that holds no screen record.
    hooks.mode.screens = [this] {
        std::vector<cardlink::UnattendedScreen> screens;
        for (size_t i = 0; i < document.ScreenCount(); ++i)
            if (const core::Scrn* s = document.Screen(i).Screen())
                screens.push_back({s->Name, s->MS, s->w, s->h});
        return screens;
    };
    hooks.mode.sendFrame = [this](size_t index) {
        // An index past the last screen gives an empty result; otherwise that screen becomes
        // current and goes out as a "bmp" card link.
        if (index >= document.ScreenCount()) return cardlink::CardLinkResult{};
        document.SetCurrentScreenFromNode(&document.Screen(index));
        return OpenCardLink("bmp");
    };
    hooks.mode.sendProgram = [this](size_t index) {
        if (index >= document.ScreenCount()) return false;
        document.SelectAndUpdate(document.Screen(index));
        document.SetCurrentScreenFromNode(&document.Screen(index));
        // The mode runs the commands themselves, whatever the settings password
        // or the playback state make of the buttons' enabled states.
        const cardlink::TransferResult started =
            StartGroupTransfer([this] { emit menu.ToolButton13->clicked(false); });
        // True only when the group transfer is still running after the emitted click.
        return started.end == cardlink::TransferEnd::Running;
    };
    form8.SetMainWindow(this);
    form8.SetHooks(std::move(hooks), platform::LedFolder());
    InstallUnattendedMode();
}

void TForm1::BackToEditing() {
    show();
    // The frame is the title bar and borders: with a 30-pixel frame the client height becomes 436
    // - 30 = 406.
    const int frame = frameGeometry().height() - height();
    resize(kEditingClientWidth, kEditingHeight - frame);
}

void TForm1::ShowPreview(bool shown) {
    if (Form2 != nullptr) Form2->setVisible(shown);
}

void TForm1::Quit() {
    close();
}

void TForm1::MinimiseToTray() {
    hide();
    // The unattended window is minimised along with the hidden main window.
    if (Form8 != nullptr) Form8->Minimize();
}

}  // namespace ui
