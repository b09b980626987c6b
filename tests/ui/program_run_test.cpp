// However the program's run ends, the user's work is kept: a failure that
// leaves the event loop keeps the changes as an end without questions does,
// then is said, and the run's status says it failed.
#include "ui/program_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app_support.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "core/screen_records.h"
#include "ui/globals.h"
#include "ui/tform1.h"

namespace {

namespace fs = std::filesystem;

// Scripted dialogs that note, at each message, what "led_config.ini" names
// then: what was kept before the message was said.
class DialogsSeeingTheConfig : public platform::ScriptedDialogs {
  public:
    explicit DialogsSeeingTheConfig(fs::path config) : config_(std::move(config)) {}
    std::vector<std::string> namedAtMessages;

    platform::Reply Show(const platform::Message& message) override {
        namedAtMessages.push_back(core::ReadLastProject(config_));
        return ScriptedDialogs::Show(message);
    }

  private:
    fs::path config_;
};

class ProgramRunTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    ProgramRunTest() : previous_(platform::InstallDialogs(seeing_)) {}
    ~ProgramRunTest() override { platform::InstallDialogs(previous_); }

    static ui::StartUpOptions Options() {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        return options;
    }

    // The screens of the project in `file`.
    static size_t ScreensIn(const std::string& file) {
        core::ProjectDocument read;
        if (!core::LoadProjectFile(read, file).ok()) return 0;
        return read.ScreenCount();
    }

    std::shared_ptr<DialogsSeeingTheConfig> seeing_ =
        std::make_shared<DialogsSeeingTheConfig>(Config());
    std::shared_ptr<platform::Dialogs> previous_;
};

TEST_F(ProgramRunTest, AFailureOutOfTheLoopKeepsTheChangesFirstThenSaysItAndFails) {
    struct Case {
        const char* what;
        bool workingFile;  // a project read at start-up, else a first start
    };
    const Case cases[] = {{"a project read at start-up", true}, {"a first start", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(Dir()))
            if (entry.path().extension() == ".qm") fs::remove(entry.path());
        fs::remove(Config());
        const std::string working = (Dir() / "工程.qm").string();
        if (c.workingFile) {
            core::DocumentTree tree;
            tree.AddScreen(core::NewScreen());
            ASSERT_TRUE(core::WriteProjectXmlFile(tree, working).ok());
            ASSERT_TRUE(core::WriteLastProject(Config().string(), working).ok());
        }
        seeing_->messages.clear();
        seeing_->namedAtMessages.clear();

        const int status = ui::RunProgram(Options(), []() -> int {
            ui::Form1->N22Click();  // the user's edit: a screen added
            throw std::runtime_error("坏掉的一步");
        });
        ResetProgramDocument();

        EXPECT_EQ(status, 1);
        const std::string kept = core::ReadLastProject(Config());
        if (c.workingFile) {
            EXPECT_EQ(kept, working);
        } else {
            EXPECT_NE(kept.find("未保存的项目-"), std::string::npos) << kept;
        }
        EXPECT_EQ(ScreensIn(kept), 2u) << "the added screen is kept";
        ASSERT_FALSE(seeing_->messages.empty());
        EXPECT_EQ(seeing_->messages.back().text, "程序无法继续运行：坏掉的一步");
        EXPECT_EQ(seeing_->namedAtMessages.back(), kept) << "kept before it was said";
    }
}

TEST_F(ProgramRunTest, ALoopEndedByTheCloseGivesItsStatusAndSaysNothing) {
    const int status = ui::RunProgram(Options(), []() -> int {
        ui::Form1->close();
        return 0;
    });
    EXPECT_EQ(status, 0);
    for (const auto& message : seeing_->messages)
        EXPECT_EQ(message.text.find("程序无法继续运行"), std::string::npos) << message.text;
}

}  // namespace
