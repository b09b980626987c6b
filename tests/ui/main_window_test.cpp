// The main window driven through its real widgets: menu and language table,
// adding, deleting and moving nodes, the panel switch and the project file
// commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <fstream>
#include <string>
#include <vector>

#include "app_support.h"
#include "core/project_document.h"
#include "core/project_json.h"
#include "core/project_xml_file.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/main_menu.h"
#include "ui/tool_programs.h"

namespace {

// The pictures the renderers fill here: the program document's, as the
// entry points without a store use.
[[maybe_unused]] core::PictureStore& Pictures() {
    return core::ProgramDocument().Pictures();
}

using core::DocumentNode;

class MainWindowTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    MainWindowTest() {
        ui::StartUpOptions options;
        // Points the capture library lookup at a path that does not exist, so start-up never loads
        // a real library on the test machine.
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        // Drops whatever start-up put on the message log, so each test counts only the dialogs its
        // own actions raise.
        dialogs->messages.clear();
        // Shown so that the isHidden and isVisible checks in the tests reflect a live window and
        // not one that was never shown.
        main().show();
    }
    ~MainWindowTest() override {
        // Closing would ask for a name to save under: nothing is saved.
        forms_.reset();
    }

    ui::TForm1& main() { return forms_->Main(); }
    // The program-wide document, the same one Pictures() above reads, so tests see what the
    // window's commands changed.
    core::ProjectDocument& doc() { return core::ProgramDocument(); }

    // A click on the tree node at `path`.
    void Select(std::initializer_list<int> path) {
        // The path lists the row at each level, so {0, 0} is the first program of the first
        // screen.
        const QModelIndex item = testsupport::TreeIndex(main().tree.TreeView1, path);
        ASSERT_TRUE(item.isValid());
        // Making the row current is what drives the selection handlers; the later checks on
        // doc().Selected() and on the shown pages depend on it.
        main().tree.TreeView1.setCurrentIndex(item);
    }
    // One line per node: indentation by level, caption and image.
    std::string TreeText() { return testsupport::TreeText(*main().tree.TreeView1.model()); }

    // Owns every form; the destructor resets it so the windows are gone before the fixture base is
    // torn down.
    std::unique_ptr<ui::Forms> forms_;
};

TEST_F(MainWindowTest, MenuAndToolBarCarryTheirNamesCaptionsAndStates) {
    ui::MainMenu& menu = main().menu;
    std::vector<std::string> names;
    // Collected in Items() order, so the comparison checks the order of the items as well as their
    // names.
    for (QAction* item : menu.Items()) names.push_back(item->objectName().toStdString());
    const std::vector<std::string> expected = {
        "N1",  "N3",  "N4",   "N5",    "N6", "N10", "N24", "N25",    "N34", "N32", "N35",
        "N26", "N27", "N39",  "N36",   "N2", "N12", "N20", "N23",    "N7",  "N28", "N29",
        "N30", "N31", "MAC1", "UART1", "N8", "N37", "N38", "N16Mb1", "N33", "N9"};
    EXPECT_EQ(names, expected);
    EXPECT_FALSE(menu.N25->isEnabled());
    EXPECT_FALSE(menu.N37->isEnabled());
    EXPECT_TRUE(menu.N35->isEnabled()) << "group control is installed";
    EXPECT_TRUE(menu.ToolButton18->isEnabled()) << "连接 starts the unattended mode";
    EXPECT_TRUE(menu.N3->isEnabled());
    // The count is asserted before any button is read by name.
    ASSERT_EQ(menu.Buttons().size(), 13u);
    EXPECT_EQ(menu.ToolButton2->text(), "U盘");
    EXPECT_EQ(menu.ToolButton2->toolTip(), "脱机写入磁盘");
    EXPECT_EQ(main().findChild<QToolButton*>("ToolButton9")->toolTip(), "显示预览窗");

    bool ran = false;
    // Installing a command on N35 leaves it enabled, and InstallCommand returns true for both
    // names.
    ASSERT_TRUE(main().InstallCommand("N35", [&] { ran = true; }));
    ASSERT_TRUE(main().InstallCommand("ToolButton3", [&] { ran = true; }));
    EXPECT_TRUE(menu.N35->isEnabled());
    // Only ToolButton3 is clicked, so `ran` shows that the click reached the command installed on
    // that button.
    menu.ToolButton3->click();
    EXPECT_TRUE(ran);
}

