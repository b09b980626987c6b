// The close and 打开 leave a project the usual way: one unchanged since it
// was started, loaded or saved goes without a question and without a write;
// a changed one with a file is saved; a changed one without a file asks
// 保存 / 不保存 / 取消, and every answer has a way on. An end nobody may be
// asked at keeps the changes for the next start. The title names the file
// 保存 writes and marks what it does not hold yet; 另存为 says it wrote a copy.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QStringEncoder>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/event_loop_wait.h"
#include "app_support.h"
#include "core/new_window.h"
#include "core/project_binary_writer.h"
#include "core/project_document.h"
#include "core/project_open.h"
#include "core/project_xml_file.h"
#include "core/project_xml_writer.h"
#include "core/table_file_name.h"
#include "platform/end_signals.h"
#include "render/table_text.h"
#include "tabledoc/grid.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/main_menu.h"
#include "ui/table_grid_view.h"
#include "ui/tform4.h"

namespace {

namespace fs = std::filesystem;
using platform::Reply;

constexpr char kCloseQuestion[] = "项目尚未保存，退出前要保存吗？";

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& path, const QByteArray& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
}

// The captions of every node, level by level: what the user made, whatever
// file names a save gave the records.
std::string Captions(const core::DocumentTree& tree) {
    std::string text;
    for (const auto level :
         {core::NodeLevel::Screen, core::NodeLevel::Program, core::NodeLevel::Window}) {
        for (const core::DocumentNode* node : tree.NodesOfLevel(level))
            text += node->Caption() + ";";
        text += "\n";
    }
    return text;
}

class CloseQuestionTest : public ::testing::Test, public testsupport::StartUpFixture {
  public:
    ~CloseQuestionTest() override { forms_.reset(); }

    // The program started as a user starts it; what start-up said is put
    // aside.
    void Start() {
        forms_.reset();
        ResetProgramDocument();
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        options.endSignals = endSignals_.get();
        forms_ = std::make_unique<ui::Forms>(options);
        startUpMessages_ = dialogs->Texts();
        dialogs->messages.clear();
        main().show();
        QCoreApplication::processEvents();
    }

    // The user's edit: a program with a static text.
    void Edit() {
        main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&doc().Screen(0)));
        main().N11Click();
        main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&doc().Screen(0).Child(0)));
        main().AddWindowClick(core::WindowCommand::StaticText);
    }

    void Answer(std::vector<Reply> replies, std::vector<std::vector<std::string>> files) {
        dialogs->messages.clear();
        dialogs->fileRequests.clear();
        dialogs->replies = std::move(replies);
        dialogs->fileAnswers = std::move(files);
    }

    std::vector<fs::path> ProjectFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(Dir()))
            if (entry.path().extension() == ".qm") found.push_back(entry.path());
        return found;
    }

    // A one-screen XML project in UTF-16 with its declaration, as another
    // program may have written it.
    fs::path Utf16Project() const {
        core::DocumentTree tree;
        tree.AddScreen(core::NewScreen());
        const auto xml = core::WriteProjectXml(tree);
        EXPECT_TRUE(xml.ok());
        QString text = QString::fromUtf8(xml.value());
        if (text.startsWith(QStringLiteral("<?xml")))
            text = text.mid(text.indexOf(QStringLiteral("?>")) + 2);
        QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        const fs::path path = Dir() / "utf16.qm";
        WriteFile(path,
                  encoder.encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n") +
                                 text));
        return path;
    }

    fs::path BinaryProject() const {
        core::DocumentTree tree;
        tree.AddScreen(core::NewScreen());
        const fs::path path = Dir() / "binary.qm";
        EXPECT_TRUE(core::SaveBinaryProject(path, tree).ok);
        return path;
    }

    ui::TForm1& main() { return forms_->Main(); }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }
    std::string Project() const { return (Dir() / "工程.qm").string(); }

    // A picture window's project in the binary form, holding its picture.
    fs::path BinaryProjectWithAPicture() const {
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        const fs::path picture = Dir() / "red.bmp";
        EXPECT_TRUE(red.save(QString::fromStdString(picture.string()), "BMP"));
        core::DocumentTree tree;
        core::DocumentNode& screen = tree.AddScreen(core::NewScreen());
        core::DocumentNode& program = tree.AddProgram(screen, core::NewProgram());
        auto window = core::NewWindow(core::WindowCommand::PictureText, *screen.Screen());
        window->Items<core::Tuw>()->Append(core::NewTuw(picture.string()));
        tree.AddWindow(program, std::move(window));
        const fs::path path = Dir() / "pictures.qm";
        EXPECT_TRUE(core::SaveBinaryProject(path, tree).ok);
        return path;
    }

    // The signals the program's start takes, when a test gives them; they
    // outlive the windows.
    std::unique_ptr<platform::EndSignals> endSignals_;
    std::unique_ptr<ui::Forms> forms_;
    std::vector<std::string> startUpMessages_;
};

