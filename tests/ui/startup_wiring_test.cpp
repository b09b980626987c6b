// The program as start-up wires it: every hook start-up is meant to install
// is set, a loaded project is ready to edit and play (the preview at its
// screen, the selection's panel shown, every window of the shown program
// drawn), and a control that refuses a typed value shows the kept one.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app_support.h"
#include "core/new_window.h"
#include "core/project_binary_writer.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "core/screen_records.h"
#include "render/effect_lists.h"
#include "render/globals.h"
#include "settings_code.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/pattern_grid.h"
#include "ui/startup.h"
#include "ui/tform10.h"
#include "ui/tform2.h"
#include "ui/tform3.h"
#include "ui/tform4.h"
#include "ui/tform5.h"
#include "ui/tform6.h"
#include "ui/tform8.h"
#include "ui/window_kind_panels.h"

namespace {

// The pictures the renderers fill here: the program document's, as the
// entry points without a store use.
[[maybe_unused]] core::PictureStore& Pictures() {
    return core::ProgramDocument().Pictures();
}

using core::DocumentNode;
using core::WindowCommand;

ui::StartUpOptions WithoutPcap() {
    ui::StartUpOptions options;
    options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
    return options;
}

// A window picture with a lit pixel.
bool AnyLit(const platform::Bitmap& picture) {
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if ((picture.Pixel(x, y) & 0xFFFFFF) != 0) return true;
    return false;
}

// Pastes `text` over the whole text of an edit, as the user's paste does.
// Pasted over the whole text, and the box finished with Enter.
void PasteInto(QLineEdit& edit, const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text);
    edit.selectAll();
    edit.paste();
    QTest::keyClick(&edit, Qt::Key_Return);
}

class StartUpWiring : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    ~StartUpWiring() override {
        forms_.reset();
        render::EncodeScreenFrameHook = nullptr;
    }

    // Start-up as the program runs it.
    void Start() {
        ui::InitProgramState();
        forms_ = std::make_unique<ui::Forms>(WithoutPcap());
        main().show();
        dialogs->messages.clear();  // the one about the missing capture library
    }
    ui::TForm1& main() { return forms_->Main(); }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }

    // A project of one screen at (30, 40), 256 x 96, in `mode`: two programs,
    // the first with one static text, the second with two static texts and a
    // date/time window. Written as XML and binary.
    struct ProjectFiles {
        std::string xml;
        std::string binary;
    };
    ProjectFiles WriteProject(const std::string& mode) {
        core::ProjectDocument project;
        core::Scrn screen = core::NewScreen();
        screen.MS = mode;
        screen.x = 30;
        screen.y = 40;
        screen.w = 256;
        screen.h = 96;
        DocumentNode& screenNode = project.AddScreen(std::move(screen));
        const auto addText = [&](DocumentNode& program, int left, const char* text) {
            auto window = core::NewWindow(WindowCommand::StaticText, *screenNode.Screen());
            window->x = left;
            window->y = 0;
            window->w = 64;
            window->h = 32;
            window->Content<core::JZWenb>()->stream = text;
            project.AddWindow(program, std::move(window));
        };
        DocumentNode& first = project.AddProgram(screenNode, core::NewProgram());
        addText(first, 0, "EF\r\n");
        DocumentNode& second = project.AddProgram(screenNode, core::NewProgram());
        addText(second, 0, "AB\r\n");
        addText(second, 64, "CD\r\n");
        auto clock = core::NewWindow(WindowCommand::DateTime, *screenNode.Screen());
        clock->x = 128;
        clock->w = 120;
        clock->h = 32;
        project.AddWindow(second, std::move(clock));
        ProjectFiles files{(Dir() / "工程.qm").string(), (Dir() / "工程二进制").string()};
        EXPECT_TRUE(core::WriteProjectXmlFile(project.Tree(), files.xml).ok());
        EXPECT_TRUE(core::SaveBinaryProject(files.binary, project.Tree()).ok);
        return files;
    }

    // What a loaded project must show, whichever load brought it.
    void ExpectReadyToEdit(const char* how) {
        SCOPED_TRACE(how);
        ASSERT_EQ(doc().ScreenCount(), 1u);
        ASSERT_NE(ui::Form2, nullptr);
        EXPECT_EQ(ui::Form2->width(), 256);
        EXPECT_EQ(ui::Form2->height(), 96);
        EXPECT_EQ(ui::Form2->x(), 30);
        EXPECT_EQ(ui::Form2->y(), 40);
        EXPECT_TRUE(main().Panel1.isHidden());
        const DocumentNode* selected = doc().Selected();
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(selected->Level(), core::NodeLevel::Window);
        EXPECT_FALSE(main().Panel2.isHidden());
        EXPECT_TRUE(main().XSP.isHidden());
        EXPECT_TRUE(main().Panel3.isHidden());
        // Every window of the shown program has its picture, none black.
        for (const auto& window : selected->Parent()->Children())
            EXPECT_TRUE(AnyLit(Pictures().Window(*window->Window()).picture))
                << window->Window()->Name << " is black";
    }

    std::unique_ptr<ui::Forms> forms_;
};

