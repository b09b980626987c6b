#pragma once
// The unattended-mode window "从bmp文件获得数据": while the mode runs, the main
// and preview windows are hidden and this window sits in the system tray (a
// minimised window where there is no tray); its timer checks one screen's
// bitmap every two seconds and its label shows what the last check did.
// 编辑 leaves the mode and brings the main window back.

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>

#include "link/unattended_mode.h"
#include "ui/main_window_control.h"

namespace ui {

class TForm8 : public QWidget {
  public:
    explicit TForm8(QWidget* parent = nullptr);
    ~TForm8() override;

    // What the window calls outside itself: the mode's screens and sends
    // (OpenCardLink, the send command); each may stay empty.
    struct Hooks {
        cardlink::UnattendedHooks mode;
    };
    // The main window: 停止, shown, hidden or back at its editing size, the
    // preview shown or hidden, and 退出.
    void SetMainWindow(MainWindowControl* window) { mainWindow_.Set(window); }
    const MainWindowLink& MainWindow() const { return mainWindow_; }
    // The folder is the mode's ($HOME/led/ unless a test says otherwise).
    void SetHooks(Hooks hooks, const std::filesystem::path& folder);
    const Hooks& InstalledHooks() const { return hooks_; }

    // The creation event, also run by 连接: starts the mode when "led.ini" is
    // in the folder; true when it did.
    bool FormCreate();
    void Timer1Timer();
    void Button1Click();  // 编辑
    void FormClose();
    void TrayIcon1Click();
    void N3Click();  // 退出
    // The program into the tray: this window's icon shown (minimised where
    // there is no tray).
    void Minimize() { ToTray(); }

    const cardlink::UnattendedMode& Mode() const { return *mode_; }
    const cardlink::UnattendedReport& LastTick() const { return lastTick_; }

    QLabel Label1{this};
    QPushButton Button1{"编辑", this};
    QTimer Timer1{this};  // the check tick, 2000 ms
    QTimer Timer2{this};  // 500 ms, not used by the mode
    QMenu PopupMenu1{this};
    QAction* N3 = nullptr;
    QSystemTrayIcon TrayIcon1{this};

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void ToTray();
    Hooks hooks_;
    MainWindowLink mainWindow_;
    std::unique_ptr<cardlink::UnattendedMode> mode_;
    cardlink::UnattendedReport lastTick_;
};

}  // namespace ui