TEST_F(CloseQuestionTest, AnUnchangedProjectEndsAtOnceAndItsFileStaysByteForByte) {
    struct Case {
        const char* what;
        std::function<fs::path(CloseQuestionTest&)> prepare;  // the file that must stay
        std::function<void(CloseQuestionTest&, const fs::path&)> open;
    };
    const auto none = [](CloseQuestionTest&, const fs::path&) {};
    const auto named = [](CloseQuestionTest& t, fs::path file) {
        std::ofstream(t.Config(), std::ios::binary) << file.string();
        return file;
    };
    const auto openIt = [](CloseQuestionTest& t, const fs::path& file) {
        t.Answer({}, {{file.string()}});
        t.main().N3Click();
        ASSERT_TRUE(t.dialogs->messages.empty()) << t.dialogs->messages[0].text;
    };
    const Case cases[] = {
        {"a first start", [](CloseQuestionTest&) { return fs::path(); }, none},
        {"a UTF-16 project loaded at start",
         [&](CloseQuestionTest& t) { return named(t, t.Utf16Project()); }, none},
        {"a UTF-16 project opened", [](CloseQuestionTest& t) { return t.Utf16Project(); }, openIt},
        {"a binary project opened", [](CloseQuestionTest& t) { return t.BinaryProject(); }, openIt},
        {"a load that failed",
         [&](CloseQuestionTest& t) {
             const fs::path broken = t.Dir() / "broken.qm";
             std::ofstream(broken, std::ios::binary) << "<Halvorin数据文件><显示屏";
             return named(t, broken);
         },
         none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::path& file : ProjectFiles()) fs::remove(file);
        fs::remove(Config());
        const fs::path file = c.prepare(*this);
        const std::string before = file.empty() ? "" : Bytes(file);
        Start();
        c.open(*this, file);
        EXPECT_EQ(main().windowTitle().toStdString(),
                  core::ProjectFileName().empty()
                      ? "RUZidaz"
                      : fs::path(core::ProjectFileName()).filename().string() + " - RUZidaz");
        const auto filesBefore = ProjectFiles();
        const std::string configBefore = Bytes(Config());

        Answer({}, {});
        EXPECT_TRUE(main().close());
        EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].text;
        EXPECT_TRUE(dialogs->fileRequests.empty());
        EXPECT_FALSE(main().isVisible());
        EXPECT_EQ(ProjectFiles(), filesBefore) << "nothing written";
        EXPECT_EQ(Bytes(Config()), configBefore);
        if (!file.empty()) {
            EXPECT_EQ(Bytes(file), before);
        }
    }
}

