/*
 * Tests how the platform layer finds its data, settings and executable folders from HOME and the
 * XDG variables, makes the data and work folders, and words the messages it returns when a folder
 * cannot be made or written. The fixture clears any test folder before and after each test, points
 * HOME at a fresh temporary folder and unsets both XDG variables, so every lookup starts from an
 * empty home. The last test shows that a test folder, once set, replaces every folder the others
 * resolve.
 */
#include "platform/app_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <fstream>

#include "../support/scoped_env.h"
#include "platform/app_settings.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScopedEnv;

TEST(AppDir, XdgFoldersTakeAnAbsoluteVariableElseTheHomeDefault) {
    struct Case {
        const char* variable;
        const char* data;
        const char* config;
    };
    // Unset, empty and relative values all fall back to the home default; only an absolute value
    // is used, and it serves both kinds of folder, so "/srv/xdg" gives "/srv/xdg/vorlenta" for
    // data and for config alike.
    const Case cases[] = {
        {nullptr, "/home/u/.local/share/vorlenta", "/home/u/.config/vorlenta"},
        {"", "/home/u/.local/share/vorlenta", "/home/u/.config/vorlenta"},
        {"relative/place", "/home/u/.local/share/vorlenta", "/home/u/.config/vorlenta"},
        {"/srv/xdg", "/srv/xdg/vorlenta", "/srv/xdg/vorlenta"},
    };
    for (const Case& c : cases) {
        // A null pointer cannot become a std::string, so the unset case is labelled "unset" in
        // failure output.
        const std::string what = c.variable == nullptr ? "unset" : c.variable;
        EXPECT_EQ(platform::DataDirFrom(c.variable, "/home/u"), fs::path(c.data)) << what;
        EXPECT_EQ(platform::ConfigDirFrom(c.variable, "/home/u"), fs::path(c.config)) << what;
    }
}

// The real folders, as the program finds them with no test folder set.
class RealFoldersTest : public ::testing::Test {
  protected:
    // An empty path clears the test folder; doing it in both places keeps one test's folder from
    // standing in for another's.
    RealFoldersTest() { platform::SetAppDirForTesting({}); }
    ~RealFoldersTest() override { platform::SetAppDirForTesting({}); }
    fs::path Home() const { return home_.path().toStdString(); }

    // Members are built in order and destroyed in reverse, so home_ exists before homeVariable_
    // reads its path, and the variables are restored before the folder is removed.
    QTemporaryDir home_;
    ScopedEnv homeVariable_{"HOME", home_.path().toStdString()};
    ScopedEnv data_{"XDG_DATA_HOME", std::nullopt};
    ScopedEnv config_{"XDG_CONFIG_HOME", std::nullopt};
};

TEST_F(RealFoldersTest, WritesGoUnderTheHomeAndTheExecutableFolderIsOnlyRead) {
    const fs::path data = Home() / ".local/share/vorlenta";
    EXPECT_EQ(platform::DataDir(), data);
    EXPECT_NE(platform::AppDir(), data);
    // On Linux, /proc/self/exe links to the running executable, so its parent is the folder the
    // program runs from.
    EXPECT_EQ(platform::AppDir(), fs::read_symlink("/proc/self/exe").parent_path());

    ASSERT_FALSE(fs::exists(data));
    // MakeDataDir returns nullopt on success and a message on failure, and makes the missing
    // parents too.
    EXPECT_EQ(platform::MakeDataDir(), std::nullopt);
    EXPECT_TRUE(fs::is_directory(data)) << "made with its parents";
    EXPECT_EQ(platform::MakeDataDir(), std::nullopt) << "an existing folder is fine";
    EXPECT_EQ(platform::WorkFolder("rtf"), data / "rtf");
    EXPECT_TRUE(fs::is_directory(data / "rtf"));
}

TEST_F(RealFoldersTest, ADataFolderThatCannotBeMadeIsSaidWithItsPath) {
    fs::create_directories(Home() / ".local/share");
    // A regular file at the folder's own path makes creating the folder fail.
    std::ofstream(Home() / ".local/share/vorlenta") << "a file in the folder's place";
    const auto message = platform::MakeDataDir();
    ASSERT_TRUE(message.has_value());
    EXPECT_NE(message->find((Home() / ".local/share/vorlenta").string()), std::string::npos)
        << *message;
}

