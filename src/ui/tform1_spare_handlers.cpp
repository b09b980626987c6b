// Handlers of the main window that no control of its own reaches: developer
// shortcuts kept with the window (a stop or send variant, two read-outs, the
// online poll, the red-plane export ...). Each is callable and tested; where
// a control does name one, it is wired here.

#include <QHostAddress>
#include <QUdpSocket>

#include "compile/globals.h"
#include "core/developer_readouts.h"
#include "core/document_tree.h"
#include "core/globals.h"
#include "encode/offline_red_plane_export.h"
#include "link/maintenance_exchange.h"
#include "platform/app_dir.h"
#include "platform/dialogs.h"
#include "render/gif_drawing.h"
#include "render/play_controls.h"
#include "ui/globals.h"
#include "ui/tform1.h"
#include "ui/tform4.h"
#include "ui/tform6.h"

namespace ui {

void TForm1::WireSpareHandlers() {
    Timer8.setObjectName("Timer8");
    Timer8.setInterval(2000);
    Timer9.setObjectName("Timer9");
    Timer9.setInterval(15000);
    connect(&Timer8, &QTimer::timeout, this, [this] { Timer8Timer(); });
    connect(&Timer9, &QTimer::timeout, this, [this] { Timer9Timer(); });
}

void TForm1::Button21Click() {
    if (core::SendThread) core::SendThread->requestInterruption();
}

void TForm1::SpeedButton17Click() {
    if (sendCommand) sendCommand->SpeedButton17Click();
}

void TForm1::SpeedButton18Click() {
    PlayControls().StopThreads();
    if (sendCommand) sendCommand->Timer6->stop();
}

void TForm1::SpeedButton19Click() {
    PlayControls().StopKeepingControls();
    StopDelivery();
}

void TForm1::BitBtn2Click() {
    if (Form4 != nullptr) Form4->show();
}

void TForm1::SpeedButton4Click() {
    ToolButton9Click();
}

void TForm1::SpeedButton16Click() {
    resize(width(), render::PlayingFoldHeight(height()));
}

void TForm1::DHWenbUpdate() {}

void TForm1::Button25Click() {
    if (const auto text = core::CounterTicksText(core::HighResolutionCounterFrequency()))
        platform::ShowNotice(*text);
}

void TForm1::Button28Click() {
    if (const auto days = core::WholeDaysSince(core::kDayCountOrigin, QDateTime::currentDateTime()))
        platform::ShowNotice(std::to_string(*days));
}

void TForm1::SpeedButton20Click() {
    PlayControls().StartBare();
}

void TForm1::Button14Click() {
    const core::Scrn* screen = document.CurrentScreen();
    const QString host =
        QString::fromStdString(screen != nullptr ? screen->IP : core::NewScreen().IP);
    QUdpSocket socket;
    // From the card port when it is free, as the card datagrams go; else from any.
    const cardlink::UdpEndpoint bind = cardlink::UdpBindSetting();
    (void)socket.bind(QHostAddress(QString::fromStdString(bind.address)), bind.port);
    const char bytes[] = {0x00, 0x01, 0x02};
    socket.writeDatagram(bytes, sizeof bytes, QHostAddress(host), udpTestPort);
}

void TForm1::Timer8Timer() {
    compile::SenderHandoff = 0;
    core::DocumentNode* start = core::CurrentScreenNode();
    if (start == nullptr) return;
    // From the current screen to the last; the screens before it are left.
    for (size_t i = start->Index(); i < document.Tree().Screens().size(); ++i) {
        core::DocumentNode& node = document.Screen(i);
        document.SetCurrentScreenFromNode(&node);
        cardlink::CardCommandLink opened =
            cardLinks.open(*node.Screen(), cardlink::RawExchange::PolledMaintenance, false);
        bool online = false;
        if (opened.link) {
            cardlink::CommandFrame frame;
            frame.SetAddresses(opened.card, opened.local);
            online = cardlink::PollCardOnline(*opened.link, frame);
        }
        const int image = online ? core::kScreenImage : core::kScreenNoAnswerImage;
        document.Edit(node, core::fields::kName,
                      [image](core::DocumentNode& n) { n.SetImageIndex(image); });
        // No adapter or no capture ends the whole poll; a silent card does not.
        if (!opened.link) return;
    }
}

void TForm1::Timer9Timer() {
    N35Click();
    if (groupForm != nullptr) groupForm->Button1Click();
    Timer9.stop();
}

void TForm1::Button26Click() {
    if (!document.TakeCurrentScreenFromSelection()) return;
    const encode::RedPlaneExport result = encode::ExportScreenRedPlane(*core::CurrentScreen());
    if (!result.warning.empty()) platform::ShowMessage(result.warning);
    if (!result.message.empty()) platform::ShowMessage(result.message);
}

bool TForm1::gif(const std::string& path, platform::Bitmap& image) {
    std::error_code ignored;
    std::filesystem::create_directories(platform::DataDir() / "gif", ignored);
    return render::DrawGifFramesStretched(path, image) > 0;
}

}  // namespace ui
