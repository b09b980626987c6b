#pragma once
// The settings code entered through the password panel, as someone who knows
// it: the pages the panel locks become usable. The settings file gets a code
// first when it names none.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/settings_password.h"
#include "platform/app_dir.h"
#include "ui/password_panel.h"

namespace testsupport {

inline void EnterSettingsCode(ui::PasswordPanel& password) {
    core::SettingsPasswordCodes codes = core::ReadSettingsPasswordCodes();
    if (codes.level1.empty()) {
        std::ofstream(platform::SettingsFile(), std::ios::app)
            << "\n[settings_password]\nlevel1=Q7v\n";
        codes = core::ReadSettingsPasswordCodes();
    }
    ASSERT_FALSE(codes.level1.empty());
    password.MaskEdit4.setText(QString::fromStdString(codes.level1.front()));
    password.BitBtn4.click();
    ASSERT_TRUE(password.Panel15.isHidden());
}

}  // namespace testsupport
