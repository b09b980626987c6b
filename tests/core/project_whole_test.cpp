// A project made whole: the border margin each model takes, the rules a
// reader applies before the records join a document, and the rules an edit
// applies through the document, each only where it changes something.
#include "core/project_whole.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/border_styles.h"
#include "core/document_listener.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "core/project_xml_writer.h"
#include "core/screen_records.h"
#include "project_xml_test_support.h"

namespace {

TEST(BorderMarginRule, TheThicknessFollowsTheModelTheStyleAndThePattern) {
    const struct {
        const char* model;
        const char* style;
        int rimH;
        int thickness;
    } cases[] = {
        // Fixed-style models: the card draws its own border, no margin.
        {"QM-A", "单点顺", 8, 0},
        {"QM-A+", "单点顺", 8, 0},
        {"QM-B", "红绿黄闪烁", 8, 0},
        {"QM-C", "顺时针", 8, 0},
        {"QM-B", "无", 8, 0},
        // A style the model lacks is no border.
        {"QM-D", "单点顺", 8, 0},
        {"QM-E", "单点顺", 8, 0},
        {"QM-E", "", 8, 0},
        {"QM-E", "无", 8, 0},
        // The pattern's rows, at most 8.
        {"QM-E", "顺时针", 8, 8},
        {"QM-D", "静止", 3, 3},
        {"QM-2C", "闪烁", 200, 8},
        {"QM-E", "顺时针", 0, 0},
    };
    for (const auto& c : cases) {
        core::Scrn screen = core::NewScreen();
        screen.Type = c.model;
        core::Prgrm program = core::NewProgram();
        program.bk = c.style;
        program.rim_h = static_cast<uint8_t>(c.rimH);
        EXPECT_EQ(core::BorderThickness(program, screen), c.thickness)
            << c.model << " " << c.style << " " << c.rimH;
    }
}

// What a reader read: a screen of 1001 x 101, a program bordered 顺时针 8
// thick and one whose style its model lacks, windows reaching into the
// border and past the screen.
core::ProjectContent ReadContent() {
    core::ProjectContent project(1);
    core::ScreenContent& screen = project[0];
    screen.screen = std::make_unique<core::Scrn>(core::NewScreen());
    screen.screen->Type = "QM-E";
    screen.screen->w = 1001;
    screen.screen->h = 101;
    for (const char* style : {"顺时针", "单点顺"}) {
        core::ProgramContent program;
        program.program = std::make_unique<core::Prgrm>(core::NewProgram());
        program.program->bk = style;
        program.program->rim_w = 24;
        program.program->rim_h = 8;
        for (const core::WindowRect& r :
             {core::WindowRect{0, 0, 1001, 101}, core::WindowRect{8, 8, 100, 40},
              core::WindowRect{2000, 50, 10, 10}}) {
            auto window = core::NewWindow(core::WindowCommand::StaticText, *screen.screen);
            window->x = r.left;
            window->y = r.top;
            window->w = r.width;
            window->h = r.height;
            program.windows.push_back(std::move(window));
        }
        screen.programs.push_back(std::move(program));
    }
    return project;
}

TEST(MadeWhole, AReaderFitsTheScreenAndPlacesTheWindowsKeepingTheBorderAsRead) {
    core::ProjectContent project = ReadContent();
    core::MakeWhole(project);
    const core::Scrn& screen = *project[0].screen;
    EXPECT_EQ(screen.w, 1000);
    EXPECT_EQ(screen.h, 96);
    const struct {
        size_t program;
        int rimH;
        std::vector<core::WindowRect> windows;
    } expected[] = {
        {0, 8, {{8, 8, 984, 80}, {8, 8, 100, 40}, {8, 50, 10, 10}}},
        // A style the model lacks is no border: no margin, nothing moved for one.
        // The thickness stays as read: it comes back with a style of the model.
        {1, 8, {{0, 0, 1000, 96}, {8, 8, 100, 40}, {0, 50, 10, 10}}},
    };
    for (const auto& e : expected) {
        const core::ProgramContent& program = project[0].programs[e.program];
        EXPECT_EQ(program.program->rim_h, e.rimH) << e.program;
        for (size_t i = 0; i < e.windows.size(); ++i)
            EXPECT_EQ(core::RecordRect(*program.windows[i]), e.windows[i])
                << "program " << e.program << " window " << i;
    }
    // Whole already: a second pass changes nothing.
    core::ProjectContent again = ReadContent();
    core::MakeWhole(again);
    core::MakeWhole(again);
    EXPECT_EQ(core::RecordRect(*again[0].programs[0].windows[0]),
              (core::WindowRect{8, 8, 984, 80}));
}

class Heard : public core::DocumentListener {
  public:
    void NodeChanged(core::DocumentNode& node, core::FieldMask changed) override {
        heard.push_back({&node, changed});
    }
    std::vector<std::pair<core::DocumentNode*, core::FieldMask>> heard;
};

// A QM-E screen of 256 x 64 whose program has a border of `style`, 24 x 8,
// with one window of `rect` added through `document`.
core::DocumentNode& AddBorderedWindow(core::ProjectDocument& document, const char* style,
                                      const core::WindowRect& rect) {
    core::Scrn screen = core::NewScreen();
    screen.Type = "QM-E";
    screen.w = 256;
    screen.h = 64;
    core::DocumentNode& screenNode = document.AddScreen(std::move(screen));
    core::Prgrm program = core::NewProgram();
    program.bk = style;
    program.rim_w = 24;
    program.rim_h = 8;
    core::DocumentNode& programNode = document.AddProgram(screenNode, std::move(program));
    auto window = core::NewWindow(core::WindowCommand::StaticText, *screenNode.Screen());
    window->x = rect.left;
    window->y = rect.top;
    window->w = rect.width;
    window->h = rect.height;
    return document.AddWindow(programNode, std::move(window));
}

// The document keeps the project whole within the edit itself: the border
// keeps what the user set, and a window is edited only when a rule moves it.
TEST(KeptWhole, AnEditOfABorderPlacesTheWindowsWithinTheSameEdit) {
    core::ProjectDocument document;
    core::DocumentNode& windowNode = AddBorderedWindow(document, "单点顺", {0, 0, 256, 64});
    core::DocumentNode& programNode = *windowNode.Parent();
    // A style the model lacks takes no margin, and its thickness stays.
    EXPECT_EQ(programNode.Program()->rim_h, 8);
    EXPECT_EQ(core::RecordRect(*windowNode.Window()), (core::WindowRect{0, 0, 256, 64}));
    document.MarkUnmodified();

    Heard ear;
    const auto subscription = document.Subscribe(ear);
    // A border of the model's own: the window reaching into it comes inside.
    document.Edit(programNode, core::fields::kBorder,
                  [](core::DocumentNode& n) { n.Program()->bk = "顺时针"; });
    ASSERT_EQ(ear.heard.size(), 2u);
    EXPECT_EQ(ear.heard[0].first, &programNode);
    EXPECT_EQ(ear.heard[0].second, core::fields::kBorder);
    EXPECT_EQ(ear.heard[1].first, &windowNode);
    EXPECT_EQ(ear.heard[1].second, core::fields::kGeometry);
    EXPECT_EQ(core::RecordRect(*windowNode.Window()), (core::WindowRect{8, 8, 240, 48}));
    // The picture is the view's: a rule writes the record only.
    const core::PreviewImage& image = document.Pictures().Window(*windowNode.Window());
    EXPECT_EQ(image.left, 0);
    EXPECT_EQ(image.picture.Width(), 256);
    EXPECT_EQ(image.picture.Height(), 64);
    EXPECT_TRUE(document.Modified());

    // A change that leaves everything as it was is none.
    document.MarkUnmodified();
    ear.heard.clear();
    document.Edit(programNode, core::fields::kBorder,
                  [](core::DocumentNode& n) { n.Program()->bk = "顺时针"; });
    EXPECT_TRUE(ear.heard.empty());
    EXPECT_FALSE(document.Modified());
}

// 上移 and 下移 walk a window across programs and screens: in the program of a
// smaller screen it comes inside that screen within the same move.
TEST(KeptWhole, AWindowMovedIntoTheProgramOfASmallerScreenComesInside) {
    for (const bool down : {true, false}) {
        core::ProjectDocument document;
        const auto addScreen = [&](int w, int h) -> core::DocumentNode& {
            core::Scrn screen = core::NewScreen();
            screen.Type = "QM-E";
            screen.w = w;
            screen.h = h;
            core::DocumentNode& node = document.AddScreen(std::move(screen));
            core::DocumentNode& program = document.AddProgram(node, core::NewProgram());
            document.AddWindow(program,
                               core::NewWindow(core::WindowCommand::StaticText, *node.Screen()));
            return node;
        };
        // 下移 goes from the first screen to the second, 上移 back.
        core::DocumentNode& first = addScreen(down ? 256 : 64, down ? 64 : 32);
        core::DocumentNode& second = addScreen(down ? 64 : 256, down ? 32 : 64);
        core::DocumentNode& large = down ? first : second;
        core::DocumentNode& small = down ? second : first;
        core::DocumentNode& windowNode = large.Child(0).Child(0);
        document.Edit(windowNode, core::fields::kGeometry, [](core::DocumentNode& n) {
            n.Window()->x = 150;
            n.Window()->y = 0;
            n.Window()->w = 80;
            n.Window()->h = 64;
        });
        document.Select(&windowNode);
        document.SetCurrentScreenFromNode(&windowNode);
        document.MarkUnmodified();
        Heard ear;
        const auto subscription = document.Subscribe(ear);
        const int pictureWidth = document.Pictures().Window(*windowNode.Window()).picture.Width();

        ASSERT_TRUE(down ? document.MoveDown(windowNode) : document.MoveUp(windowNode));
        EXPECT_EQ(document.CurrentScreenNode(), &small) << "the current screen follows";
        EXPECT_EQ(windowNode.Parent(), &small.Child(0)) << down;
        EXPECT_EQ(core::RecordRect(*windowNode.Window()), (core::WindowRect{0, 0, 64, 32})) << down;
        ASSERT_EQ(ear.heard.size(), 1u) << down;
        EXPECT_EQ(ear.heard[0].first, &windowNode);
        EXPECT_EQ(ear.heard[0].second, core::fields::kGeometry);
        EXPECT_EQ(document.Pictures().Window(*windowNode.Window()).picture.Width(), pictureWidth)
            << "the picture is sized by the view that shows it";
        EXPECT_TRUE(document.Modified());
    }
}

// QM-E -> QM-A -> QM-E: the fixed-style model takes no margin, and the
// border the user drew comes back whole with the model.
TEST(KeptWhole, AModelChangedAndChangedBackKeepsTheBorder) {
    core::ProjectDocument document;
    core::DocumentNode& windowNode = AddBorderedWindow(document, "顺时针", {0, 0, 256, 64});
    core::DocumentNode& programNode = *windowNode.Parent();
    core::DocumentNode& screenNode = *programNode.Parent();
    EXPECT_EQ(core::RecordRect(*windowNode.Window()), (core::WindowRect{8, 8, 240, 48}));
    const core::Prgrm drawn = *programNode.Program();
    for (const char* model : {"QM-A", "QM-E"})
        document.Edit(screenNode, core::fields::kSettings,
                      [&](core::DocumentNode& n) { n.Screen()->Type = model; });
    EXPECT_EQ(*programNode.Program(), drawn);
    EXPECT_EQ(programNode.Program()->rim_h, 8);
    EXPECT_EQ(core::RecordRect(*windowNode.Window()), (core::WindowRect{8, 8, 240, 48}));
    EXPECT_EQ(core::BorderThickness(*programNode.Program(), *screenNode.Screen()), 8);
}

}  // namespace

