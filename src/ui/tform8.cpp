/*
 * Runs the unattended-mode window. The constructor builds the label, the 编辑 button, the tray icon
 * with its 退出 menu and two timers, of which only Timer1 is connected. It also makes an
 * UnattendedMode on platform::LedFolder() with empty hooks, so Mode() always has an object until
 * SetHooks replaces it. FormCreate starts the mode, hides the main and preview windows and sends
 * this window to the tray; each Timer1 tick runs one mode Tick, and Button1Click undoes all of
 * this.
 */
#include "ui/tform8.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "core/globals.h"
#include "platform/led_folder.h"

namespace ui {

namespace {

// The tray's picture: a small lit LED panel.
QIcon TrayPicture() {
    // Dots of 2 x 2 pixels at 2, 6, 10 and 14 on each axis make a 4 x 4 panel of 16 dots: the 4 on
    // the diagonal, where x equals y, are green and the other 12 are red.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::black);
    QPainter painter(&pixmap);
    for (int y = 2; y < 16; y += 4)
        for (int x = 2; x < 16; x += 4) painter.fillRect(x, y, 2, 2, x == y ? Qt::green : Qt::red);
    return QIcon(pixmap);
}

}  // namespace

TForm8::TForm8(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName("Form8");
    setWindowTitle(QString::fromUtf8("从bmp文件获得数据"));
    Label1.setObjectName("Label1");
    Button1.setObjectName("Button1");
    Timer1.setObjectName("Timer1");
    Timer2.setObjectName("Timer2");
    PopupMenu1.setObjectName("PopupMenu1");
    TrayIcon1.setObjectName("TrayIcon1");
    Timer1.setInterval(2000);
    Timer2.setInterval(500);
    N3 = PopupMenu1.addAction(QString::fromUtf8("退出"));
    N3->setObjectName("N3");
    TrayIcon1.setIcon(TrayPicture());
    TrayIcon1.setToolTip(windowTitle());
    TrayIcon1.setContextMenu(&PopupMenu1);
    Label1.setMinimumWidth(260);
    auto* layout = new QVBoxLayout(this);  // owned by the window
    layout->addWidget(&Label1);
    layout->addWidget(&Button1, 0, Qt::AlignRight);
    resize(320, 110);

    QObject::connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    QObject::connect(&Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    QObject::connect(N3, &QAction::triggered, this, [this] { N3Click(); });
    QObject::connect(&TrayIcon1, &QSystemTrayIcon::activated, this,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger) TrayIcon1Click();
                     });
    mode_ = std::make_unique<cardlink::UnattendedMode>(platform::LedFolder(),
                                                       cardlink::UnattendedHooks{});
}

TForm8::~TForm8() = default;

void TForm8::SetHooks(Hooks hooks, const std::filesystem::path& folder) {
    // The mode built earlier is destroyed here, so SetHooks belongs before FormCreate, or the mode
    // started is the one on the default folder with empty hooks.
    hooks_ = std::move(hooks);
    mode_ = std::make_unique<cardlink::UnattendedMode>(folder, hooks_.mode);
}

bool TForm8::FormCreate() {
    if (!mode_->Start()) return false;
    mainWindow_->ShowMain(false);
    mainWindow_->ShowPreview(false);
    show();
    Timer1.start();
    ToTray();
    return true;
}

void TForm8::ToTray() {
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        TrayIcon1.show();
        hide();
    } else {
        showMinimized();  // no tray here: the window stays on the task bar
    }
}

void TForm8::Timer1Timer() {
    // Hidden again on every tick, so the main window stays out of sight while the mode runs.
    mainWindow_->ShowMain(false);
    lastTick_ = mode_->Tick();
    Label1.setText(QString::fromStdString(mode_->Label()));
}

void TForm8::Button1Click() {
    // The main window is stopped and returned to editing before this window and its icon go away;
    // no tick runs again until FormCreate restarts Timer1.
    mainWindow_->Stop();
    mainWindow_->BackToEditing();
    mainWindow_->ShowPreview(false);
    hide();
    TrayIcon1.hide();
    Timer1.stop();
    mode_->Stop();
}

void TForm8::FormClose() {
    // The checks go on without the flags, as the window is only put away.
    core::GroupSendActive = 0;
    core::UnattendedMode = 0;
    // Timer1 is left running, so the mode keeps ticking while the window is away.
    ToTray();
}

void TForm8::closeEvent(QCloseEvent* event) {
    // Ignored so that Qt does not hide the window by itself; FormClose decides where it goes.
    event->ignore();
    FormClose();
}

void TForm8::TrayIcon1Click() {
    showNormal();
    raise();
    activateWindow();
}

void TForm8::N3Click() {
    mainWindow_->Quit();
}

}  // namespace ui