TEST_F(MainWindowTest, LanguagesRelabelTheTableItemsOnly) {
    ui::MainMenu& menu = main().menu;
    // N30, N29 and N31 each switch the table items to one language; the top-level menu is compared
    // through its menuAction text.
    menu.N30->trigger();
    EXPECT_EQ(menu.N1->menuAction()->text(), "File");
    EXPECT_EQ(menu.N5->text(), "Save As....");
    EXPECT_EQ(menu.N9->text(), "Help");
    menu.N29->trigger();
    EXPECT_EQ(menu.N1->menuAction()->text(), "文件") << "no access key";
    EXPECT_EQ(menu.N5->text(), "另存为....");
    EXPECT_EQ(menu.N25->text(), "播放并发送");
    menu.N31->trigger();
    EXPECT_EQ(menu.N3->text(), "打開");
    EXPECT_EQ(menu.N35->text(), "集群同步");
    EXPECT_EQ(menu.MAC1->text(), "MAC写入");
    // ToolButton6 keeps its own caption under the third language, which shows the switch touches
    // only what the language table holds.
    EXPECT_EQ(menu.ToolButton6->text(), "打开");
    EXPECT_EQ(ui::LanguageTable().size(), 24u);
}

TEST_F(MainWindowTest, AboutTextEndsWithALineBreak) {
    main().menu.N9->trigger();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    // Only the final line break is checked, not the wording.
    EXPECT_TRUE(dialogs->messages[0].text.ends_with("\n"));
}

TEST_F(MainWindowTest, AddCommandsPlaceNodesByLevel) {
    // Start-up made one default screen, current and not selected.
    ASSERT_EQ(doc().ScreenCount(), 1u);
    EXPECT_EQ(doc().Selected(), nullptr);
    // The default screen gets a program, yet the screen itself, not the new program, ends up
    // selected and its page (XSP) shown.
    main().tree.N11->trigger();  // nothing selected: the first screen first
    EXPECT_EQ(doc().Selected(), &doc().Screen(0));
    EXPECT_FALSE(main().XSP.isHidden()) << "its page is shown";
    // With only a screen selected the window command adds nothing, as the tree text below
    // confirms.
    main().tree.N13->trigger();  // a screen selected: no window
    Select({0, 0});
    main().tree.N13->trigger();
    main().tree.N19->trigger();  // selects the new window
    main().tree.N11->trigger();  // a window selected: a program at the end of its screen
    main().tree.N22->trigger();  // a screen at the end, selected
    // Two spaces per level: two programs under the first screen, the first holding the picture
    // window from N13 and the clock from N19, then the screen added by N22.
    EXPECT_EQ(TreeText(), "显示屏\n  节目\n    图文\n    日期/时间\n  节目\n显示屏\n");
    EXPECT_EQ(doc().Selected(), &doc().Screen(1));
    EXPECT_FALSE(main().XSP.isHidden());

    const DocumentNode& picture = doc().Screen(0).Child(0).Child(0);
    // A new picture window takes the full 400×128 of the default screen, while the clock below
    // gets a fixed 64×32.
    EXPECT_EQ(picture.Window()->w, 400);
    EXPECT_EQ(picture.Window()->h, 128);
    EXPECT_EQ(picture.ImageIndex(), 15);
    // The drawn picture is read back from the program document's store; (200, 64) is the middle of
    // the 400×128 window.
    const QImage drawn = Pictures().Window(*picture.Window()).picture.Image();
    EXPECT_EQ(drawn.pixel(0, 0), qRgb(0, 0, 255)) << "a one-pixel blue outline";
    EXPECT_EQ(drawn.pixel(200, 64), qRgb(0, 0, 0)) << "black inside";
    const DocumentNode& clock = doc().Screen(0).Child(0).Child(1);
    EXPECT_EQ(clock.Window()->w, 64);
    EXPECT_EQ(clock.Window()->h, 32);
    // The preview label is parented to Form2 and carries the node id as its "node" property, which
    // maps the label back to its window.
    QLabel* image = main().Pictures()->PictureOf(picture.Id());
    ASSERT_NE(image, nullptr) << "the window's picture is on the preview";
    EXPECT_EQ(image->parentWidget(), ui::Form2);
    EXPECT_EQ(image->property("node").value<core::NodeId>(), picture.Id());
}

