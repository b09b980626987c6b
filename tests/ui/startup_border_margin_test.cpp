// A project whose older-model screen has a program with a flowing border
// keeps its windows where they were, loaded at start-up (before the border
// editor exists) as when opened later: the program loses its border
// thickness before any window is kept inside the border, and the save at
// close writes the same places.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app_support.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "core/screen_records.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/startup.h"

namespace {

using Place = std::array<int32_t, 4>;
constexpr Place kFirst{0, 0, 400, 64};
constexpr Place kSecond{0, 64, 400, 64};

Place PlaceOf(const core::DocumentNode& window) {
    const core::Neir& w = *window.Window();
    return {w.x, w.y, w.w, w.h};
}

class StartUpBorderMargin : public ::testing::TestWithParam<const char*>,
                            public testsupport::StartUpFixture {
  protected:
    ~StartUpBorderMargin() override { forms_.reset(); }

    // A screen of the model, 400 x 128, with one program bordered "单点顺"
    // 8 cells thick, and two static texts filling it.
    std::string WriteProject() {
        core::ProjectDocument project;
        core::Scrn screen = core::NewScreen();
        screen.Type = GetParam();
        screen.w = 400;
        screen.h = 128;
        core::DocumentNode& screenNode = project.AddScreen(std::move(screen));
        core::Prgrm program = core::NewProgram();
        program.bk = "单点顺";
        program.rim_w = 16;
        program.rim_h = 8;
        core::DocumentNode& programNode = project.AddProgram(screenNode, std::move(program));
        for (const Place& place : {kFirst, kSecond}) {
            auto window = core::NewWindow(core::WindowCommand::StaticText, *screenNode.Screen());
            window->x = place[0];
            window->y = place[1];
            window->w = place[2];
            window->h = place[3];
            window->Content<core::JZWenb>()->stream = "AB\r\n";
            project.AddWindow(programNode, std::move(window));
        }
        const std::string file = (Dir() / "边框工程.qm").string();
        EXPECT_TRUE(core::WriteProjectXmlFile(project.Tree(), file).ok());
        return file;
    }

    void Start() {
        ui::InitProgramState();
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        forms_->Main().show();
        dialogs->messages.clear();
    }

    static void ExpectKept(const core::DocumentTree& tree, const char* where) {
        SCOPED_TRACE(where);
        ASSERT_EQ(tree.ScreenCount(), 1u);
        const core::DocumentNode& program = tree.Screen(0).Child(0);
        ASSERT_EQ(program.ChildCount(), 2u);
        EXPECT_EQ(program.Program()->rim_h, 0);
        EXPECT_EQ(PlaceOf(program.Child(0)), kFirst);
        EXPECT_EQ(PlaceOf(program.Child(1)), kSecond);
    }

    // Closes the main window (which saves a changed project) and reads the
    // saved file back.
    void ExpectTheCloseSavesThePlaces(const std::string& file) {
        core::ProjectDocument& document = core::ProgramDocument();
        document.Edit(document.Screen(0), core::fields::kName,
                      [](core::DocumentNode& node) { node.Screen()->Name = "改过"; });
        EXPECT_TRUE(forms_->Main().close());
        EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].text;
        core::ProjectDocument saved;
        ASSERT_TRUE(core::LoadProjectFile(saved, file).ok());
        ExpectKept(saved.Tree(), "the file saved at close");
    }

    std::unique_ptr<ui::Forms> forms_;
};

TEST_P(StartUpBorderMargin, AProjectLoadedAtStartUpKeepsItsWindows) {
    const std::string file = WriteProject();
    std::ofstream(Config(), std::ios::binary) << file;
    Start();
    ExpectKept(core::ProgramDocument().Tree(), "after start-up");
    ExpectTheCloseSavesThePlaces(file);
}

TEST_P(StartUpBorderMargin, TheSameProjectOpenedKeepsItsWindows) {
    const std::string file = WriteProject();
    Start();
    dialogs->fileAnswers = {{file}};
    forms_->Main().N3Click();
    EXPECT_TRUE(dialogs->messages.empty()) << "the unchanged default screen goes unasked";
    dialogs->messages.clear();
    ExpectKept(core::ProgramDocument().Tree(), "after 打开");
    ExpectTheCloseSavesThePlaces(file);
}

INSTANTIATE_TEST_SUITE_P(OlderModels, StartUpBorderMargin,
                         ::testing::Values("QM-B", "QM-A", "QM-A+", "QM-C"), [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                                 else if (c == '+')
                                     c = 'P';
                             return name;
                         });

}  // namespace
