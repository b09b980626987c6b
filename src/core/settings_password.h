#pragma once
// The settings password that opens the screen and card settings and the card
// commands. Its codes are not in the program: they come from the program's
// settings file (group "settings_password", keys "level1" and "level2", codes
// separated by commas); without the file nothing unlocks.

#include <string>
#include <vector>

namespace core {

// What the entered codes have opened so far; it only grows.
enum class SettingsAccess { Locked = 0, Unlocked = 1, Full = 2 };

struct SettingsPasswordCodes {
    std::vector<std::string> level1;  // open the settings and the card commands
    std::vector<std::string> level2;  // also the settings write 加载设置
};

// The codes of the settings file (SettingsFile()); both lists empty when it is missing.
SettingsPasswordCodes ReadSettingsPasswordCodes();

// The access a typed text grants: exact, case-sensitive equality with a code,
// no trimming. Locked when it equals none.
SettingsAccess CheckSettingsPassword(const SettingsPasswordCodes& codes, const std::string& text);

// The access after a check: a wrong code or a lower level changes nothing.
SettingsAccess AfterCheck(SettingsAccess now, SettingsAccess granted);

// Which controls an access level enables. The overlay Panel15 is hidden once
// anything is unlocked.
struct SettingsLockState {
    bool overlayShown;   // Panel15
    bool commands;       // N25, N37, ToolButton13 (the settings-unlocked flag)
    bool cardButtons;    // Button3, Button23: usable from the start
    bool settingsWrite;  // Button24
};
SettingsLockState LockStateOf(SettingsAccess access);

}  // namespace core
