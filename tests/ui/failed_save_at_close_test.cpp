// A save that fails while the program closes: the failure is shown, then the
// user decides whether to quit without saving or to stay with the work.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <fstream>

#include "../support/scoped_env.h"
#include "app_support.h"
#include "core/project_document.h"
#include "core/project_json.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/main_menu.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScopedEnv;

constexpr char kQuestion[] = "保存失败，仍要退出吗？";

// The user's data folder cannot be made: a file stands where it should be.
class FailedSaveAtCloseTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    FailedSaveAtCloseTest() {
        fs::create_directories(Dir() / "share");
        std::ofstream(Dir() / "share/vorlenta") << "not a folder";
        platform::SetAppDirForTesting({});
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        startUpMessages_ = dialogs->Texts();
        dialogs->messages.clear();
        main().show();
        // A static text, whose text the save writes into the data folder.
        main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&doc().Screen(0)));
        main().N11Click();
        main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&doc().Screen(0).Child(0)));
        main().AddWindowClick(core::WindowCommand::StaticText);
        saved_ = core::ProjectToJson(doc().Tree());
    }
    ~FailedSaveAtCloseTest() override {
        forms_.reset();
        platform::SetAppDirForTesting(Dir());
    }

    ui::TForm1& main() { return forms_->Main(); }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }
    std::string Project() const { return (Dir() / "工程.qm").string(); }

    ScopedEnv home_{"HOME", Dir().string()};
    ScopedEnv data_{"XDG_DATA_HOME", (Dir() / "share").string()};
    ScopedEnv config_{"XDG_CONFIG_HOME", std::nullopt};
    std::unique_ptr<ui::Forms> forms_;
    std::vector<std::string> startUpMessages_;
    QJsonArray saved_;
};

TEST_F(FailedSaveAtCloseTest, StartUpSaysTheDataFolderCannotBeMade) {
    const std::string folder = (Dir() / "share/vorlenta").string();
    // (The other start-up message is the missing capture library's.)
    EXPECT_EQ(std::count_if(
                  startUpMessages_.begin(), startUpMessages_.end(),
                  [&](const std::string& text) { return text.find(folder) != std::string::npos; }),
              1);
}

TEST_F(FailedSaveAtCloseTest, NoKeepsTheProgramOpenWithTheProjectAsItWas) {
    dialogs->fileAnswers = {{Project()}};
    dialogs->replies = {platform::Reply::Yes, platform::Reply::No};  // 保存, then stay
    main().menu.N6->trigger();
    const std::vector<platform::Message>& shown = dialogs->messages;
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[1].text.find("rtf"), std::string::npos)
        << "the save's failure: " << shown[1].text;
    EXPECT_EQ(shown[2], (platform::Message{kQuestion, "", platform::Buttons::YesNo}));
    EXPECT_TRUE(main().isVisible());
    EXPECT_FALSE(fs::exists(Project())) << "nothing was written";
    EXPECT_EQ(core::ProjectFileName(), "") << "the next save asks for a name again";
    EXPECT_EQ(core::ProjectToJson(doc().Tree()).size(), saved_.size());

    // The close box asks the same; the window stays, and the work can still
    // be saved once the folder is there.
    dialogs->messages.clear();
    dialogs->fileAnswers = {{Project()}};
    dialogs->replies = {platform::Reply::Yes, platform::Reply::No};
    EXPECT_FALSE(main().close());
    EXPECT_EQ(dialogs->messages.back().text, kQuestion);
    EXPECT_TRUE(main().isVisible());

    fs::remove(Dir() / "share/vorlenta");
    dialogs->messages.clear();
    dialogs->fileAnswers = {{Project()}};
    dialogs->replies = {platform::Reply::Yes};
    EXPECT_TRUE(main().close());
    EXPECT_EQ(dialogs->messages.size(), 1u) << "only the question before the save";
    EXPECT_TRUE(fs::exists(Project()));
    EXPECT_TRUE(fs::exists(Dir() / "share/vorlenta/led_config.ini"));
}

TEST_F(FailedSaveAtCloseTest, YesQuitsWithoutSaving) {
    dialogs->fileAnswers = {{Project()}};
    dialogs->replies = {platform::Reply::Yes, platform::Reply::Yes};  // 保存, then quit
    main().menu.N6->trigger();
    ASSERT_EQ(dialogs->messages.size(), 3u);
    EXPECT_EQ(dialogs->messages[2].text, kQuestion);
    EXPECT_FALSE(main().isVisible());
    EXPECT_FALSE(fs::exists(Project()));
    dialogs->messages.clear();
    EXPECT_TRUE(main().FormClose()) << "the close ran once";
    EXPECT_TRUE(dialogs->messages.empty());
}

}  // namespace