TEST_F(CloseQuestionTest, TheNextStartOpensTheProjectOpenedLastThoughNothingWasWritten) {
    const fs::path opened = Utf16Project();
    const std::string bytes = Bytes(opened);
    Start();
    ASSERT_EQ(core::ReadLastProject(Config()), "") << "a first start names no project";
    Answer({}, {{opened.string()}});
    main().N3Click();
    ASSERT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].text;
    EXPECT_EQ(core::ReadLastProject(Config()), opened.string()) << "named once it is open";

    // Named at the close too, whatever named another file meanwhile.
    std::ofstream(Config(), std::ios::binary) << (Dir() / "other.qm").string();
    Answer({}, {});
    EXPECT_TRUE(main().close());
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].text;
    EXPECT_EQ(Bytes(opened), bytes) << "the unchanged project is not written";
    EXPECT_EQ(core::ReadLastProject(Config()), opened.string());

    Start();
    EXPECT_EQ(core::ProjectFileName(), opened.string()) << "the next start opens it";
}

// A binary project 打开 opened is what the next start opens; neither start
// makes it a working file, so no 保存 writes XML over it unasked.
TEST_F(CloseQuestionTest, TheNextStartOpensABinaryProjectOpenedWithoutMakingItTheWorkingFile) {
    const std::string earlier = Utf16Project().string();
    const fs::path binary = BinaryProjectWithAPicture();
    const std::string bytes = Bytes(binary);
    std::ofstream(Config(), std::ios::binary) << earlier;
    Start();
    ASSERT_EQ(core::ProjectFileName(), earlier);
    Answer({}, {{binary.string()}});
    main().N3Click();
    ASSERT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].text;
    EXPECT_EQ(core::ReadLastProject(Config()), binary.string()) << "named once it is open";
    EXPECT_EQ(core::ProjectFileName(), "");
    const std::string opened = Captions(doc().Tree());
    Answer({}, {});
    EXPECT_TRUE(main().close());
    EXPECT_EQ(core::ReadLastProject(Config()), binary.string());

    Start();
    EXPECT_EQ(Captions(doc().Tree()), opened) << "the next start opens it";
    EXPECT_EQ(core::ProjectFileName(), "") << "still no working file";
    EXPECT_EQ(main().windowTitle(), "RUZidaz");
    Edit();
    Answer({Reply::Yes}, {{}});  // 保存, then the name asked is cancelled
    EXPECT_FALSE(main().close());
    ASSERT_EQ(dialogs->fileRequests.size(), 1u) << "保存 asks a name";
    EXPECT_EQ(Bytes(binary), bytes);
}

// An 打开 whose project cannot be put in place (its picture cannot be
// written out) leaves the project as it was, its changes still unsaved, and
// the next start as it was.
TEST_F(CloseQuestionTest, AnOpenThatFailsLeavesTheProjectWithItsChanges) {
    const fs::path binary = BinaryProjectWithAPicture();
    Start();
    Edit();
    const std::string edited = Captions(doc().Tree());
    const std::string config = Bytes(Config());
    fs::remove_all(Dir() / "tuw");
    std::ofstream(Dir() / "tuw") << "a file where the pictures' folder goes";
    Answer({Reply::No}, {{binary.string()}});  // 不保存 what the open replaces
    main().N3Click();
    ASSERT_EQ(dialogs->messages.size(), 2u);
    EXPECT_NE(dialogs->messages[1].text.find("tuw"), std::string::npos)
        << dialogs->messages[1].text;
    EXPECT_EQ(Captions(doc().Tree()), edited);
    EXPECT_TRUE(doc().Modified()) << "the changes are still the user's to keep";
    EXPECT_EQ(main().windowTitle(), "未命名 * - RUZidaz");
    EXPECT_EQ(Bytes(Config()), config);

    Answer({Reply::Cancel}, {});
    EXPECT_FALSE(main().close()) << "the close still asks";
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, kCloseQuestion);
}