TEST_F(MainWindowTest, EveryWindowKindShowsItsPanel) {
    Select({0});
    main().tree.N11->trigger();
    Select({0, 0});
    struct Case {
        QAction* command;
        QWidget* panel;
        const char* title;  // of the item list, for the list kinds
    };
    ui::WindowKindPanels& kinds = main().kindPanels;
    // All nine commands add to the one program selected before the loop, in this order, so
    // Child(8) below is the window N40 made; the list kinds share Panel4 and differ only in the
    // StaticText1 title.
    const Case cases[] = {
        {main().tree.N13, &kinds.Panel4, "文件列表"}, {main().tree.N14, &kinds.Panel4, "文本列表"},
        {main().tree.N15, &kinds.Panel5, nullptr},    {main().tree.N16, &kinds.Panel6, nullptr},
        {main().tree.N21, &kinds.Panel4, "动画列表"}, {main().tree.N17, &kinds.Panel4, "表格列表"},
        {main().tree.N18, &kinds.Panel11, nullptr},   {main().tree.N19, &kinds.Panel8, nullptr},
        {main().tree.N40, &kinds.Panel5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command->text().toStdString());
        c.command->trigger();
        // Each new window shows the window panel (Panel2) and hides the program page (Panel3) and
        // the screen page (XSP).
        EXPECT_FALSE(main().Panel2.isHidden());
        EXPECT_TRUE(main().Panel3.isHidden());
        EXPECT_TRUE(main().XSP.isHidden());
        for (QWidget* panel :
             {&kinds.Panel4, &kinds.Panel5, &kinds.Panel6, &kinds.Panel8, &kinds.Panel11})
            EXPECT_EQ(panel->isHidden(), panel != c.panel) << panel->objectName().toStdString();
        if (c.title != nullptr) EXPECT_EQ(kinds.StaticText1.text(), c.title);
    }
    // The last case is N40, which is not an animation, so the button stays hidden after the loop.
    EXPECT_EQ(kinds.SpeedButton34.isHidden(), true) << "only for animations";
    const core::Neir& dynamic = *doc().Screen(0).Child(0).Child(8).Window();
    // The N40 window holds DHWenb content whose stream starts as the dynamic-data text.
    EXPECT_EQ(dynamic.Content<core::DHWenb>()->stream, core::kDynamicDataText);

    // The item list follows the document.
    Select({0, 0, 0});
    DocumentNode& pictures = doc().Screen(0).Child(0).Child(0);
    // Items go in through the document, not the UI, so the list must follow document changes;
    // captions keep only the file name, whether the path uses '/' or '\\'.
    doc().AddItem(pictures, core::NewTuw("/图片/a.bmp"));
    doc().AddItem(pictures, core::NewTuw("C:\\tuw\\b.jpg"));
    ASSERT_EQ(kinds.TreeView2.topLevelItemCount(), 2);
    EXPECT_EQ(kinds.TreeView2.topLevelItem(0)->text(0), "a.bmp");
    EXPECT_EQ(kinds.TreeView2.topLevelItem(1)->text(0), "b.jpg");
    // Deleting the selected window directly in the document also empties the item list.
    doc().Delete(pictures);
    EXPECT_EQ(kinds.TreeView2.topLevelItemCount(), 0) << "no item of a removed window";

    // Going back to the program swaps the panels: Panel3 shown, Panel2 hidden.
    Select({0, 0});
    EXPECT_FALSE(main().Panel3.isHidden());
    EXPECT_TRUE(main().Panel2.isHidden());
}

