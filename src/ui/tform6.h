#pragma once
// The group-control window "群控": 多屏同步 serves the desktop-mode screens one
// frame each in turn, 脱机群发 sends the offline program screens one after the
// other. The walk and its rules are GroupControl's; this window holds its
// controls and timers and reads the project's screens at each start.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/project_document.h"
#include "link/group_control.h"
#include "ui/main_window_control.h"

namespace ui {

class TForm6 : public QWidget {
  public:
    // The screens it serves and sends are `document`'s.
    explicit TForm6(core::ProjectDocument& document, QWidget* parent = nullptr);

    // What the window calls outside itself: OpenCardLink, 停止, the send
    // command and the transfer result.
    struct Hooks {
        cardlink::GroupHooks group;
    };
    void SetHooks(Hooks hooks);
    // The main window makes a screen current and selects its tree node before
    // it is served or sent, and shows itself and the preview when this window
    // closes.
    void SetMainWindow(MainWindowControl* window) { mainWindow_.Set(window); }
    const MainWindowLink& MainWindow() const { return mainWindow_; }
    const Hooks& InstalledHooks() const { return hooks_; }

    void Button1Click();  // 多屏同步 / 停止同步
    void Timer1Timer();
    void Button2Click();  // 脱机群发
    void Timer2Timer();
    void FormClose();

    const cardlink::GroupControl& Group() const { return *group_; }

    QPushButton Button1{"多屏同步", this};
    QLabel StaticText1{"帧间隔：", this};
    QLineEdit Edit1{"1000", this};
    QLabel StaticText2{"ms", this};
    QPushButton Button2{"脱机群发", this};
    QLabel Label1{"状态：", this};
    QLabel Label2{"准备", this};
    QTimer Timer1{this};  // sync tick, interval from Edit1 at each start
    QTimer Timer2{this};  // group send tick, 500 ms

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void ReadScreens();
    core::ProjectDocument& document_;
    Hooks hooks_;
    MainWindowLink mainWindow_;
    std::unique_ptr<cardlink::GroupControl> group_;
};

}  // namespace ui
