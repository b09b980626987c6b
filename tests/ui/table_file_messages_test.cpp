// A table item whose document cannot be read: a file far too large, a FIFO,
// a truncated document. Each action of the user that reads the document
// (打开 of the project, selecting its window, selecting the item, 编辑) says
// once which file could not be opened and why.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../support/process_wait.h"
#include "app_support.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "core/screen_records.h"
#include "render/table_document.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/item_list_panel.h"
#include "ui/main_window_access.h"
#include "ui/startup.h"

namespace {

namespace fs = std::filesystem;

// One parameter of the suite: a name that labels the test instance and the table file, the reason
// expected after the colon in the message, and a function that creates the unreadable file at the
// given path.
struct UnreadableTable {
    const char* name;
    const char* reason;
    void (*make)(const std::string& path);
};

// Each case breaks the table file in a different way, so the same actions are checked against
// three distinct reasons.
const UnreadableTable kCases[] = {
    {"huge", "文件太大",
     [](const std::string& path) {
         { std::ofstream(path, std::ios::binary) << "DAZI"; }
         fs::resize_file(path, uint64_t{1} << 30);  // sparse: no disk
     }},
    {"fifo", "不是普通文件",
     [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    {"truncated", "文件格式不正确",
     [](const std::string& path) {
         // The truncated case starts from a table actually saved by the renderer, then cuts it to
         // half its size, so the file begins as a real table and ends early.
         tabledoc::Grid grid = render::NewTableGrid({});
         ASSERT_EQ(grid.GridSaveFile(path, ""), 1);
         fs::resize_file(path, fs::file_size(path) / 2);
     }},
};

class TableFileMessages : public ::testing::TestWithParam<UnreadableTable>,
                          public testsupport::StartUpFixture {
  protected:
    ~TableFileMessages() override { forms_.reset(); }

    // A project of one table window whose one item names the unreadable file.
    std::string WriteProject() {
        // The file is named after the case, for example "fifo.biaog" in the test directory. table_
        // is set here because ExpectOneMessage builds its expected text from it.
        table_ = (Dir() / (std::string(GetParam().name) + ".biaog")).string();
        GetParam().make(table_);
        core::ProjectDocument project;
        // The screen and the window are both 64 by 32, so the window fills the screen.
        core::Scrn screen = core::NewScreen();
        screen.w = 64;
        screen.h = 32;
        core::DocumentNode& screenNode = project.AddScreen(std::move(screen));
        core::DocumentNode& program = project.AddProgram(screenNode, core::NewProgram());
        auto window = core::NewWindow(core::WindowCommand::Table, *screenNode.Screen());
        window->w = 64;
        window->h = 32;
        window->Items<core::Biaog>()->Append(core::NewBiaog(table_));
        project.AddWindow(program, std::move(window));
        const std::string file = (Dir() / "表格.qm").string();
        // EXPECT rather than ASSERT, so the path is still returned and the test goes on to report
        // the later failures.
        EXPECT_TRUE(core::WriteProjectXmlFile(project.Tree(), file).ok());
        return file;
    }

    // The one message the action showed: the file's name and the reason
    // (questions, such as whether to drop the project shown, aside).
    void ExpectOneMessage(const char* action) {
        SCOPED_TRACE(action);
        // For example, for the fifo case: 无法打开文件“<path>”：不是普通文件.
        const std::string expected = "无法打开文件“" + table_ + "”：" + GetParam().reason;
        std::vector<std::string> shown;
        // Only messages whose sole button is Ok are counted. Comparing with a one-element vector
        // fails if the message is missing or repeated.
        for (const platform::Message& m : dialogs->messages)
            if (m.buttons == platform::Buttons::Ok) shown.push_back(m.text);
        EXPECT_EQ(shown, std::vector<std::string>{expected});
        // Cleared so the next action's check sees only the messages that action produced.
        dialogs->messages.clear();
    }

    ui::TForm1& Main() { return forms_->Main(); }
    void Select(std::initializer_list<int> path) {
        // The path is a list of child indices from the tree's root. {0, 0, 0} is the first window
        // under the first program of the first screen.
        const QModelIndex item = testsupport::TreeIndex(Main().tree.TreeView1, path);
        ASSERT_TRUE(item.isValid());
        Main().tree.TreeView1.setCurrentIndex(item);
    }
    void ClickRow(int row) {
        QTreeWidget& list = Main().kindPanels.TreeView2;
        QTreeWidgetItem* item = list.topLevelItem(row);
        ASSERT_NE(item, nullptr);
        // A real click at the row's centre goes through the list's own mouse handling, as a user's
        // click would.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
    }

    std::string table_;
    std::unique_ptr<ui::Forms> forms_;
};

TEST_P(TableFileMessages, EachActionSaysOnceWhichFileAndWhy) {
    const std::string project = WriteProject();
    ui::InitProgramState();
    ui::StartUpOptions options;
    options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
    forms_ = std::make_unique<ui::Forms>(options);
    Main().show();
    dialogs->messages.clear();
    // The queued answer is the project path for the open dialog that N3Click shows. The Ok reply
    // answers any question the open asks.
    dialogs->fileAnswers = {{project}};
    dialogs->replies = {platform::Reply::Ok};
    Main().N3Click();
    ExpectOneMessage("打开");

    // The parent is selected first and its messages are cleared, so the window selection that
    // follows is a change of current index whose messages alone are counted.
    Select({0, 0});
    dialogs->messages.clear();
    Select({0, 0, 0});
    ExpectOneMessage("selecting the window");
    ClickRow(0);
    ExpectOneMessage("selecting the item");
    Main().itemList->SpeedButton27->click();
    ExpectOneMessage("编辑");
}

#ifdef VORLENTA_PROBE
TEST_P(TableFileMessages, ProbeRenderSaysWhichFileAndWhy) {
    const std::string project = WriteProject();
    QProcess probe;
    // The probe renders the project to out.png, using the test directory as its work directory.
    probe.start(VORLENTA_PROBE, {"render", QString::fromStdString(project), "0", "0", "0",
                                 QString::fromStdString((Dir() / "out.png").string()), "--work",
                                 QString::fromStdString(Dir().string())});
    ASSERT_TRUE(testsupport::WaitForEnd(probe, "probe render"));
    EXPECT_NE(probe.exitCode(), 0);
    const std::string said =
        (probe.readAllStandardOutput() + probe.readAllStandardError()).toStdString();
    const std::string expected = "无法打开文件“" + table_ + "”：" + GetParam().reason;
    EXPECT_NE(said.find(expected), std::string::npos) << said;
}
#endif

// Instances are named by the case, for example the fifo instance ends in "/fifo".
INSTANTIATE_TEST_SUITE_P(Files, TableFileMessages, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