TEST_F(MainWindowTest, TheHubFillsThePageOfTheSelectedLevel) {
    Select({0});
    ASSERT_FALSE(main().XSP.isHidden());
    ui::ScreenPages& screen = main().screenPages;
    EXPECT_EQ(screen.Edit8.text(), "显示屏");
    // A fresh screen shows its defaults: model QM-A, size 400×128, and six tabs on the screen
    // notebook.
    EXPECT_EQ(screen.ComboBox56.currentText(), "QM-A");
    EXPECT_EQ(screen.Edit12.text(), "400");
    EXPECT_EQ(screen.Edit13.text(), "128");
    EXPECT_EQ(screen.ComboBox53.currentText(), "脱机+单色");
    EXPECT_EQ(screen.ComboBox9.currentText(), "G+R");
    EXPECT_EQ(screen.TabbedNotebook2.count(), 6);

    main().tree.N11->trigger();
    Select({0, 0});
    ui::ProgramPage& program = main().programPage;
    EXPECT_EQ(program.Edit6.text(), "节目");
    EXPECT_TRUE(program.CheckBox2.isChecked());
    EXPECT_FALSE(program.Edit7.isEnabled()) << "the play time waits for the program";
    EXPECT_EQ(program.Edit7.text(), "60");
    // Under a QM-A screen the program page offers ComboBox85 and disables Button18; the block
    // below swaps both for a QM-D screen.
    EXPECT_FALSE(program.ComboBox85.isHidden()) << "a QM-A takes the fixed border list";
    EXPECT_TRUE(program.ComboBox96.isHidden());
    EXPECT_FALSE(program.Button18.isEnabled());
    EXPECT_EQ(program.ComboBox86.currentText(), "10");

    // A screen of another model: the free border box, and the editor allowed.
    doc().Edit(doc().Screen(0), core::fields::kSettings,
               [](DocumentNode& n) { n.Screen()->Type = "QM-D"; });
    // Selecting the screen and then the program again runs the hub for the program page once the
    // model has changed.
    Select({0});
    Select({0, 0});
    EXPECT_TRUE(program.ComboBox85.isHidden());
    EXPECT_FALSE(program.ComboBox96.isHidden());
    EXPECT_TRUE(program.Button18.isEnabled());

    // With a program selected, N13 adds a picture window, and its page shows the name, origin 0
    // and the screen's 400×128.
    main().tree.N13->trigger();
    ui::WindowPage& window = main().windowPage;
    EXPECT_EQ(window.Edit1.text(), "图文");
    EXPECT_EQ(window.Edit2.text(), "0");
    EXPECT_EQ(window.Edit4.text(), "400");
    EXPECT_EQ(window.Edit5.text(), "128");
    EXPECT_EQ(window.ComboBox1.currentText(), "单线");
    EXPECT_EQ(window.ComboBox2.currentText(), "蓝");
    // Adding a window leaves the current screen where it was.
    EXPECT_EQ(doc().CurrentScreenNode(), &doc().Screen(0));
}

TEST_F(MainWindowTest, DeleteAsksAndCancelKeepsEverything) {
    Select({0});
    main().tree.N11->trigger();
    Select({0, 0});
    main().tree.N13->trigger();
    const DocumentNode& window = doc().Screen(0).Child(0).Child(0);
    const core::NodeId id = window.Id();

    // Each reply answers the next message box in turn; Cancel here must leave the window in the
    // document.
    dialogs->replies = {platform::Reply::Cancel};
    main().tree.SpeedButton8.click();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, "确定要删除吗？");
    EXPECT_EQ(dialogs->messages[0].caption, "确认");
    EXPECT_EQ(dialogs->messages[0].buttons, platform::Buttons::OkCancel);
    // The window is looked up by id, since `window` may no longer be valid once a delete succeeds.
    EXPECT_NE(doc().Find(id), nullptr);

    dialogs->replies = {platform::Reply::Ok};
    main().tree.SpeedButton8.click();
    EXPECT_EQ(doc().Find(id), nullptr);
    EXPECT_EQ(main().Pictures()->PictureOf(id), nullptr) << "its picture went too";
    // After a delete the parent program becomes the selection, and the hub shows its page.
    EXPECT_EQ(doc().Selected(), &doc().Screen(0).Child(0)) << "the parent";
    EXPECT_FALSE(main().Panel3.isHidden()) << "the hub ran for the new selection";

    Select({0});
    dialogs->replies = {platform::Reply::Ok};
    // Deleting the only screen leaves the document empty, with neither a selected node nor a
    // current screen.
    main().tree.SpeedButton8.click();
    EXPECT_TRUE(doc().Empty());
    EXPECT_EQ(doc().Selected(), nullptr);
    EXPECT_EQ(doc().CurrentScreenNode(), nullptr);
}