TEST_F(CloseQuestionTest, AChangedProjectWithoutAFileAsksAndEveryAnswerHasAWayOn) {
    struct Case {
        const char* what;
        std::vector<Reply> replies;
        std::vector<std::vector<std::string>> fileAnswers;
        size_t fileRequests;
        bool ends;
        bool saved;
    };
    const Case cases[] = {
        {"不保存", {Reply::No}, {}, 0, true, false},
        {"取消", {Reply::Cancel}, {}, 0, false, false},
        {"保存, then 取消 of the name", {Reply::Yes}, {}, 1, false, false},
        {"保存 under a name", {Reply::Yes}, {{Project()}}, 1, true, true},
    };
    const std::pair<const char*, std::function<bool(ui::TForm1&)>> closes[] = {
        {"the close box", [](ui::TForm1& main) { return main.close(); }},
        {"退出",
         [](ui::TForm1& main) {
             main.menu.N6->trigger();
             return !main.isVisible();
         }},
    };
    for (const auto& [closeName, close] : closes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(closeName) + ": " + c.what);
            fs::remove(Project());
            fs::remove(Config());
            Start();
            Edit();
            const std::string project = Captions(doc().Tree());
            Answer(c.replies, c.fileAnswers);
            EXPECT_EQ(close(main()), c.ends);
            ASSERT_FALSE(dialogs->messages.empty());
            EXPECT_EQ(
                dialogs->messages[0],
                (platform::Message{kCloseQuestion, "", platform::Buttons::SaveDiscardCancel}));
            EXPECT_EQ(dialogs->messages.size(), 1u) << dialogs->messages.back().text;
            EXPECT_EQ(dialogs->fileRequests.size(), c.fileRequests);
            EXPECT_EQ(main().isVisible(), !c.ends);
            EXPECT_EQ(fs::exists(Project()), c.saved);
            EXPECT_EQ(Captions(doc().Tree()), project);
            if (c.ends) continue;
            // The program stays, and a later close asks again.
            Answer({Reply::No}, {});
            EXPECT_TRUE(close(main()));
            EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{kCloseQuestion});
        }
    }
}

TEST_F(CloseQuestionTest, AChangedProjectWithAFileIsSavedAtCloseWithoutAQuestion) {
    Start();
    Answer({}, {{Project()}});
    main().N4Click();
    ASSERT_EQ(core::ProjectFileName(), Project());
    Edit();
    const std::string project = Captions(doc().Tree());
    Answer({}, {});
    EXPECT_TRUE(main().close());
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].text;
    core::ProjectDocument reopened;
    ASSERT_TRUE(core::OpenProjectFile(reopened, Project(), core::OpenMode::Replace).ok());
    EXPECT_EQ(Captions(reopened.Tree()), project);
}

TEST_F(CloseQuestionTest, OpeningOverAChangedProjectAsksToSaveWhatItReplaces) {
    const fs::path other = BinaryProject();
    struct Case {
        const char* what;
        std::vector<Reply> replies;
        std::vector<std::vector<std::string>> fileAnswers;  // after the file to open
        bool replaced;
        bool saved;
    };
    const Case cases[] = {
        {"取消", {Reply::Cancel}, {}, false, false},
        {"不保存", {Reply::No}, {}, true, false},
        {"保存, then 取消 of the name", {Reply::Yes}, {}, false, false},
        {"保存 under a name", {Reply::Yes}, {{Project()}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Project());
        fs::remove(Config());
        Start();
        Edit();
        const std::string project = Captions(doc().Tree());
        std::vector<std::vector<std::string>> files = {{other.string()}};
        files.insert(files.end(), c.fileAnswers.begin(), c.fileAnswers.end());
        Answer(c.replies, files);
        main().N3Click();
        ASSERT_EQ(dialogs->messages.size(), 1u) << "asked once, whatever the screens";
        const platform::Message& asked = dialogs->messages[0];
        EXPECT_EQ(asked.buttons, platform::Buttons::SaveDiscardCancel);
        EXPECT_NE(asked.text.find("替换"), std::string::npos) << asked.text;
        EXPECT_NE(asked.text.find("保存"), std::string::npos) << asked.text;
        EXPECT_EQ(Captions(doc().Tree()) == project, !c.replaced);
        EXPECT_EQ(fs::exists(Project()), c.saved);
        EXPECT_EQ(doc().Modified(), !c.replaced);
    }
}

// The application's last signal, as it comes when the program ends without
// the close of its main window.
void AboutToQuit() {
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit",
                                          Qt::DirectConnection));
}

