#pragma once
// The screen pages "帧速率", "亮度", "通讯" and "开关机" of the settings
// notebook, the card buttons below the notebook and the settings password
// overlay, with the screen they are bound to and what the password opened.

#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include "core/node_id.h"
#include "core/settings_password.h"
#include "ui/brightness_page.h"
#include "ui/enable_gate.h"
#include "ui/frame_rate_page.h"
#include "ui/link_page.h"
#include "ui/password_panel.h"
#include "ui/power_page.h"
#include "ui/screen_pages.h"

namespace ui {

class ScreenSettingsPages {
  public:
    ScreenSettingsPages(QWidget& xsp, ScreenPages& pages);

    FrameRatePage frameRate;
    BrightnessPage brightness;
    LinkPage link;
    PowerPage power;

    // Below the notebook: the card commands (supplied by the card part of
    // the program) and the progress of the settings read.
    QWidget cardRow;
    QPushButton Button3;   // 寻找控制卡
    QPushButton Button23;  // 读取设置
    QPushButton Button24;  // 加载设置, disabled until the second password level
    QProgressBar ProgressBar1;

    PasswordPanel password;
    EnableGate gate;

    // The screen node the pages show and write; none until a screen is shown.
    core::NodeId bound = core::kNoNode;
    // What the settings password has opened so far.
    core::SettingsAccess access = core::SettingsAccess::Locked;

    // Shows the screen's values on the four pages, signals blocked.
    void Fill(const core::Scrn& screen);
};

}  // namespace ui
