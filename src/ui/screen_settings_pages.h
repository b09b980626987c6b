#pragma once
// The screen pages "帧速率", "亮度", "通讯" and "开关机" of the settings
// notebook, the card buttons below the notebook and the settings password
// overlay. Each page binds to the screen shown and hears its changes; the
// card buttons run their commands on the card command worker the main window
// shares with its menu commands.

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include "core/project_document.h"
#include "encode/card_settings.h"
#include "ui/brightness_page.h"
#include "ui/card_command_launch.h"
#include "ui/frame_rate_page.h"
#include "ui/link_page.h"
#include "ui/password_panel.h"
#include "ui/power_page.h"
#include "ui/relay_session.h"
#include "ui/screen_pages.h"

namespace ui {

class ScreenSettingsPages {
  public:
    // `pages` holds the notebook and the card list the search fills;
    // `replies` lists the replies of the last card search.
    ScreenSettingsPages(QWidget& xsp, ScreenPages& pages, const CardCommandTools& tools,
                        RelaySession& relay, QPlainTextEdit& replies);

    FrameRatePage frameRate;
    BrightnessPage brightness;
    LinkPage link;
    PowerPage power;

    // Below the notebook: the card commands and the progress of a search or
    // a settings read.
    QWidget cardRow;
    QPushButton Button3;   // 寻找控制卡
    QPushButton Button23;  // 读取设置
    QPushButton Button24;  // 加载设置, disabled until the second password level
    QProgressBar ProgressBar1;

    PasswordPanel password;

    // The panel hub's part: the four pages bound to the screen node and
    // showing its values.
    void Bind(core::DocumentNode& screenNode);

    void Button3Click();   // 寻找控制卡: finds the cards, binds the one that answers alone
    void Button23Click();  // 读取设置
    void Button24Click();  // 加载设置
    // A card's settings, just read for the screen the pages show, stored as
    // the pages' rules store what they show; every page of the screen hears it.
    void ShowReadSettings(core::DocumentNode& screenNode, const encode::CardSettings& settings);

  private:
    // Until a settings code is entered only the bound card, the card list
    // and the card buttons of the pages can be used.
    void LockWhatTheCodeOpens(ScreenPages& pages);

    ScreenPages& basic_;
    CardCommandTools tools_;
    QPlainTextEdit& replies_;
};

}  // namespace ui
