// Sending, transfer, export and group commands.

#include <QDateTime>
#include <QStatusBar>

#include "compile/standard_hooks.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "link/command_frame.h"
#include "platform/app_dir.h"
#include "platform/dialogs.h"
#include "ui/developer_commands.h"
#include "ui/group_transfer_start.h"
#include "ui/start_transfer.h"
#include "ui/tform1.h"
#include "ui/tform2.h"
#include "ui/tform5.h"
#include "ui/tform6.h"

namespace ui {

namespace {

constexpr int kSerialMonitorMs = 50;
// The port settings dialog of the serial link: another port device chosen.
constexpr char kSerialPortFilter[] = "串口|tty*|所有文件|*";
constexpr char kSerialPortTitle[] = "RvCommDevice1";

// The screen a developer command works on: the current one, else the
// selection's, else the first.
core::Scrn* DeveloperScreen(core::ProjectDocument& document) {
    if (core::Scrn* screen = core::CurrentScreen()) return screen;
    if (document.Empty()) return nullptr;
    if (document.Selected() == nullptr) document.Select(&document.Screen(0));
    document.SetCurrentScreenFromNode(document.Selected());
    return core::CurrentScreen();
}

}  // namespace

void TForm1::WireDelivery() {
    Button2.setObjectName("Button2");
    Memo3.setObjectName("Memo3");
    Timer7.setObjectName("Timer7");
    // Developer controls: present and reachable by name, never shown.
    Button2.hide();
    Memo3.hide();
    Memo3.setLineWrapMode(QPlainTextEdit::NoWrap);
    Timer7.setInterval(kSerialMonitorMs);
    connect(&Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(&Timer7, &QTimer::timeout, this, [this] { Timer7Timer(); });

    // Connected without touching the enabled state: 发送 and 播放或发送 stay
    // disabled until the settings password unlocks them.
    MainMenu::Connect(menu.ToolButton13, [this] { ToolButton13Click(); });
    MainMenu::Connect(menu.N25, [this] { N25Click(); });
    MainMenu::Install(menu.N32, [this] { N32Click(); });
    MainMenu::Install(menu.ToolButton2, [this] { ToolButton2Click(); });
    MainMenu::Install(menu.N35, [this] { N35Click(); });
    MainMenu::Install(menu.ToolButton3, [this] { ToolButton3Click(); });
    // 停止 ends the send too; the playback's own part of it is the player's.
    QObject::connect(menu.ToolButton15, &QToolButton::clicked, this, [this] { StopDelivery(); });
    QObject::connect(menu.N27, &QAction::triggered, this, [this] { StopDelivery(); });
}

void TForm1::AttachDelivery(TForm5& form5, TForm6& form6) {
    progressForm = &form5;
    groupForm = &form6;
    SendHooks hooks;
    hooks.startTransfer = [this] { StartSendData(delivery.openTransferLink, &RvCommDevice1); };
    hooks.transferRefusal = [this] { return SendDataRefusal(delivery.openTransferLink); };
    hooks.contentHooks = [] {
        return compile::StandardContentHooks([] { return QDateTime::currentDateTime(); });
    };
    hooks.playScreenOnce = [](core::DocumentNode& screenNode) {
        return compile::StandardPlayScreenOnce(QDateTime::currentDateTime())(screenNode);
    };
    sendCommand = std::make_unique<SendCommand>(document, form5, *this, std::move(hooks), this);
    form5.SetMainWindow(this);

    TForm6::Hooks group;
    // 多屏同步 serves each screen one desktop frame through the frame link.
    group.group.serveFrame = [this](int) { return OpenCardLink("").status; };
    group.group.stop = [this] { Stop(); };
    group.group.startSend = [this](int) {
        return StartGroupTransfer([this] { ToolButton13Click(); });
    };
    group.group.result = [] { return cardlink::LastTransferResult(); };
    form6.SetHooks(std::move(group));
    form6.SetMainWindow(this);
}

// --- what the delivery windows ask of this window ---

void TForm1::HideHandles() {
    if (preview != nullptr) preview->HideHandles();
}

void TForm1::SetSendButtonsEnabled(bool enabled) {
    menu.ToolButton13->setEnabled(enabled);
    menu.ToolButton12->setEnabled(enabled);
}

void TForm1::SetMainHeight(int height) {
    resize(width(), height);
}

void TForm1::ShowMain(bool shown) {
    setVisible(shown);
}

void TForm1::ShowStatusText(const std::string& text) {
    statusBar()->showMessage(QString::fromStdString(text));
}

// 停止 as the delivery windows run it: the button's own commands, the
// playback's stop and then the send's, whatever its enabled state.
void TForm1::Stop() {
    emit menu.ToolButton15->clicked(false);
}

void TForm1::SelectScreen(int screen) {
    if (screen < 0 || static_cast<size_t>(screen) >= document.ScreenCount()) return;
    document.Select(&document.Screen(static_cast<size_t>(screen)));
    PanelUpdate();
}

void TForm1::RestartGroupSend() {
    if (groupForm != nullptr) groupForm->Timer2.start();
}

// --- the send ---

void TForm1::ToolButton13Click() {
    if (sendCommand) sendCommand->ToolButton13Click();
}

void TForm1::N25Click() {
    ToolButton13Click();
}

void TForm1::N32Click() {
    if (sendCommand) sendCommand->N32Click();
}

void TForm1::ToolButton2Click() {
    if (!sendCommand) return;
    sendCommand->ToolButton2Click();
    if (progressForm == nullptr || !progressForm->ExportMode()) return;
    // The export controls follow the card model of the screen being built;
    // the removable volumes are listed, and a single one is chosen.
    if (core::CurrentScreen() != nullptr) progressForm->SetModel(core::CurrentScreen()->Type);
    progressForm->ComboBox2Enter();
    if (progressForm->ComboBox2->count() == 1)
        progressForm->ComboBox2->setEditText(progressForm->ComboBox2->itemText(0));
}

void TForm1::Timer6Timer() {
    if (sendCommand) sendCommand->Timer6Timer();
}

// The player's side of a send. Once an arbitrary-partition file is complete
// the player goes on (it appends nothing more) until the transfer's end runs
// 停止, which would also end the transfer if run now.
void TForm1::EndOfScreen() {
    if (sendCommand) sendCommand->EndOfScreen();
}

void TForm1::StopDelivery() {
    if (sendCommand) sendCommand->Stop();
    core::StopAndJoin(core::SendThread);
    if (!sendCommand) return;
    sendCommand->ReportEnd();
    sendCommand->CloseSend();
}

// --- group control ---

void TForm1::N35Click() {
    if (groupForm != nullptr) groupForm->show();
    hide();
    if (form2_ != nullptr) form2_->hide();
}

void TForm1::ToolButton3Click() {
    N35Click();
}

// --- the serial link and the developer tests ---

void TForm1::Button2Click() {
    cardlink::SerialSetUpHooks hooks;
    hooks.show = [](const std::string& text) { platform::ShowMessage(text); };
    hooks.settings = [](cardlink::TRvCommDevice& device) {
        const auto port = platform::OpenFileDialog(kSerialPortFilter, kSerialPortTitle);
        if (!port || port->empty()) return false;
        device.SetPortName(*port);
        return true;
    };
    cardlink::SetUpSerialLink(RvCommDevice1, hooks);
    Timer7.start();
}

void TForm1::Timer7Timer() {
    for (const std::string& line : cardlink::TakeMonitorLines(RvCommDevice1))
        Memo3.appendPlainText(QString::fromStdString(line));
    // A serial layer that stopped is said once; the monitor then finds nothing.
    if (const std::string failure = RvCommDevice1.Failure(); failure != serialFailureSaid_) {
        serialFailureSaid_ = failure;
        if (!failure.empty())
            platform::ShowMessage(std::string(cardlink::kSerialDeviceName) + ": " + failure);
    }
}

void TForm1::Button20Click() {
    if (core::Scrn* screen = DeveloperScreen(document))
        RunSramTestCommand(*screen, platform::AppDir().string(), cardLinks.sramReplyWait);
}

void TForm1::Button17Click() {
    SendRawFrameCommand(cardlink::CommandFrame{});
}

}  // namespace ui