TEST_F(CloseQuestionTest, AnEndWithoutQuestionsKeepsTheChangesForTheNextStart) {
    const std::pair<const char*, std::function<void(ui::TForm1&)>> ends[] = {
        {"the session ends without leave to ask",
         [](ui::TForm1& main) {
             main.EndWithoutQuestions();
             main.close();
         }},
        {"the application quits past the close", [](ui::TForm1&) { AboutToQuit(); }},
        {"a signal asks the program to end",
         [](ui::TForm1& main) {
             ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
             ASSERT_TRUE(testsupport::WaitFor("the end by the signal",
                                              [&main] { return !main.isVisible(); }));
             // The end told every loop to end; the application's loop run
             // and ended here leaves the next start's loops free to run.
             QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
             QApplication::exec();
         }},
    };
    endSignals_ = std::make_unique<platform::EndSignals>();
    ASSERT_EQ(endSignals_->NotTaken(), "");
    for (const auto& [what, end] : ends) {
        SCOPED_TRACE(what);
        for (const fs::path& file : ProjectFiles()) fs::remove(file);
        fs::remove(Config());
        Start();
        Edit();
        const std::string project = Captions(doc().Tree());
        Answer({}, {});
        end(main());
        EXPECT_TRUE(dialogs->messages.empty()) << "nothing asked: " << dialogs->messages[0].text;
        EXPECT_TRUE(dialogs->fileRequests.empty());
        ASSERT_EQ(ProjectFiles().size(), 1u) << "a new file in the data folder";
        EXPECT_EQ(core::ReadLastProject(Config()), ProjectFiles()[0].string());

        Start();
        EXPECT_EQ(Captions(doc().Tree()), project) << "the next start has the changes";
        EXPECT_EQ(core::ProjectFileName(), ProjectFiles()[0].string());
    }
}

// A cell typed into the table editor, the editor still open, when a signal
// ends the program: the changes kept hold the table's edit, in the table file
// their project names, and the next start has it.
TEST_F(CloseQuestionTest, ASignalWithTheTableEditorOpenKeepsTheTablesEdit) {
    endSignals_ = std::make_unique<platform::EndSignals>();
    ASSERT_EQ(endSignals_->NotTaken(), "");
    for (const fs::path& file : ProjectFiles()) fs::remove(file);
    fs::remove(Config());
    Start();
    Edit();
    core::DocumentNode& program = doc().Screen(0).Child(0);
    main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&program));
    main().AddWindowClick(core::WindowCommand::Table);
    core::DocumentNode& window = program.Child(program.ChildCount() - 1);
    ASSERT_EQ(window.Window()->Kind(), core::WindowKind::Table);
    auto name = core::NewTableFileName();
    ASSERT_TRUE(name.ok());
    core::Biaog* item = doc().AddItem(window, core::NewBiaog(name.value()));
    ASSERT_NE(item, nullptr);
    ui::Form4->OpenForItem(window.Id(), *item, false);
    ASSERT_TRUE(ui::ApplyGridScriptValue(ui::Form4->DeZeDU_bak1, "1,1=留下").ok());
    Answer({}, {});

    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    ASSERT_TRUE(
        testsupport::WaitFor("the end by the signal", [this] { return !main().isVisible(); }));
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    EXPECT_TRUE(dialogs->messages.empty()) << "nothing asked: " << dialogs->messages[0].text;
    ASSERT_EQ(ProjectFiles().size(), 1u) << "a new file in the data folder";

    Start();
    const core::DocumentNode& kept = doc().Screen(0).Child(0);
    const auto* tables = kept.Child(kept.ChildCount() - 1).Window()->Items<core::Biaog>();
    ASSERT_NE(tables, nullptr);
    ASSERT_EQ(tables->Size(), 1u);
    tabledoc::Grid file;
    ASSERT_EQ(file.GridOpenFile(tables->At(0).FileName, ""), 1);
    EXPECT_EQ(render::CellTextUtf8(file.Model(), 1, 1), "留下");
}