// ---- the hooks ----

// The hooks whose empty value means a built-in default (the transfer's own
// link, the standard renderers, the current offline file, the last transfer
// result, the removable media found, the clock) are not start-up's to set.
TEST_F(StartUpWiring, EveryHookStartUpInstallsIsSet) {
    Start();
    const ui::TForm1& form = main();
    std::vector<std::pair<std::string, bool>> hooks = {
        {"ModalFocusKeeper", forms_->ModalFocus().Watching()},
        {"ProjectFileHooks.panelUpdate", bool(doc().Hooks().panelUpdate)},
        {"ProjectFileHooks.screenRead", bool(doc().Hooks().screenRead)},
        {"EncodeScreenFrameHook", bool(render::EncodeScreenFrameHook)},
        {"TForm1.unattendedForm", form.unattendedForm != nullptr},
        {"WindowPictureListener.listPainter", form.windowPictures.HasListPainter()},
        {"WindowPictureListener.failureLine", form.windowPictures.HasFailureLine()},
        {"TForm10.mainWindow", ui::Form10->MainWindow().IsSet()},
    };
    const render::PlayerHooks& player = main().playback->Player().InstalledHooks();
    hooks.insert(hooks.end(), {{"PlayerHooks.encodeScreenFrame", bool(player.encodeScreenFrame)},
                               {"PlayerHooks.captureDesktop", bool(player.captureDesktop)},
                               {"PlayerHooks.endOfScreen", bool(player.endOfScreen)},
                               {"PlayerHooks.showProgramImages", bool(player.showProgramImages)}});
    const render::PlayControlHooks& controls = main().PlayControls().InstalledHooks();
    hooks.insert(hooks.end(), {{"PlayControlHooks.hideHandles", bool(controls.hideHandles)},
                               {"PlayControlHooks.showHandles", bool(controls.showHandles)},
                               {"PlayControlHooks.lockEditing", bool(controls.lockEditing)},
                               {"PlayControlHooks.unlockEditing", bool(controls.unlockEditing)},
                               {"PlayControlHooks.playingChanged", bool(controls.playingChanged)},
                               {"PlayControlHooks.statusText", bool(controls.statusText)},
                               {"PlayControlHooks.imagesChanged", bool(controls.imagesChanged)},
                               {"PlayControlHooks.stopped", bool(controls.stopped)},
                               {"PlayControlHooks.checkScreen", bool(controls.checkScreen)}});
    ASSERT_NE(main().sendCommand, nullptr);
    const ui::SendHooks& send = main().sendCommand->InstalledHooks();
    hooks.insert(hooks.end(), {{"SendHooks.startTransfer", bool(send.startTransfer)},
                               {"SendHooks.transferRefusal", bool(send.transferRefusal)},
                               {"SendHooks.contentHooks", bool(send.contentHooks)},
                               {"SendHooks.playScreenOnce", bool(send.playScreenOnce)}});
    hooks.insert(hooks.end(), {{"TForm5.mainWindow", ui::Form5->MainWindow().IsSet()}});
    // Signals the main window connects rather than hooks: the preview's.
    hooks.insert(hooks.end(), {{"TForm2::pictureMouse", main().HearsPictureMouse()}});
    const ui::TForm6::Hooks& group = ui::Form6->InstalledHooks();
    hooks.insert(hooks.end(), {{"GroupHooks.serveFrame", bool(group.group.serveFrame)},
                               {"GroupHooks.stop", bool(group.group.stop)},
                               {"GroupHooks.startSend", bool(group.group.startSend)},
                               {"GroupHooks.result", bool(group.group.result)},
                               {"TForm6.mainWindow", ui::Form6->MainWindow().IsSet()}});
    const ui::TForm8::Hooks& unattended = ui::Form8->InstalledHooks();
    hooks.insert(hooks.end(), {{"UnattendedHooks.screens", bool(unattended.mode.screens)},
                               {"UnattendedHooks.sendFrame", bool(unattended.mode.sendFrame)},
                               {"UnattendedHooks.sendProgram", bool(unattended.mode.sendProgram)},
                               {"TForm8.mainWindow", ui::Form8->MainWindow().IsSet()}});
    // The program ends only through its close, not with its last shown window.
    hooks.insert(hooks.end(),
                 {{"EndOnlyThroughClose", !QGuiApplication::quitOnLastWindowClosed()}});
    for (const auto& [name, set] : hooks) EXPECT_TRUE(set) << name << " is not installed";
}

