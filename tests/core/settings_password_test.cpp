// The settings password: codes from the program's settings file, exact match,
// two levels that only grow.
#include "core/settings_password.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "platform/app_dir.h"

namespace {

using core::SettingsAccess;

// Each test gets a fresh temporary folder as the app folder, so ReadSettingsPasswordCodes reads
// only the vorlenta.ini written there, or finds none.
class SettingsPasswordTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::SetAppDirForTesting(dir_.path().toStdString()); }
    // Clears the app-folder override before dir_ is destroyed along with the fixture.
    void TearDown() override { platform::SetAppDirForTesting({}); }
    void WriteSettings(const std::string& text) {
        // Each call replaces the whole file; the temporary stream closes at the end of the
        // statement, so the text is on disk before the next read.
        std::ofstream(dir_.path().toStdString() + "/vorlenta.ini") << text;
    }

  private:
    QTemporaryDir dir_;
};

// Level-1 and level-2 codes sit as comma-separated lists under one section.
constexpr const char* kShippedCodes =
    "[settings_password]\nlevel1=Q7v,8Pq\nlevel2=w9K,Zx4,Vb3,Kq9\n";

// A code must match a whole entry, case included: no trimming, no prefix, and the comma-joined
// list is no code.
TEST_F(SettingsPasswordTest, CodesGrantTheirLevelExactly) {
    WriteSettings(kShippedCodes);
    const core::SettingsPasswordCodes codes = core::ReadSettingsPasswordCodes();
    const struct {
        const char* text;
        SettingsAccess access;
    } cases[] = {
        {"Q7v", SettingsAccess::Unlocked},    {"8Pq", SettingsAccess::Unlocked},
        {"w9K", SettingsAccess::Full},        {"Zx4", SettingsAccess::Full},
        {"Vb3", SettingsAccess::Full},        {"Kq9", SettingsAccess::Full},
        {"q7v", SettingsAccess::Locked},      {"Q7V", SettingsAccess::Locked},
        {"Q7v ", SettingsAccess::Locked},     {" Q7v", SettingsAccess::Locked},
        {"Q7", SettingsAccess::Locked},       {"Q7vQ", SettingsAccess::Locked},
        {"", SettingsAccess::Locked},         {"Q7v,8Pq", SettingsAccess::Locked},
        {"输入密码", SettingsAccess::Locked},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::CheckSettingsPassword(codes, c.text), c.access) << '"' << c.text << '"';
}

// Codes come only from the file: with none every text locks, empty keys do not make the empty text
// a code, and a different level1 value replaces the shipped codes.
TEST_F(SettingsPasswordTest, WithoutTheFileOrItsKeysNothingUnlocks) {
    for (const char* text : {"Q7v", "w9K", ""})
        EXPECT_EQ(core::CheckSettingsPassword(core::ReadSettingsPasswordCodes(), text),
                  SettingsAccess::Locked)
            << "no file: " << text;
    WriteSettings("[settings_password]\nlevel1=\nlevel2=\n");
    EXPECT_EQ(core::CheckSettingsPassword(core::ReadSettingsPasswordCodes(), ""),
              SettingsAccess::Locked);
    EXPECT_EQ(core::CheckSettingsPassword(core::ReadSettingsPasswordCodes(), "Q7v"),
              SettingsAccess::Locked);
    // Other codes in the file are the codes.
    WriteSettings("[settings_password]\nlevel1=abc\nlevel2=\n");
    EXPECT_EQ(core::CheckSettingsPassword(core::ReadSettingsPasswordCodes(), "abc"),
              SettingsAccess::Unlocked);
    EXPECT_EQ(core::CheckSettingsPassword(core::ReadSettingsPasswordCodes(), "Q7v"),
              SettingsAccess::Locked);
}

// In these four pairs AfterCheck returns the higher of the current access and the new result,
// ordered Locked, Unlocked, Full.
TEST(SettingsPasswordLevels, AccessOnlyGrowsAndDecidesTheControls) {
    EXPECT_EQ(core::AfterCheck(SettingsAccess::Locked, SettingsAccess::Locked),
              SettingsAccess::Locked);
    EXPECT_EQ(core::AfterCheck(SettingsAccess::Locked, SettingsAccess::Unlocked),
              SettingsAccess::Unlocked);
    EXPECT_EQ(core::AfterCheck(SettingsAccess::Full, SettingsAccess::Unlocked),
              SettingsAccess::Full)
        << "a level-1 code after a level-2 code changes nothing";
    EXPECT_EQ(core::AfterCheck(SettingsAccess::Unlocked, SettingsAccess::Locked),
              SettingsAccess::Unlocked)
        << "a wrong code locks nothing again";

    // Locked shows the overlay and leaves only the card buttons working; Unlocked hides it and
    // enables commands; only Full enables writing settings.
    const core::SettingsLockState locked = core::LockStateOf(SettingsAccess::Locked);
    EXPECT_TRUE(locked.overlayShown);
    EXPECT_FALSE(locked.commands);
    EXPECT_TRUE(locked.cardButtons) << "寻找控制卡 and 读取设置 work before any code";
    EXPECT_FALSE(locked.settingsWrite);
    const core::SettingsLockState one = core::LockStateOf(SettingsAccess::Unlocked);
    EXPECT_FALSE(one.overlayShown);
    EXPECT_TRUE(one.commands);
    EXPECT_FALSE(one.settingsWrite);
    const core::SettingsLockState two = core::LockStateOf(SettingsAccess::Full);
    EXPECT_FALSE(two.overlayShown);
    EXPECT_TRUE(two.commands);
    EXPECT_TRUE(two.settingsWrite);
}

}  // namespace
