/*
 * Tests the settings reader: AppSetting and AppSettingList read vorlenta.ini from a temporary test
 * folder, RawSettingIn looks up a key in ini text, and SplitCommandLine splits a command into
 * words.
 */
#include "platform/app_settings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "platform/app_dir.h"

namespace {

class AppSettingsTest : public ::testing::Test {
  protected:
    // The test folder makes the settings file dir_/vorlenta.ini, which is where Write puts its
    // text.
    void SetUp() override { platform::SetAppDirForTesting(dir_.path().toStdString()); }
    void Write(const std::string& text) {
        std::ofstream(platform::AppDir() / "vorlenta.ini") << text;
    }
    QTemporaryDir dir_;
};

TEST_F(AppSettingsTest, ReadsValuesAndListsAndMissingOnesAreEmpty) {
    // level2 shows that items are trimmed and empty ones dropped. An empty value and a missing
    // group both read as "".
    Write("[settings_password]\nlevel1=Q7v,8Pq\nlevel2= w9K , Zx4 ,,\n[tools]\nnotepad=\n"
          "paint=gimp --new-instance\n");
    EXPECT_EQ(platform::AppSettingList("settings_password", "level1"),
              (std::vector<std::string>{"Q7v", "8Pq"}));
    EXPECT_EQ(platform::AppSettingList("settings_password", "level2"),
              (std::vector<std::string>{"w9K", "Zx4"}));
    EXPECT_EQ(platform::AppSetting("tools", "paint"), "gimp --new-instance");
    EXPECT_EQ(platform::AppSetting("tools", "notepad"), "");
    EXPECT_EQ(platform::AppSetting("link", "relay_host"), "");
}

TEST_F(AppSettingsTest, NoFileReadsEmpty) {
    EXPECT_TRUE(platform::AppSettingList("settings_password", "level1").empty());
    EXPECT_EQ(platform::AppSetting("tools", "paint"), "");
}

TEST(RawSettingIn, TheFirstLineOfTheKeyInItsGroupAsWritten) {
    // Only the [tools] group counts: its header may carry spaces and a CR, values lose outer
    // spaces and the CR but keep quotes and backslashes, the first notepad line wins, a line with
    // no "=" gives "", calc splits at its first "=", and [toolsx] is another group.
    const std::string ini =
        "[link]\nnotepad=not this group\n [tools] \r\n"
        "notepad = \"/opt/my editor/edit\" --x \\y \r\n"
        "notepad=second\n=no key\npaint\ncalc=a=b\n[toolsx]\npaint=other group\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"notepad", "\"/opt/my editor/edit\" --x \\y"},
        {"calc", "a=b"},
        {"paint", ""},
        {"", ""},
    };
    for (const auto& [key, value] : cases)
        EXPECT_EQ(platform::RawSettingIn(ini, "tools", key), value) << key;
    EXPECT_EQ(platform::RawSettingIn(ini, "link", "notepad"), "not this group");
}

TEST(SplitCommandLine, WordsAndQuotesWithoutAShell) {
    // Double and single quotes group words, a backslash escapes a space, "$" and ";" stay literal,
    // and a pair of quotes gives an empty word.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {}},
        {"gedit", {"gedit"}},
        {"  kcalc   --x  ", {"kcalc", "--x"}},
        {"\"/opt/my tool/run\" 'a b' c\\ d", {"/opt/my tool/run", "a b", "c d"}},
        {"echo $HOME;rm", {"echo", "$HOME;rm"}},
        {"x \"\"", {"x", ""}},
    };
    for (const auto& [text, words] : cases) EXPECT_EQ(platform::SplitCommandLine(text), words) << text;
}

}  // namespace