// ---- what ties windows without a hook ----

// Windows reach each other through signals and the document's events: the
// preview signals the mouse on a picture, the pattern grid binds to its
// program itself, and the editors hear their window go. None of them keeps a
// member that another window fills in.
template <class Form>
concept PreviewHasMouseHook = requires(Form& form) {
    form.links.pictureMouse;
};
template <class Grid>
concept GridHasProgramHook = requires(Grid& grid) {
    grid.program;
};
template <class Panels>
concept PanelsHaveNodeGoingHook = requires(Panels& panels) {
    panels.nodeGoing;
};

TEST(WindowTies, NoHookMemberTiesThePreviewTheGridOrTheEditors) {
    EXPECT_FALSE(PreviewHasMouseHook<ui::TForm2>);
    EXPECT_FALSE(GridHasProgramHook<ui::PatternGrid>);
    EXPECT_FALSE(PanelsHaveNodeGoingHook<ui::WindowKindPanels>);
    EXPECT_TRUE(std::is_member_function_pointer_v<decltype(&ui::TForm2::pictureMouse)>)
        << "the preview's mouse is a signal";
}

// ---- a project loaded ----

TEST_F(StartUpWiring, ProjectNamedAtStartUpIsReadyToEdit) {
    for (const bool xml : {true, false}) {
        SCOPED_TRACE(xml ? "XML" : "binary");
        const ProjectFiles files = WriteProject("同步+单色");
        std::ofstream(Config(), std::ios::binary) << (xml ? files.xml : files.binary);
        Start();
        ExpectReadyToEdit("start-up");
        forms_.reset();
        ResetProgramDocument();
    }
}

TEST_F(StartUpWiring, ProjectOpenedIsReadyToEdit) {
    const ProjectFiles files = WriteProject("同步+单色");
    Start();
    for (const std::string& file : {files.xml, files.binary}) {
        dialogs->fileAnswers = {{file}};
        dialogs->replies = {platform::Reply::Ok};  // the question before the tree is replaced
        main().N3Click();
        ExpectReadyToEdit(file.c_str());
    }
}

TEST_F(StartUpWiring, AnOpenedProjectsWindowsAreDrawnByTheLoadAloneOnce) {
    const ProjectFiles files = WriteProject("同步+单色");
    Start();
    for (const std::string& file : {files.xml, files.binary}) {
        SCOPED_TRACE(file);
        dialogs->fileAnswers = {{file}};
        dialogs->replies = {platform::Reply::Ok};
        const int before = main().windowPictures.Renders();
        main().N3Click();
        const DocumentNode* selected = doc().Selected();
        ASSERT_NE(selected, nullptr);
        // The hub draws the windows it shows, the selected one again at the
        // end; the records read are no edits, so nothing draws them twice.
        const int shown = static_cast<int>(selected->Parent()->ChildCount());
        const int all = static_cast<int>(doc().NodesOfLevel(core::NodeLevel::Window).size());
        EXPECT_GE(main().windowPictures.Renders() - before, shown);
        EXPECT_LE(main().windowPictures.Renders() - before, all + 1);
    }
}

TEST_F(StartUpWiring, DesktopModeProjectsMakeThePreviewTranslucent) {
    const std::string desktop = (Dir() / "desktop.qm").string();
    std::filesystem::copy_file(WriteProject("同步+单色(桌面)").xml, desktop);
    const std::string plain = (Dir() / "plain.qm").string();
    std::filesystem::copy_file(WriteProject("同步+双色").xml, plain);
    std::ofstream(Config(), std::ios::binary) << desktop;
    Start();
    EXPECT_EQ(qRound(ui::Form2->windowOpacity() * 255), 100);
    // An opened project of a plain mode makes it opaque, a desktop one
    // translucent again.
    dialogs->fileAnswers = {{plain}, {desktop}};
    dialogs->replies = {platform::Reply::Ok, platform::Reply::Ok};
    main().N3Click();
    EXPECT_EQ(qRound(ui::Form2->windowOpacity() * 255), 255);
    main().N3Click();
    EXPECT_EQ(qRound(ui::Form2->windowOpacity() * 255), 100);
}

