// The relay, the frame link and the unattended mode.

#include <QLineEdit>
#include <QSignalBlocker>

#include "core/globals.h"
#include "core/project_document.h"
#include "link/send_data.h"
#include "link/unattended_mode.h"
#include "platform/dialogs.h"
#include "platform/led_folder.h"
#include "ui/globals.h"
#include "ui/group_transfer_start.h"
#include "ui/link_page.h"
#include "ui/tform1.h"
#include "ui/tform2.h"
#include "ui/tform8.h"

namespace ui {

namespace {

constexpr char kRelayPortBusy[] = "中转登陆端口不能使用: ";
constexpr int kEditingHeight = 436;
constexpr int kEditingClientWidth = 548;

}  // namespace

void TForm1::WireRelay() {
    QObject::connect(&settingsPages->link.Button1, &QPushButton::clicked, this,
                     [this] { Button1Click(); });
    QObject::connect(&settingsPages->link.BitBtn1, &QPushButton::clicked, this,
                     [this] { BitBtn1Click(); });
}

std::optional<cardlink::RelayOutcome> TForm1::StartRelayLogin() {
    if (!UDP2) {
        std::string error;
        UDP2 = cardlink::RelayLogin::Open([] { return core::CurrentScreen(); }, relayBind, &error);
        if (!UDP2) return cardlink::RelayOutcome{false, kRelayPortBusy + error, {}, 0};
        UDP2->SetOutcomeHook(
            [this](const cardlink::RelayOutcome& outcome) { UDP2DataReceived(outcome); });
    }
    relayAnswer.reset();
    return UDP2->Login(cardlink::RelayServerSetting());
}

void TForm1::Button1Click() {
    document.TakeCurrentScreenFromSelection();
    if (const auto refusal = StartRelayLogin()) platform::ShowMessage(refusal->message);
}

void TForm1::UDP2DataReceived(const cardlink::RelayOutcome& outcome) {
    relayAnswer = outcome;
    QWidget& panel = settingsPages->link.TS_DL;
    panel.setVisible(outcome.ok);
    if (outcome.ok) return;
    // The unattended mode has nobody to close a box; its frame link reports
    // the missing answer itself.
    if (!core::UnattendedMode) platform::ShowMessage(outcome.message);
}

void TForm1::BitBtn1Click() {
    const cardlink::NetworkProbeResult found = cardlink::ProbeNetwork(networkProbeFiles);
    // Nothing found: the edit keeps its text. What is found is stored as the
    // edit's own handler stores a typed text.
    LinkPage& link = settingsPages->link;
    if (found.gatewayMac) {
        const QSignalBlocker quiet(&link.Edit23);
        link.Edit23.setText(QString::fromStdString(*found.gatewayMac));
        Edit23Change();
    }
    if (found.dnsServer) {
        const QSignalBlocker quiet(&link.Edit24);
        link.Edit24.setText(QString::fromStdString(*found.dnsServer));
        Edit24Change();
    }
}

cardlink::CardLinkResult TForm1::OpenCardLink(const std::string& source) {
    core::Scrn* screen = document.CurrentScreen();
    if (screen == nullptr) return {};
    cardlink::CardLinkSetup setup;
    if (unattendedForm != nullptr) setup.ledFolder = unattendedForm->Mode().Folder();
    setup.relayLogin = [this](core::Scrn&) { return StartRelayLogin(); };
    setup.relayAnswer = [this] { return relayAnswer; };
    return cardlink::OpenCardLink(*screen, source, setup);
}

void TForm1::InstallUnattended(TForm8& form8) {
    unattendedForm = &form8;
    TForm8::Hooks hooks;
    hooks.mode.screens = [this] {
        std::vector<cardlink::UnattendedScreen> screens;
        for (size_t i = 0; i < document.ScreenCount(); ++i)
            if (const core::Scrn* s = document.Screen(i).Screen())
                screens.push_back({s->Name, s->MS, s->w, s->h});
        return screens;
    };
    hooks.mode.sendFrame = [this](size_t index) {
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
        return started.end == cardlink::TransferEnd::Running;
    };
    hooks.stop = [this] { emit menu.ToolButton15->clicked(false); };
    hooks.showMain = [this](bool on) { setVisible(on); };
    hooks.backToEditing = [this] {
        show();
        const int frame = frameGeometry().height() - height();
        resize(kEditingClientWidth, kEditingHeight - frame);
    };
    hooks.showPreview = [](bool on) {
        if (Form2 != nullptr) Form2->setVisible(on);
    };
    hooks.quit = [this] { close(); };
    form8.SetHooks(std::move(hooks), platform::LedFolder());
    InstallUnattendedMode([&form8] { return form8.FormCreate(); });
}

}  // namespace ui
