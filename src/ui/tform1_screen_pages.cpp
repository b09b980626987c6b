// The screen pages "帧速率", "亮度", "通讯" and "开关机", the card buttons and
// the settings password: the pages own their handlers; the main window makes
// them and lets the password guard its send and test commands.

#include "core/settings_password.h"
#include "ui/tform1.h"

namespace ui {

void TForm1::WireScreenPages() {
    settingsPages = std::make_unique<ScreenSettingsPages>(
        XSP, screenPages, CardCommandTools{document, cardRunner, cardLinks}, relay, Memo3);
    PasswordPanel& password = settingsPages->password;
    const auto unlocked = [&password] { return password.SettingsUnlocked(); };
    password.gate.Guard(menu.N25, unlocked);
    password.gate.Guard(menu.N37, unlocked);
    password.gate.Guard(menu.ToolButton13, unlocked);
}

}  // namespace ui