// ---- the border margin of the fixed-style models ----

TEST_F(StartUpWiring, SelectingAWindowOfABorderedQmBProgramKeepsItsPlace) {
    Start();
    doc().Clear();
    core::Scrn screen = core::NewScreen();
    screen.Type = "QM-B";
    screen.w = 400;
    screen.h = 128;
    DocumentNode& screenNode = doc().AddScreen(std::move(screen));
    core::Prgrm program = core::NewProgram();
    program.bk = "单点顺";
    program.rim_h = 8;
    DocumentNode& programNode = doc().AddProgram(screenNode, std::move(program));
    auto window = core::NewWindow(WindowCommand::StaticText, *screenNode.Screen());
    window->x = 0;
    window->y = 0;
    window->w = 400;
    window->h = 128;
    DocumentNode& windowNode = doc().AddWindow(programNode, std::move(window));
    main().tree.ExpandAll(screenNode);
    main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&windowNode));
    ASSERT_EQ(doc().Selected(), &windowNode);
    const core::Neir& kept = *windowNode.Window();
    EXPECT_EQ(std::vector<int>({kept.x, kept.y, kept.w, kept.h}),
              std::vector<int>({0, 0, 400, 128}));
    // A look writes nothing: the margin is the reader's and the edits' to settle.
    EXPECT_EQ(programNode.Program()->rim_h, 8);
    EXPECT_EQ(main().windowPage.Edit2.text(), "0");
    EXPECT_EQ(main().windowPage.Edit4.text(), "400");
}

// ---- the effect boxes before any screen chose a list ----

TEST_F(StartUpWiring, EffectBoxesHoldTheirOwnListFromStartUp) {
    Start();
    for (const QComboBox* box : {&main().ComboBox18, &main().ComboBox4}) {
        SCOPED_TRACE(box->objectName().toStdString());
        ASSERT_EQ(box->count(), 52);
        EXPECT_EQ(box->itemText(0), "随机");
        EXPECT_EQ(box->itemText(1), "翻页");
        EXPECT_EQ(box->itemText(2), "闪烁3次");
        EXPECT_EQ(box->itemText(3), "闪烁5次");
        EXPECT_EQ(box->itemText(4), "左覆盖");
        EXPECT_EQ(box->itemText(51), "四周向中间(圆形)");
    }
}

// ---- refused values ----

TEST_F(StartUpWiring, RefusedValuesShowWhatTheRecordKept) {
    Start();
    testsupport::EnterSettingsCode(main().settingsPages->password);
    DocumentNode& screenNode = doc().Screen(0);
    doc().Edit(screenNode, core::fields::kSettings, [](DocumentNode& n) {
        n.Screen()->w = 320;
        n.Screen()->LD_SD = 1;  // 定时: the brightness boxes take input
        n.Screen()->LD_1_K = 7;
    });
    main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&screenNode));
    ASSERT_EQ(doc().Selected(), &screenNode);

    QLineEdit& width = main().screenPages.Edit12;
    PasteInto(width, "abc");
    ASSERT_EQ(dialogs->messages.size(), 1u) << "the width's message";
    EXPECT_EQ(width.text(), "320");
    EXPECT_EQ(screenNode.Screen()->w, 320);

    QComboBox& brightness = *main().settingsPages->brightness.Periods()[0];
    ASSERT_TRUE(brightness.isEnabled());
    PasteInto(*brightness.lineEdit(), "x9");
    ASSERT_EQ(dialogs->messages.size(), 2u) << "the brightness box's message";
    EXPECT_EQ(brightness.currentText(), "7");
    EXPECT_EQ(screenNode.Screen()->LD_1_K, 7);

    main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&screenNode));
    main().N11Click();
    DocumentNode& programNode = screenNode.Child(0);
    main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&programNode));
    main().AddWindowClick(WindowCommand::StaticText);
    DocumentNode& windowNode = programNode.Child(0);
    ASSERT_EQ(doc().Selected(), &windowNode);
    const core::Neir& placed = *windowNode.Window();
    main().windowPage.PlaceWindow({12, placed.y, placed.w, placed.h});
    QLineEdit& left = main().windowPage.Edit2;
    dialogs->messages.clear();
    PasteInto(left, "-5x");
    ASSERT_EQ(dialogs->messages.size(), 1u) << "the window X's message";
    EXPECT_EQ(left.text(), "12");
    EXPECT_EQ(windowNode.Window()->x, 12);
}

}  // namespace