namespace {

// A file of a fixed-style model keeps the border thickness and pattern it
// holds: read and written back, it gives the same bytes (the card still
// gets no thickness, see the encoder's border run).
TEST(MadeWhole, AFileOfAFixedStyleModelKeepsItsBorderThroughAReadAndAWrite) {
    using core::testing::TempAppDir;
    using core::testing::WriteBytes;
    TempAppDir app;
    for (const char* model : {"QM-A", "QM-C"}) {
        core::DocumentTree tree;
        core::Scrn screen = core::NewScreen();
        screen.Type = model;
        screen.w = 256;
        screen.h = 64;
        core::DocumentNode& screenNode = tree.AddScreen(std::move(screen));
        core::Prgrm program = core::NewProgram();
        program.bk = "单点顺";
        program.rim_w = 10;
        program.rim_h = 3;
        program.rim_data.fill(2);
        core::DocumentNode& programNode = tree.AddProgram(screenNode, std::move(program));
        tree.AddWindow(programNode,
                       core::NewWindow(core::WindowCommand::DateTime, *screenNode.Screen()));
        const QByteArray written = core::WriteProjectXml(tree).value();
        const std::string file = app.Path("fixed.qm");
        WriteBytes(file, written);

        core::ProjectDocument document;
        const auto loaded = core::LoadProjectFile(document, file);
        ASSERT_TRUE(loaded.ok()) << loaded.failure().message;
        const core::Prgrm& read = *document.Screen(0).Child(0).Program();
        EXPECT_EQ(read.rim_w, 10) << model;
        EXPECT_EQ(read.rim_h, 3) << model;
        EXPECT_EQ(core::WriteProjectXml(document.Tree()).value(), written) << model;
    }
}

}  // namespace
