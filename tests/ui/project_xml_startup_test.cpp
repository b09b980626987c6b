// The start-up load and the close-time save of the XML project file: the project named in
// led_config.ini comes back, a bad one leaves the project unnamed.
#include <gtest/gtest.h>

#include <fstream>

#include "app_support.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "core/project_xml_commands.h"
#include "ui/forms.h"
#include "ui/startup.h"

namespace {

// The fixture clears the program-wide document and its file name on both sides of each test, so no
// test inherits another's screens or project name. Dir(), Config() and the scripted dialogs come
// from StartUpFixture.
class ProjectXmlStartup : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    ProjectXmlStartup() {
        core::ProgramDocument().Clear();
        core::ProgramDocument().SetFileName("");
    }
    ~ProjectXmlStartup() override {
        core::ProgramDocument().Clear();
        core::ProgramDocument().SetFileName("");
    }

    // These are the two steps LoadStartupProject runs. newScreen puts one default screen into the
    // document; the bad-file test still counts one screen after a failed load. loadProject is the
    // core project loader.
    ui::StartupProjectActions Actions() {
        ui::StartupProjectActions actions;
        actions.newScreen = [] { core::ProgramDocument().AddScreen(core::NewScreen()); };
        actions.loadProject = core::LoadProjectFileOrThrow;
        return actions;
    }
};

TEST_F(ProjectXmlStartup, SavedProjectComesBackAtTheNextStart) {
    core::Scrn screen = core::NewScreen();
    screen.Name = "大屏";
    core::ProgramDocument().AddScreen(std::move(screen));
    const std::string file = (Dir() / "工程.qm").string();
    // No project is named yet, so SaveProject asks for a file and gets this path. The ASSERT then
    // checks that the path became the project's name.
    dialogs->fileAnswers = {{file}};
    core::SaveProject();
    ASSERT_EQ(core::ProjectFileName(), file);

    // The test never writes Config() itself, so a Loaded result below shows the save recorded the
    // project's path where the start-up load reads it.
    core::ProgramDocument().Clear();
    core::ProgramDocument().SetFileName("");
    // The load must bring back the screen, its Chinese name and the file name, and show no
    // message.
    EXPECT_EQ(ui::LoadStartupProject(Config(), Actions()), ui::StartupProject::Loaded);
    ASSERT_EQ(core::ProgramDocument().ScreenCount(), 1u);
    EXPECT_EQ(core::ProgramDocument().Screen(0).Screen()->Name, "大屏");
    EXPECT_EQ(core::ProjectFileName(), file);
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(ProjectXmlStartup, BadProjectIsShownAndLeftUnnamed) {
    const std::string file = (Dir() / "bad.qm").string();
    std::ofstream(file, std::ios::binary) << "<Halvorin数据文件><显示屏";
    // Config() holds only the path of the project to open.
    std::ofstream(Config(), std::ios::binary) << file;
    EXPECT_EQ(ui::LoadStartupProject(Config(), Actions()), ui::StartupProject::LoadFailed);
    ASSERT_EQ(dialogs->Texts().size(), 1u);
    EXPECT_EQ(dialogs->Texts()[0],
              "无法打开项目文件“" + file + "”：文件在第 1 行提前结束，内容不完整。");
    // The failed file leaves the project unnamed, so a later save asks for a name again. The close
    // test shows that asking for an unnamed project.
    EXPECT_EQ(core::ProjectFileName(), "");
    EXPECT_EQ(core::ProgramDocument().ScreenCount(), 1u) << "the default screen";
}

TEST_F(ProjectXmlStartup, ClosingTheMainWindowSavesWhatTheNextStartLoads) {
    ui::StartUpOptions options;
    // The library path cannot exist, so start-up finds no packet-capture library.
    options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
    const std::string file = (Dir() / "工程.qm").string();
    {
        // First start: no led_config.ini, a default screen; the close asks
        // for a name and saves.
        ui::Forms forms(options);
        ASSERT_EQ(core::ProgramDocument().ScreenCount(), 1u);
        core::ProgramDocument().Edit(core::ProgramDocument().Screen(0), core::fields::kName,
                                     [](core::DocumentNode& n) { n.Screen()->Name = "大屏"; });
        // The first close takes one file answer and one Yes from the save question.
        dialogs->fileAnswers = {{file}};
        dialogs->replies = {platform::Reply::Yes};  // 保存
        forms.Main().show();
        // close() returns true: the window is allowed to close after the save.
        EXPECT_TRUE(forms.Main().close());
        EXPECT_EQ(core::ProjectFileName(), file);
    }
    core::ProgramDocument().Clear();
    core::ProgramDocument().SetFileName("");
    {
        // Second start: led_config.ini names the project, which comes back;
        // the close saves it again under its name without asking.
        ui::Forms forms(options);
        ASSERT_EQ(core::ProgramDocument().ScreenCount(), 1u);
        EXPECT_EQ(core::ProgramDocument().Screen(0).Screen()->Name, "大屏");
        EXPECT_EQ(core::ProjectFileName(), file);
        core::ProgramDocument().Edit(core::ProgramDocument().Screen(0), core::fields::kName,
                                     [](core::DocumentNode& n) { n.Screen()->Name = "小屏"; });
        // No file answer or reply is queued here, so this close has to save under the known name
        // without asking.
        EXPECT_TRUE(forms.Main().close());
    }
    core::ProgramDocument().Clear();
    core::ProgramDocument().SetFileName("");
    // A third start loads what the second close wrote. 小屏 proves the second close saved, and to
    // the same file.
    ui::Forms forms(options);
    ASSERT_EQ(core::ProgramDocument().ScreenCount(), 1u);
    EXPECT_EQ(core::ProgramDocument().Screen(0).Screen()->Name, "小屏");
    EXPECT_TRUE(dialogs->fileAnswers.empty()) << "only the first close asked for a name";
}

}  // namespace
