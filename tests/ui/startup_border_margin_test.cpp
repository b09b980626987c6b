// A project whose older-model screen has a program with a flowing border
// keeps its windows where they were, loaded at start-up (before the border
// editor exists) as when opened later: the program loses its border
// thickness and the save at close writes the same places. On a model with a
// border of its own, a project whose windows reach into the border, or whose
// screen is of a size the size rule fits, is read whole: the records hold
// the places the windows play at and the fitted size, while nothing marks
// the project changed, every look (each node chosen, 预览 and 停止, the X
// box entered unchanged) leaves it so, and the close leaves the file byte
// for byte. A style the model does not have is no border: nothing moves.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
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
#include "ui/tform2.h"
#include "ui/window_page.h"

namespace {

using Place = std::array<int32_t, 4>;
constexpr Place kFirst{0, 0, 400, 64};
constexpr Place kSecond{0, 64, 400, 64};

Place PlaceOf(const core::DocumentNode& window) {
    const core::Neir& w = *window.Window();
    return {w.x, w.y, w.w, w.h};
}

// A screen of `model`, w x h, with one program bordered `style` 8 cells
// thick, and static texts at `places`, written as `name` in the test folder.
std::filesystem::path WriteBorderedProject(const testsupport::StartUpFixture& fixture,
                                           const char* model, int w, int h,
                                           const std::vector<Place>& places, const char* name,
                                           const char* style = "单点顺") {
    core::ProjectDocument project;
    core::Scrn screen = core::NewScreen();
    screen.Type = model;
    screen.w = w;
    screen.h = h;
    core::DocumentNode& screenNode = project.AddScreen(std::move(screen));
    core::Prgrm program = core::NewProgram();
    program.bk = style;
    program.rim_w = 24;
    program.rim_h = 8;
    core::DocumentNode& programNode = project.AddProgram(screenNode, std::move(program));
    for (const Place& place : places) {
        auto window = core::NewWindow(core::WindowCommand::StaticText, *screenNode.Screen());
        window->x = place[0];
        window->y = place[1];
        window->w = place[2];
        window->h = place[3];
        window->Content<core::JZWenb>()->stream = "AB\r\n";
        project.AddWindow(programNode, std::move(window));
    }
    const auto file = fixture.Dir() / name;
    EXPECT_TRUE(core::WriteProjectXmlFile(project.Tree(), file.string()).ok());
    return file;
}

// The program started as a user starts it.
class BorderedStart : public testsupport::StartUpFixture {
  protected:
    ~BorderedStart() { forms_.reset(); }

    void Start() {
        ui::InitProgramState();
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        forms_->Main().show();
        dialogs->messages.clear();
    }

    std::unique_ptr<ui::Forms> forms_;
};

class StartUpBorderMargin : public ::testing::TestWithParam<const char*>, public BorderedStart {
  protected:
    std::string WriteProject() {
        return WriteBorderedProject(*this, GetParam(), 400, 128, {kFirst, kSecond}, "边框工程.qm")
            .string();
    }