// Runs the application's own loop, as the program does, through `steps`,
// each in its own turn of the loop after what the one before posted; the
// exit code the loop ended with: 1 when the steps ran to their end,
// whatever else ended it first. (The loop's end is the application's:
// the program keeps its changes then, as at any quit past its close.)
int RunApplicationThrough(std::vector<std::function<void()>> steps) {
    const auto running = std::make_shared<bool>(true);
    steps.push_back([] { QCoreApplication::exit(1); });
    const auto next = std::make_shared<std::function<void(size_t)>>();
    *next = [steps, running, weak = std::weak_ptr(next)](size_t step) {
        if (!*running || step == steps.size()) return;
        steps[step]();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, step] {
                if (auto run = weak.lock()) (*run)(step + 1);
            },
            Qt::QueuedConnection);
    };
    QTimer::singleShot(0, QCoreApplication::instance(), [next] { (*next)(0); });
    const int code = QApplication::exec();
    *running = false;
    QCoreApplication::processEvents();
    return code;
}

TEST_F(CloseQuestionTest, TheProgramEndsOnlyThroughItsCloseWhateverWindowsAreShown) {
    Start();
    Edit();
    Answer({}, {});
    // A send's build hides the main window behind its progress window; a
    // message box is shown over it and closed.
    QWidget box;
    bool changed = false;
    size_t asked = 0;
    const int code = RunApplicationThrough({
        [this] { main().ShowMain(false); },
        [] {
            for (QWidget* shown : QApplication::topLevelWidgets()) shown->hide();
        },
        [&box] { box.show(); },
        [&box] { box.close(); },
        [&] {
            changed = doc().Modified();
            asked = dialogs->messages.size();
        },
    });
    EXPECT_EQ(code, 1) << "the program ended when its last shown window closed";
    EXPECT_TRUE(changed) << "the changes are still there, unsaved";
    EXPECT_EQ(asked, 0u) << "nothing asked";

    // Its close ends it, with the close's question. (The loop's end above
    // kept the changes in a file the next start would open.)
    for (const fs::path& file : ProjectFiles()) fs::remove(file);
    fs::remove(Config());
    Start();
    Edit();
    Answer({Reply::No}, {});
    EXPECT_EQ(RunApplicationThrough({[this] { main().close(); }}), 0);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, kCloseQuestion);
}

TEST_F(CloseQuestionTest, TheTitleNamesTheWorkingFileAndSaveAsSaysItWroteACopy) {
    Start();
    Edit();
    EXPECT_EQ(main().windowTitle(), "未命名 * - RUZidaz");
    const std::string working = (Dir() / "at1014.qm").string();
    Answer({}, {{working}});
    main().N4Click();
    EXPECT_EQ(main().windowTitle(), "at1014.qm - RUZidaz");

    const std::string copy = (Dir() / "final.qm").string();
    Answer({}, {{copy}});
    main().N5Click();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    const std::string& note = dialogs->messages[0].text;
    EXPECT_NE(note.find(copy), std::string::npos) << note;
    EXPECT_NE(note.find(working), std::string::npos) << note;
    EXPECT_NE(note.find("二进制"), std::string::npos) << note;
    EXPECT_EQ(core::FormOfProject(QByteArray::fromStdString(Bytes(copy))),
              core::ProjectForm::Binary);

    Edit();
    EXPECT_EQ(main().windowTitle(), "at1014.qm * - RUZidaz");
    const std::string copyBytes = Bytes(copy);
    Answer({}, {});
    main().N4Click();
    EXPECT_EQ(main().windowTitle(), "at1014.qm - RUZidaz");
    EXPECT_EQ(Bytes(copy), copyBytes) << "保存 writes the working file";
}

}  // namespace