TEST_F(MainWindowTest, MovesCrossParentsByDisplayOrder) {
    Select({0});
    main().tree.N11->trigger();
    main().tree.N11->trigger();
    // Edits through doc().Edit with kName, so the tree captions pick up the new names.
    const auto rename = [&](DocumentNode& node, const char* name) {
        doc().Edit(node, core::fields::kName, [name](DocumentNode& n) {
            if (n.Program() != nullptr) n.Program()->Name = name;
            if (n.Window() != nullptr) n.Window()->Name = name;
        });
    };
    rename(doc().Screen(0).Child(0), "A");
    rename(doc().Screen(0).Child(1), "B");
    Select({0, 0});
    main().tree.N13->trigger();
    main().tree.N13->trigger();
    Select({0, 1});
    main().tree.N13->trigger();
    rename(doc().Screen(0).Child(0).Child(0), "W1");
    rename(doc().Screen(0).Child(0).Child(1), "W2");
    rename(doc().Screen(0).Child(1).Child(0), "W3");
    ASSERT_EQ(TreeText(), "显示屏\n  A\n    W1\n    W2\n  B\n    W3\n");

    Select({0, 0, 0});
    // Moving down goes first within the parent: W1 passes W2 inside A.
    main().tree.SpeedButton9.click();
    EXPECT_EQ(TreeText(), "显示屏\n  A\n    W2\n    W1\n  B\n    W3\n");
    main().tree.SpeedButton9.click();
    // At the end of A, W1 crosses into B and lands after W3, which follows display order, not just
    // its own parent.
    EXPECT_EQ(TreeText(), "显示屏\n  A\n    W2\n  B\n    W3\n    W1\n");
    main().tree.SpeedButton9.click();  // the last window of the last program
    // W1 is already last in the last program, so the move changes nothing.
    EXPECT_EQ(TreeText(), "显示屏\n  A\n    W2\n  B\n    W3\n    W1\n");
    EXPECT_EQ(doc().Selected()->Caption(), "W1") << "the moved node stays selected";
    EXPECT_EQ(main().tree.TreeView1.currentIndex().data().toString(), "W1");
    Select({0, 1, 0});
    // W3, first in B, moves before W2, the window above it in display order, so it ends up in A; B
    // keeps only W1.
    main().tree.SpeedButton10.click();  // before the window above it, in A
    EXPECT_EQ(TreeText(), "显示屏\n  A\n    W3\n    W2\n  B\n    W1\n");
}

