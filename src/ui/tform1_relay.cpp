// The relay, the frame link and the unattended mode.

#include <QLineEdit>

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

constexpr char kRelayPortBusy[] = "中转登陆端口不能使用: ";
constexpr int kEditingHeight = 436;
constexpr int kEditingClientWidth = 548;

// A field of the selected screen written as its edit's handler writes it.
void StoreScreenField(core::ProjectDocument& document, std::string core::Scrn::*field,
                      const std::string& value) {
    if (!document.TakeCurrentScreenFromSelection()) return;
    core::DocumentNode* node = document.CurrentScreenNode();
    if (node == nullptr || node->Screen() == nullptr) return;
    document.Edit(*node, core::fields::kSettings,
                  [&](core::DocumentNode& n) { n.Screen()->*field = value; });
}

}  // namespace

void TForm1::WireRelay() {
    InstallCommand("Button1", [this] { Button1Click(); });
    InstallCommand("BitBtn1", [this] { BitBtn1Click(); });
}

std::optional<cardlink::RelayOutcome> TForm1::StartRelayLogin() {
    if (!UDP2) {
        std::string error;
        UDP2 = cardlink::RelayLogin::Open([] { return core::CurrentScreen(); }, relayBind, &error);
        if (!UDP2) return cardlink::RelayOutcome{false, kRelayPortBusy + error, {}, 0};
        UDP2->SetOutcomeHook(
            [this](const cardlink::RelayOutcome& outcome) { UDP2DataReceived(outcome); });
    }
    return UDP2->Login(cardlink::RelayServerSetting());
}

void TForm1::Button1Click() {
    document.TakeCurrentScreenFromSelection();
    if (const auto refusal = StartRelayLogin()) platform::ShowMessage(refusal->message);
}

void TForm1::UDP2DataReceived(const cardlink::RelayOutcome& outcome) {
    auto* panel = findChild<QWidget*>("TS_DL");
    if (outcome.ok) {
        if (panel != nullptr) panel->show();
        return;
    }
    if (panel != nullptr) panel->hide();
    // The unattended mode has nobody to close a box; its frame link reports
    // the missing answer itself.
    if (!core::UnattendedMode) platform::ShowMessage(outcome.message);
}

void TForm1::BitBtn1Click() {
    const cardlink::NetworkProbeResult found = cardlink::ProbeNetwork(networkProbeFiles);
    const std::pair<const std::optional<std::string>&,
                    std::pair<const char*, std::string core::Scrn::*>>
        fields[] = {{found.gatewayMac, {"Edit23", &core::Scrn::WGMAC}},
                    {found.dnsServer, {"Edit24", &core::Scrn::DNS}}};
    for (const auto& [value, target] : fields) {
        if (!value) continue;  // nothing found: the edit keeps its text
        if (auto* edit = findChild<QLineEdit*>(target.first)) {
            const QSignalBlocker quiet(edit);
            edit->setText(QString::fromStdString(*value));
        }
        StoreScreenField(document, target.second, *value);
    }
}

cardlink::CardLinkResult TForm1::OpenCardLink(const std::string& source) {
    core::Scrn* screen = document.CurrentScreen();
    if (screen == nullptr) return {};
    cardlink::CardLinkSetup setup;
    if (unattendedForm != nullptr) setup.ledFolder = unattendedForm->Mode().Folder();
    setup.relayLogin = [this](core::Scrn&) { return StartRelayLogin(); };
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
        const cardlink::TransferResult started =
            StartGroupTransfer([this] { menu.ToolButton13->click(); });
        return started.end == cardlink::TransferEnd::Running;
    };
    hooks.stop = [this] { menu.ToolButton15->click(); };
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
