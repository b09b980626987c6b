/*
 * Matches a typed password against the level-1 and level-2 code lists read from the settings
 * group, then turns the access level into the controls it enables; AfterCheck keeps the highest
 * level reached, so callers pass its result back as `now`.
 */
#include "core/settings_password.h"

#include <algorithm>

#include "platform/app_settings.h"

namespace core {

namespace {

constexpr const char* kGroup = "settings_password";

bool Holds(const std::vector<std::string>& codes, const std::string& text) {
    return std::find(codes.begin(), codes.end(), text) != codes.end();
}

}  // namespace

SettingsPasswordCodes ReadSettingsPasswordCodes() {
    return {platform::AppSettingList(kGroup, "level1"), platform::AppSettingList(kGroup, "level2")};
}

SettingsAccess CheckSettingsPassword(const SettingsPasswordCodes& codes, const std::string& text) {
    // An empty text stays locked even when a list holds an empty code.
    if (text.empty()) return SettingsAccess::Locked;
    // A level-2 code opens everything a level-1 code opens.
    if (Holds(codes.level2, text)) return SettingsAccess::Full;
    if (Holds(codes.level1, text)) return SettingsAccess::Unlocked;
    return SettingsAccess::Locked;
}

SettingsAccess AfterCheck(SettingsAccess now, SettingsAccess granted) {
    return std::max(now, granted);
}

SettingsLockState LockStateOf(SettingsAccess access) {
    const bool open = access != SettingsAccess::Locked;
    return {!open, open, true, access == SettingsAccess::Full};
}

}  // namespace core