    static void ExpectKept(const core::DocumentTree& tree, const char* where) {
        SCOPED_TRACE(where);
        ASSERT_EQ(tree.ScreenCount(), 1u);
        const core::DocumentNode& program = tree.Screen(0).Child(0);
        ASSERT_EQ(program.ChildCount(), 2u);
        // The model draws its own border: no margin, yet the thickness the
        // file gave is kept for a model that takes one.
        EXPECT_EQ(program.Program()->rim_h, 8);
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

// Three windows of a 256 x 64 screen reaching into the border: where the
// file has them, and where they are shown, played, built and sent.
constexpr Place kIntoTheBorder[] = {{0, 0, 100, 32}, {100, 0, 156, 32}, {0, 32, 256, 32}};
constexpr Place kInsideTheBorder[] = {{8, 8, 100, 32}, {100, 8, 148, 32}, {8, 32, 240, 24}};

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct WholeCase {
    const char* what;
    const char* style;
    int w, h;                   // the screen as the file has it
    int wholeW, wholeH;         // as it is read
    std::vector<Place> places;  // the windows as the file has them
    std::vector<Place> whole;   // as they are read, shown and played
};

const WholeCase kWholeCases[] = {
    {"windows into a clockwise border",
     "顺时针",
     256,
     64,
     256,
     64,
     {std::begin(kIntoTheBorder), std::end(kIntoTheBorder)},
     {std::begin(kInsideTheBorder), std::end(kInsideTheBorder)}},
    {"a style the model does not have: no border, nothing moves",
     "单点顺",
     256,
     64,
     256,
     64,
     {std::begin(kIntoTheBorder), std::end(kIntoTheBorder)},
     {std::begin(kIntoTheBorder), std::end(kIntoTheBorder)}},
    {"a screen of 1000 x 100", "无", 1000, 100, 1000, 96, {{0, 0, 1000, 100}}, {{0, 0, 1000, 96}}},
    {"a screen of 1001 x 101", "无", 1001, 101, 1000, 96, {{0, 0, 500, 101}}, {{0, 0, 500, 96}}},
};

class ReadWhole : public ::testing::TestWithParam<WholeCase>, public BorderedStart {
  protected:
    ui::TForm1& main() { return forms_->Main(); }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }

    void ExpectUnmarked(const std::string& after) {
        QCoreApplication::processEvents();
        EXPECT_FALSE(doc().Modified()) << after;
        EXPECT_EQ(main().windowTitle().indexOf('*'), -1)
            << after << ": " << main().windowTitle().toStdString();
    }

    // The records and pictures whole, with no change, after each node was
    // chosen, 预览 and 停止, and the X box of each window entered unchanged.
    void ExpectReadWholeAndLookedAtUnchanged(const char* how) {
        SCOPED_TRACE(how);
        const WholeCase& c = GetParam();
        ASSERT_EQ(doc().ScreenCount(), 1u);
        core::DocumentNode& screen = doc().Screen(0);
        EXPECT_EQ(screen.Screen()->w, c.wholeW);
        EXPECT_EQ(screen.Screen()->h, c.wholeH);
        core::DocumentNode& program = screen.Child(0);
        // The thickness stays as the file gave it, whether it takes a margin or not.
        EXPECT_EQ(program.Program()->rim_h, 8);
        ASSERT_EQ(program.ChildCount(), c.whole.size());
        ExpectUnmarked("read");
        for (core::DocumentNode* node : {&screen, &program}) {
            main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(node));
            ExpectUnmarked("chosen: " + node->Caption());
        }
        for (size_t i = 0; i < c.whole.size(); ++i) {
            core::DocumentNode& window = program.Child(i);
            main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&window));
            ExpectUnmarked("window " + std::to_string(i) + " chosen");
            EXPECT_EQ(PlaceOf(window), c.whole[i]) << "window " << i;
            const QLabel* picture = ui::Form2->PictureOf(window.Id());
            ASSERT_NE(picture, nullptr);
            const QRect shown = picture->geometry();
            EXPECT_EQ((Place{shown.x(), shown.y(), shown.width(), shown.height()}), c.whole[i])
                << "window " << i << " is shown where it plays";
            // Enter in the X box, or the box left, with its text unchanged.
            emit main().windowPage.Edit2.editingFinished();
            ExpectUnmarked("the X box of window " + std::to_string(i) + " entered unchanged");
            EXPECT_EQ(PlaceOf(window), c.whole[i]) << "window " << i;
        }
        main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&program));
        main().menu.ToolButton12->click();
        EXPECT_TRUE(main().PlayControls().Playing());
        main().menu.ToolButton15->click();
        EXPECT_FALSE(main().PlayControls().Playing());
        ExpectUnmarked("预览 and 停止");
    }

    void ExpectTheCloseLeavesTheFile(const std::filesystem::path& file, const std::string& bytes) {
        EXPECT_TRUE(main().close());
        EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].text;
        EXPECT_EQ(Bytes(file), bytes) << "the file byte for byte";
    }
};

TEST_P(ReadWhole, ReadAtStartUpOrOpenedAndLookedAtTheFileStaysAsItWas) {
    const WholeCase& c = GetParam();
    const auto file = WriteBorderedProject(*this, "QM-E", c.w, c.h, c.places, "整.qm", c.style);
    const std::string bytes = Bytes(file);

    std::ofstream(Config(), std::ios::binary) << file.string();
    Start();
    ExpectReadWholeAndLookedAtUnchanged("read at start-up");
    ExpectTheCloseLeavesTheFile(file, bytes);

    forms_.reset();
    ResetProgramDocument();
    std::filesystem::remove(Config());
    Start();
    dialogs->fileAnswers = {{file.string()}};
    main().N3Click();
    dialogs->messages.clear();
    ExpectReadWholeAndLookedAtUnchanged("opened");
    ExpectTheCloseLeavesTheFile(file, bytes);
}

INSTANTIATE_TEST_SUITE_P(Projects, ReadWhole, ::testing::ValuesIn(kWholeCases));

}  // namespace