TEST_F(RealFoldersTest, AWorkFolderThatCannotBeMadeIsSaidWithItsPathAndReason) {
    ASSERT_EQ(platform::MakeDataDir(), std::nullopt);
    const fs::path rtf = platform::DataDir() / "rtf";
    std::ofstream(rtf) << "a file in the folder's place";
    const auto message = platform::MakeWorkFolder("rtf");
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message, "无法创建文件夹“" + rtf.string() + "”：同名文件已存在，不是文件夹");
    EXPECT_EQ(platform::MakeWorkFolder("gif"), std::nullopt);
}

// Permission bits stop only a user other than root; a read-only mount stops
// root too and gives the same message with its own reason.
TEST_F(RealFoldersTest, ADataFolderNoFileCanBeMadeInIsSaidAtStartUp) {
    // Root bypasses mode bits, so for root the 0500 folder would not refuse the probe.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into a folder of mode 0555";
    ASSERT_EQ(platform::MakeDataDir(), std::nullopt);
    const fs::path data = platform::DataDir();
    // Mode 0500 denies writing. The mode is restored before any assertion, so a failing check
    // still leaves a folder QTemporaryDir can remove.
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    const auto message = platform::MakeDataDir();
    fs::permissions(data, fs::perms::owner_all);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message, "无法在数据文件夹中保存文件：" + data.string() + "（权限不够）");
    EXPECT_TRUE(fs::is_empty(data)) << "the check leaves nothing behind";
}

// Order matters: first no user file, then one under the home's .config, then an absolute
// XDG_CONFIG_HOME whose folder holds none, which falls back beside the executable and not to the
// home's file.
TEST_F(RealFoldersTest, TheUsersSettingsFileReplacesTheDefaultBesideTheExecutable) {
    const fs::path beside = fs::read_symlink("/proc/self/exe").parent_path() / "vorlenta.ini";
    EXPECT_EQ(platform::SettingsFile(), beside) << "the user has none";

    fs::create_directories(Home() / ".config/vorlenta");
    const fs::path own = Home() / ".config/vorlenta/vorlenta.ini";
    std::ofstream(own) << "[tools]\npaint=my-paint\n";
    EXPECT_EQ(platform::SettingsFile(), own);
    EXPECT_EQ(platform::AppSetting("tools", "paint"), "my-paint");

    QTemporaryDir elsewhere;
    const fs::path configHome = elsewhere.path().toStdString();
    // Set only until the end of the test, when ScopedEnv's destructor runs.
    const ScopedEnv variable("XDG_CONFIG_HOME", configHome.string());
    EXPECT_EQ(platform::SettingsFile(), beside) << "the variable's folder holds none";
    fs::create_directories(configHome / "vorlenta");
    std::ofstream(configHome / "vorlenta/vorlenta.ini") << "[tools]\npaint=other-paint\n";
    EXPECT_EQ(platform::AppSetting("tools", "paint"), "other-paint");
}

TEST_F(RealFoldersTest, ATestFolderStandsForEveryFolder) {
    fs::create_directories(Home() / ".config/vorlenta");
    std::ofstream(Home() / ".config/vorlenta/vorlenta.ini") << "[tools]\npaint=my-paint\n";
    QTemporaryDir work;
    const fs::path dir = work.path().toStdString();
    // Even with the user's own settings present, the test folder takes the place of the
    // executable, data and settings folders.
    platform::SetAppDirForTesting(dir);
    EXPECT_EQ(platform::AppDir(), dir);
    EXPECT_EQ(platform::DataDir(), dir);
    EXPECT_EQ(platform::SettingsFile(), dir / "vorlenta.ini") << "not the user's own";
    EXPECT_EQ(platform::WorkFolder("gif"), dir / "gif");
    EXPECT_TRUE(fs::is_directory(dir / "gif"));
    EXPECT_FALSE(fs::exists(Home() / ".local")) << "nothing written in the home";
}

}  // namespace