TEST_F(MainWindowTest, OpenSaveAndSaveAsThroughTheMenu) {
    Select({0});
    main().tree.N11->trigger();
    Select({0, 0});
    main().tree.N16->trigger();
    // The answers stand in for the file dialog: N4 saves under this XML name, which becomes the
    // project's name.
    const std::string xml = (Dir() / "p.qm").string();
    dialogs->fileAnswers = {{xml}};
    main().menu.N4->trigger();
    EXPECT_EQ(core::ProjectFileName(), xml);
    // A snapshot of the saved tree, against which the failed open and the later reopen are
    // compared.
    const QJsonArray saved = core::ProjectToJson(doc().Tree());

    // Save as writes the binary form and names nothing.
    const std::string binary = (Dir() / "b").string();
    dialogs->fileAnswers = {{binary}};
    main().menu.N5->trigger();
    // Save as appends ".qm" to "b" and leaves the project's name on the XML file.
    EXPECT_TRUE(std::filesystem::exists(binary + ".qm"));
    EXPECT_EQ(core::ProjectFileName(), xml);

    // A broken file: its message, and nothing changes, nothing is asked.
    const std::string broken = (Dir() / "broken.qm").string();
    // The content stops in the middle of its elements and never closes them, so the load fails.
    std::ofstream(broken, std::ios::binary) << "<Halvorin数据文件><显示屏";
    dialogs->messages.clear();
    dialogs->fileAnswers = {{broken}};
    main().menu.N3->trigger();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    // A single Ok message, the error itself: no save question comes first, since nothing changed
    // after the save.
    EXPECT_EQ(dialogs->messages[0].buttons, platform::Buttons::Ok);
    EXPECT_EQ(core::ProjectToJson(doc().Tree()), saved);

    // Cancel at the question keeps the changed document.
    doc().AddScreen(core::NewScreen());
    const QJsonArray changed = core::ProjectToJson(doc().Tree());
    dialogs->messages.clear();
    // The document changed since the save, so opening first asks with Save, Discard and Cancel;
    // Cancel stops the open.
    dialogs->fileAnswers = {{binary + ".qm"}};
    dialogs->replies = {platform::Reply::Cancel};
    main().menu.N3->trigger();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].buttons, platform::Buttons::SaveDiscardCancel);
    EXPECT_EQ(core::ProjectToJson(doc().Tree()), changed);

    // The binary file replaces the document, once asked and 不保存 chosen;
    // the next save asks a name.
    dialogs->messages.clear();
    dialogs->fileAnswers = {{binary + ".qm"}};
    dialogs->replies = {platform::Reply::No};
    // Called directly; No discards the change and loads the binary file, which holds one screen
    // and leaves the project unnamed.
    main().N3Click();
    EXPECT_EQ(dialogs->messages.size(), 1u) << "asked once";
    EXPECT_EQ(doc().ScreenCount(), 1u);
    EXPECT_EQ(core::ProjectFileName(), "");

    // The XML file reopens over the unchanged project, unasked, and becomes
    // the project's name.
    dialogs->messages.clear();
    dialogs->fileAnswers = {{xml}};
    // The document is unchanged since the load, so no question is asked; the XML file brings back
    // the one program with its static-text window.
    main().menu.ToolButton6->click();
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].text;
    EXPECT_EQ(core::ProjectFileName(), xml);
    EXPECT_EQ(core::ProjectToJson(doc().Tree()).size(), saved.size());
    EXPECT_EQ(TreeText(), "显示屏\n  节目\n    静止文本\n");
}

TEST_F(MainWindowTest, QuitClosesAsTheCloseBoxDoes) {
    const std::string xml = (Dir() / "q.qm").string();
    // The added screen makes the document changed, so the close asks; Yes saves, and the file
    // answer supplies the name.
    doc().AddScreen(core::NewScreen());  // a change, which the close saves
    dialogs->replies = {platform::Reply::Yes};
    dialogs->fileAnswers = {{xml}};
    main().menu.N6->trigger();
    EXPECT_TRUE(std::filesystem::exists(xml)) << "the close saved";
    // The window is hidden once the close has finished.
    EXPECT_FALSE(main().isVisible());
}

TEST(ToolPrograms, TheSettingsFileNamesTheProgramAndItsArguments) {
    // No main window here: the fixture alone supplies the settings directory and the dialog log.
    testsupport::StartUpFixture fixture;
    std::ofstream(fixture.Dir() / "vorlenta.ini")
        << "[tools]\nnotepad=\"/opt/my editor/ed\" --new-window \"a b\"\n";
    EXPECT_EQ(ui::ToolCommand("notepad"),
              (QStringList{"/opt/my editor/ed", "--new-window", "a b"}));
    const QStringList calculator = ui::ToolCommand("calculator");
    // Whether a calculator is found depends on the host; when one is, its program comes from the
    // fallback list.
    if (!calculator.isEmpty())
        EXPECT_TRUE(ui::FallbackPrograms("calculator").contains(calculator[0]));
    // Rewrites the settings file, which replaces the earlier tool entry.
    std::ofstream(fixture.Dir() / "vorlenta.ini") << "[tools]\npaint=/nonexistent/paint\n";
    ui::StartTool("paint");
    ASSERT_EQ(fixture.dialogs->messages.size(), 1u);
    // Starting a program that does not exist yields one message that names the tool.
    EXPECT_NE(fixture.dialogs->messages[0].text.find("paint"), std::string::npos);
}

}  // namespace
