// The project document: what its listeners hear, the selection and current
// screen it keeps off released nodes, and opening files into it.
#include "core/project_document.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QGuiApplication>
#include <string>
#include <vector>

#include "../support/qt_app.h"
#include "core/new_window.h"
#include "core/play_state.h"
#include "core/project_binary_writer.h"
#include "core/project_json.h"
#include "core/project_open.h"
#include "core/project_xml_file.h"
#include "full_project.h"
#include "project_xml_test_support.h"

namespace {

using core::DocumentNode;
using core::ProjectDocument;
using core::WindowCommand;

// Returns "-" for a null node, so events at the top level, whose parent is null, log as "add? - 0"
// and not as an empty name.
std::string Name(const DocumentNode* node) {
    return node != nullptr ? node->Caption() : "-";
}

// Writes down every event it hears, one line each.
class Recorder : public core::DocumentListener {
  public:
    // The row is where the new node will sit under its parent, so the second program added to S
    // logs "add? S 1".
    void NodeAboutToBeAdded(DocumentNode* parent, size_t row) override {
        Log("add? " + Name(parent) + " " + std::to_string(row));
    }
    void NodeAdded(DocumentNode& node) override { Log("added " + node.Caption()); }
    void NodeAboutToBeRemoved(DocumentNode& node) override { Log("remove? " + node.Caption()); }
    void NodeRemoved(DocumentNode* parent, size_t row) override {
        Log("removed " + Name(parent) + " " + std::to_string(row));
    }
    void NodeAboutToBeMoved(DocumentNode& node, DocumentNode* parent, size_t row) override {
        Log("move? " + node.Caption() + " to " + Name(parent) + " " + std::to_string(row));
    }
    void NodeMoved(DocumentNode& node) override { Log("moved " + node.Caption()); }
    // The mask prints as a plain integer; the tests below expect kName alone to print as 1 and
    // kName | kGeometry as 3.
    void NodeChanged(DocumentNode& node, core::FieldMask changed) override {
        Log("changed " + node.Caption() + " " + std::to_string(changed));
    }
    void ItemAboutToBeAdded(DocumentNode& window, size_t row) override {
        Log("item? " + window.Caption() + " " + std::to_string(row));
    }
    void ItemAdded(DocumentNode& window, size_t row) override {
        Log("item added " + window.Caption() + " " + std::to_string(row));
    }
    void ItemAboutToBeRemoved(DocumentNode& window, size_t row) override {
        Log("item remove? " + window.Caption() + " " + std::to_string(row));
    }
    void ItemRemoved(DocumentNode& window, size_t row) override {
        Log("item removed " + window.Caption() + " " + std::to_string(row));
    }
    void ItemMoved(DocumentNode& window, size_t from, size_t to) override {
        Log("item moved " + window.Caption() + " " + std::to_string(from) + ">" +
            std::to_string(to));
    }
    void ItemChanged(DocumentNode& window, size_t row, core::FieldMask changed) override {
        Log("item changed " + window.Caption() + " " + std::to_string(row) + " " +
            std::to_string(changed));
    }
    void SelectionChanged(DocumentNode* node) override { Log("select " + Name(node)); }
    void CurrentScreenChanged(DocumentNode* node) override { Log("current " + Name(node)); }
    void FileNameChanged(const std::string& name) override { Log("file " + name); }

    // Kept public so each test can compare the whole log, in order, against the lines it expects.
    std::vector<std::string> log;

  private:
    void Log(std::string line) { log.push_back(std::move(line)); }
};

// Each test gets a fresh document in doc_ and a temporary directory in app_ for the files it
// writes and opens.
class ProjectDocumentTest : public ::testing::Test {
  protected:
    // Each test runs with a QGuiApplication in place, made by the shared helper.
    void SetUp() override { testsupport::EnsureQtApp<QGuiApplication>(); }

    DocumentNode& Screen(const std::string& name) { return Screen(doc_, name); }
    // The static overload takes the document as an argument, so a test can add screens to a
    // document other than doc_, such as the program-wide one.
    static DocumentNode& Screen(ProjectDocument& doc, const std::string& name) {
        core::Scrn screen = core::NewScreen();
        screen.Name = name;
        return doc.AddScreen(std::move(screen));
    }
    DocumentNode& Program(DocumentNode& screen, const std::string& name) {
        core::Prgrm program = core::NewProgram();
        program.Name = name;
        return doc_.AddProgram(screen, std::move(program));
    }
    DocumentNode& Window(DocumentNode& program, const std::string& name,
                         WindowCommand command = WindowCommand::PictureText) {
        // The window is built against the screen of the program it joins, reached through
        // ScreenNode().
        auto window = core::NewWindow(command, *program.ScreenNode().Screen());
        window->Name = name;
        return doc_.AddWindow(program, std::move(window));
    }

    // Writes a one-screen XML project named `screenName` and returns its path.
    std::string XmlProject(const std::string& file, const std::string& screenName) {
        // The project is built in a standalone DocumentTree, not in doc_, so writing the file
        // sends no events to doc_'s listeners.
        core::DocumentTree tree;
        core::Scrn screen = core::NewScreen();
        screen.Name = screenName;
        DocumentNode& node = tree.AddScreen(std::move(screen));
        core::Prgrm program = core::NewProgram();
        program.Name = "P";
        DocumentNode& programNode = tree.AddProgram(node, std::move(program));
        auto window = core::NewWindow(WindowCommand::StaticText, *node.Screen());
        window->Name = "W";
        tree.AddWindow(programNode, std::move(window));
        const std::string path = app_.Path(file);
        // EXPECT rather than ASSERT, because ASSERT can only return from a function that returns
        // void and this one returns the path.
        EXPECT_TRUE(core::WriteProjectXmlFile(tree, path).ok());
        return path;
    }

    core::testing::TempAppDir app_;
    ProjectDocument doc_;
};

// Two listeners hear the same edits in the same order; after its subscription is cancelled, the
// second listener hears nothing more while the first goes on.
TEST_F(ProjectDocumentTest, EveryListenerHearsEveryEditInOrderUntilItLeaves) {
    Recorder first;
    Recorder second;
    // Subscribe returns a handle that stays bound to the listener until Cancel is called on it or
    // the handle is destroyed.
    auto firstHears = doc_.Subscribe(first);
    auto secondHears = doc_.Subscribe(second);

    DocumentNode& screen = Screen("S");
    DocumentNode& a = Program(screen, "A");
    DocumentNode& b = Program(screen, "B");
    DocumentNode& w = Window(a, "W");
    doc_.Select(&w);
    // Given a window, the current screen becomes the screen that holds it, so the log reads
    // "current S".
    doc_.SetCurrentScreenFromNode(&w);
    // The change is reported once, after the edit, with the node's new caption and the mask the
    // caller passed in, so it logs "changed W2 3".
    doc_.Edit(w, core::fields::kName | core::fields::kGeometry, [](DocumentNode& node) {
        node.Window()->Name = "W2";
        node.Window()->w = 32;
    });
    ASSERT_NE(doc_.AddItem(w, core::NewTuw("/a.bmp")), nullptr);
    ASSERT_NE(doc_.AddItem(w, core::NewTuw("/b.bmp")), nullptr);
    // A Wenb item does not fit a picture-text window, so AddItem returns null and the expected log
    // has no "item?" line for it.
    EXPECT_EQ(doc_.AddItem(w, core::NewWenb()), nullptr) << "not a text window";
    // Moving row 0 down swaps it with row 1 and is reported as a single "item moved W2 0>1".
    EXPECT_TRUE(doc_.MoveItemDown(w, 0));
    // There is no row below the last one, so the call returns false and nothing is logged.
    EXPECT_FALSE(doc_.MoveItemDown(w, 1)) << "the last item";
    secondHears.Cancel();
    EXPECT_TRUE(doc_.RemoveItem(w, 1));
    // B has no windows yet, so with nullptr as the third argument W lands at row 0, which logs
    // "move? W2 to B 0".
    doc_.Move(w, &b, nullptr);  // into the other program
    // W went into B, so the selection is inside B; with no later sibling, it moves to the program
    // before B, which logs "select A".
    doc_.Delete(b);                 // the selection goes with it
    doc_.SetFileName("/p.qm");

    // What both listeners heard before the second one was cancelled; the first listener's log goes
    // on from here.
    const std::vector<std::string> before = {
        "add? - 0",        "added S",    "add? S 0",        "added A",
        "add? S 1",        "added B",    "add? A 0",        "added W",
        "select W",        "current S",  "changed W2 3",    "item? W2 0",
        "item added W2 0", "item? W2 1", "item added W2 1", "item moved W2 0>1",
    };
    std::vector<std::string> all = before;
    for (const char* line : {"item remove? W2 1", "item removed W2 1", "move? W2 to B 0",
                             "moved W2", "remove? B", "removed S 1", "select A", "file /p.qm"})
        all.push_back(line);
    EXPECT_EQ(first.log, all);
    EXPECT_EQ(second.log, before) << "nothing after it left";
    // A is empty again because its one window was moved into B before B was deleted.
    EXPECT_EQ(core::ProjectDocument::ItemCount(a), 0u);
    // A sits on the same screen S, so moving the selection to A sends no "current" event and
    // leaves the current screen alone.
    EXPECT_EQ(doc_.CurrentScreenNode(), &screen) << "the selection stayed on its screen";
}

// An item edit reports its row and mask; an edit to a row that does not exist, or with an item
// type the window does not hold, returns false and reports nothing.
TEST_F(ProjectDocumentTest, AnItemEditIsHeardWithItsRowAndMaskAndAMissingItemChangesNothing) {
    DocumentNode& w = Window(Program(Screen("S"), "P"), "W");
    ASSERT_NE(doc_.AddItem(w, core::NewTuw("/a.bmp")), nullptr);
    ASSERT_NE(doc_.AddItem(w, core::NewTuw("/b.bmp")), nullptr);
    Recorder recorder;
    auto hears = doc_.Subscribe(recorder);

    EXPECT_TRUE(doc_.EditItem<core::Tuw>(w, 1, core::fields::kName,
                                         [](core::Tuw& item) { item.FileN = "/c.bmp"; }));
    EXPECT_FALSE(doc_.EditItem<core::Tuw>(w, 2, core::fields::kName,
                                          [](core::Tuw& item) { item.FileN = "x"; }))
        << "no third item";
    EXPECT_FALSE(doc_.EditItem<core::Wenb>(w, 0, core::fields::kName,
                                           [](core::Wenb& item) { item.name = "x"; }))
        << "not a text window";

    // Only the one edit that succeeded is heard: window W, row 1, mask kName, which prints as 1.
    EXPECT_EQ(recorder.log, std::vector<std::string>{"item changed W 1 1"});
    EXPECT_EQ(w.Window()->Items<core::Tuw>()->At(1).FileN, "/c.bmp");
    EXPECT_EQ(w.Window()->Items<core::Tuw>()->At(0).FileN, "/a.bmp");
}

// A subscription handle unsubscribes its listener when it goes out of scope, and cancelling a
// handle whose document is already gone has no effect.
TEST_F(ProjectDocumentTest, ADestroyedListenerHearsNothingAndSubscriptionsMayOutliveTheDocument) {
    Recorder kept;
    auto keptHears = doc_.Subscribe(kept);
    {
        Recorder gone;
        auto goneHears = doc_.Subscribe(gone);
        Screen("S1");
        // Adding one screen is heard as two events: the "about to be added" and the "added".
        EXPECT_EQ(gone.log.size(), 2u);
    }
    Screen("S2");  // the sanitizers catch a call into the destroyed listener
    // Two screens, two events each; the listener kept in scope heard all four.
    EXPECT_EQ(kept.log.size(), 4u);

    // A default-made handle, bound to a listener later by assignment from another document.
    ProjectDocument::Subscription outliving;
    {
        ProjectDocument other;
        outliving = other.Subscribe(kept);
    }
    outliving.Cancel();  // the document is gone: nothing to do
}

// A listener that, on its first event, stops another listener.
class Silencer : public core::DocumentListener {
  public:
    // Points at the handle of the listener to stop; while it is null, the Silencer does nothing.
    ProjectDocument::Subscription* victim = nullptr;
    void NodeAboutToBeAdded(DocumentNode*, size_t) override {
        if (victim != nullptr) victim->Cancel();
    }
};

// The Silencer subscribed first, so it hears the first event first and cancels the Recorder before
// the Recorder is told. The Recorder then misses that event and the later "added" event of the
// same AddScreen call.
TEST_F(ProjectDocumentTest, AListenerStoppedDuringAnEventMissesTheRestOfIt) {
    Silencer silencer;
    Recorder recorder;
    auto silencerHears = doc_.Subscribe(silencer);
    auto recorderHears = doc_.Subscribe(recorder);
    silencer.victim = &recorderHears;
    Screen("S");
    EXPECT_TRUE(recorder.log.empty());
}

// The selection, the current screen and both play pointers sat under S2. Deleting S2 moves the
// first two to S1 and clears the play pointers.
TEST_F(ProjectDocumentTest, DeletingTheCurrentScreenMovesSelectionCurrentScreenAndPlayPointers) {
    DocumentNode& first = Screen("S1");
    DocumentNode& second = Screen("S2");
    DocumentNode& program = Program(second, "P");
    DocumentNode& window = Window(program, "W");
    doc_.Select(&window);
    doc_.SetCurrentScreenFromNode(doc_.Selected());
    doc_.SetPlayProgramNode(&program);
    doc_.SetPlayWindowNode(&window);
    ASSERT_EQ(doc_.CurrentScreen(), second.Screen());

    doc_.Delete(second);
    // S2 has no screen after it, so the selection goes to the screen before it.
    EXPECT_EQ(doc_.Selected(), &first);
    EXPECT_EQ(doc_.CurrentScreenNode(), &first);
    EXPECT_EQ(doc_.CurrentScreen(), first.Screen());
    EXPECT_EQ(doc_.PlayProgramNode(), nullptr);
    EXPECT_EQ(doc_.PlayWindowNode(), nullptr);

    // With the last screen gone, nothing is left to move to, so the selection and the current
    // screen both become null.
    doc_.Delete(first);
    EXPECT_TRUE(doc_.Empty());
    EXPECT_EQ(doc_.Selected(), nullptr);
    EXPECT_EQ(doc_.CurrentScreen(), nullptr);
    EXPECT_EQ(doc_.CurrentScreenNode(), nullptr);
}

// The current screen S2 does not hold the selected program; when S2 is deleted, the current screen
// becomes the screen of the selection, S1.
TEST_F(ProjectDocumentTest, CurrentScreenOutsideTheSelectionFollowsTheSelectionWhenDeleted) {
    DocumentNode& first = Screen("S1");
    DocumentNode& program = Program(first, "P");
    DocumentNode& second = Screen("S2");
    doc_.Select(&program);
    doc_.SetCurrentScreenFromNode(&second);  // as after adding a screen

    doc_.Delete(second);
    EXPECT_EQ(doc_.Selected(), &program);
    EXPECT_EQ(doc_.CurrentScreen(), first.Screen());
}

// Deleting a screen that holds neither the selection, the current screen nor the play program
// leaves all three in place.
TEST_F(ProjectDocumentTest, DeletingAnotherScreenKeepsTheCurrentOne) {
    DocumentNode& first = Screen("S1");
    DocumentNode& second = Screen("S2");
    DocumentNode& program = Program(first, "P");
    doc_.Select(&program);
    doc_.SetCurrentScreenFromNode(&program);
    doc_.SetPlayProgramNode(&program);

    doc_.Delete(second);
    EXPECT_EQ(doc_.CurrentScreenNode(), &first);
    EXPECT_EQ(doc_.PlayProgramNode(), &program);
    EXPECT_EQ(doc_.Selected(), &program);
}

// When the selected node is deleted, the selection moves to its next sibling, or to the previous
// sibling if there is no next one, or to the parent if it had no siblings. The three deletes below
// try each case in turn.
TEST_F(ProjectDocumentTest, SelectionMovesToANeighbour) {
    DocumentNode& screen = Screen("S");
    DocumentNode& program = Program(screen, "P");
    DocumentNode& w1 = Window(program, "W1");
    DocumentNode& w2 = Window(program, "W2");
    DocumentNode& w3 = Window(program, "W3");
    doc_.Select(&w3);
    doc_.Delete(w3);
    EXPECT_EQ(doc_.Selected(), &w2);  // no next sibling: the previous one
    doc_.Select(&w1);
    doc_.Delete(w1);
    EXPECT_EQ(doc_.Selected(), &w2);  // the next sibling
    doc_.Delete(w2);
    EXPECT_EQ(doc_.Selected(), &program);  // no sibling left: the parent
}

// On an empty document there is no screen to take, so the call returns false. With screens but no
// selection, it first selects the first screen and then takes that screen as current.
TEST_F(ProjectDocumentTest, TakeCurrentScreenSelectsTheFirstNodeWhenNoneIs) {
    EXPECT_FALSE(doc_.TakeCurrentScreenFromSelection());
    EXPECT_EQ(doc_.CurrentScreen(), nullptr);
    DocumentNode& first = Screen("S1");
    Screen("S2");
    EXPECT_TRUE(doc_.TakeCurrentScreenFromSelection());
    EXPECT_EQ(doc_.Selected(), &first);
    EXPECT_EQ(doc_.CurrentScreen(), first.Screen());
}

// A file that fails to open, in Replace or in Append mode, leaves the tree, selection, current
// screen, file name and hooks as they were, and tells no listener.
TEST_F(ProjectDocumentTest, ABrokenFileChangesNothingAndTellsNobody) {
    DocumentNode& screen = Screen("S");
    DocumentNode& program = Program(screen, "P");
    doc_.Select(&program);
    doc_.SetCurrentScreenFromNode(&program);
    doc_.SetFileName("/kept.qm");
    int hooksRun = 0;
    doc_.Hooks().panelUpdate = [&](DocumentNode&) { ++hooksRun; };
    doc_.Hooks().screenRead = [&](const core::Scrn&) { ++hooksRun; };
    // The tree is saved as JSON so it can be compared after each failed open.
    const QJsonArray before = core::ProjectToJson(doc_.Tree());

    const std::string good = XmlProject("good.qm", "好屏");
    // The good file's bytes are the base from which the broken cases are cut.
    QByteArray xml = core::testing::ReadBytes(good);
    struct Case {
        const char* what;
        QByteArray bytes;  // null: no file at all
    };
    // Each case is written to its own file and opened in both modes.
    const Case cases[] = {
        {"no such file", QByteArray()},
        {"XML cut short", xml.left(xml.size() / 2)},
        {"XML with a bad number", QByteArray(xml).replace(" w=\"", " w=\"x")},
        {"binary project cut short", QByteArray("\x06\0\0\0abc", 7)},
        {"empty file", QByteArray("")},
    };
    for (const Case& c : cases) {
        const std::string path = app_.Path(std::string("broken-") + c.what + ".qm");
        // The null case writes nothing, so the path names a file that does not exist.
        if (!c.bytes.isNull()) core::testing::WriteBytes(path, c.bytes);
        Recorder recorder;
        auto hears = doc_.Subscribe(recorder);
        for (const auto mode : {core::OpenMode::Replace, core::OpenMode::Append}) {
            const auto opened = core::OpenProjectFile(doc_, path, mode);
            // ASSERT ends the test at the first case that opens; the message must not be empty, so
            // the user is told why the open failed.
            ASSERT_TRUE(!opened.ok()) << c.what;
            EXPECT_FALSE(opened.failure().message.empty()) << c.what;
        }
        EXPECT_TRUE(recorder.log.empty()) << c.what;
        EXPECT_EQ(core::ProjectToJson(doc_.Tree()), before) << c.what;
        EXPECT_EQ(doc_.Selected(), &program) << c.what;
        EXPECT_EQ(doc_.CurrentScreenNode(), &screen) << c.what;
        EXPECT_EQ(doc_.FileName(), "/kept.qm") << c.what;
    }
    EXPECT_EQ(hooksRun, 0);
}

// Opening into doc_ does not touch the program-wide document: not its screens, selection, current
// screen, file name or hooks, and none of its listeners hear anything.
TEST_F(ProjectDocumentTest, OpeningIntoAnotherDocumentLeavesTheProgramsAlone) {
    // ProgramDocument returns one shared document for the whole program, so the test clears it
    // first and clears it again at the end.
    ProjectDocument& program = core::ProgramDocument();
    program.Clear();
    program.SetFileName("/mine.qm");
    DocumentNode& mine = Screen(program, "我的屏");
    program.Select(&mine);
    program.SetCurrentScreenFromNode(&mine);
    int hooksRun = 0;
    program.Hooks().panelUpdate = [&](DocumentNode&) { ++hooksRun; };
    program.Hooks().screenRead = [&](const core::Scrn&) { ++hooksRun; };
    Recorder recorder;
    auto hears = program.Subscribe(recorder);

    const std::string path = XmlProject("other.qm", "别的屏");
    const auto opened = core::OpenProjectFile(doc_, path, core::OpenMode::Replace);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(doc_.Screen(0).Caption(), "别的屏");
    EXPECT_EQ(doc_.FileName(), path);
    EXPECT_EQ(doc_.CurrentScreenNode(), &doc_.Screen(0));

    EXPECT_TRUE(recorder.log.empty());
    EXPECT_EQ(hooksRun, 0);
    EXPECT_EQ(program.ScreenCount(), 1u);
    EXPECT_EQ(program.Selected(), &mine);
    // The free functions CurrentScreenNode and ProjectFileName read the program-wide document, so
    // they still give its values and not doc_'s.
    EXPECT_EQ(core::CurrentScreenNode(), &mine);
    EXPECT_EQ(core::ProjectFileName(), "/mine.qm");
    // Resets the shared document so that later tests start with no hooks, no screens and no name.
    program.Hooks() = {};
    program.Clear();
    program.SetFileName("");
}

// Append keeps the old screens and adds the file's screens after them. Replace drops the old
// screens. The file name is set to the path for XML and emptied for a binary project.
TEST_F(ProjectDocumentTest, OpeningReplacesOrAppendsAndNamesTheDocumentByItsForm) {
    const std::string xml = XmlProject("a.qm", "甲");
    core::DocumentTree binaryTree;
    core::testing::BuildFullProject(binaryTree);
    const std::string binary = app_.Path("b.qm");
    ASSERT_TRUE(core::SaveBinaryProject(binary, binaryTree).ok);

    Screen("old");
    std::vector<std::string> screensRead;
    std::vector<std::string> updated;
    doc_.Hooks().screenRead = [&](const core::Scrn& s) { screensRead.push_back(s.Name); };
    doc_.Hooks().panelUpdate = [&](DocumentNode& n) { updated.push_back(n.Caption()); };

    // Each screen read calls screenRead once, and each window read calls panelUpdate once, as the
    // checks below expect.
    ASSERT_TRUE(core::OpenProjectFile(doc_, xml, core::OpenMode::Append).ok());
    ASSERT_EQ(doc_.ScreenCount(), 2u);
    EXPECT_EQ(doc_.Screen(0).Caption(), "old");
    EXPECT_EQ(doc_.FileName(), xml);
    EXPECT_EQ(screensRead, std::vector<std::string>{"甲"});
    EXPECT_EQ(updated, std::vector<std::string>{"W"}) << "each window read is rendered";
    // The current screen becomes the appended screen, at index 1, not the one that was already
    // there.
    EXPECT_EQ(doc_.CurrentScreenNode(), &doc_.Screen(1));

    const auto opened = core::OpenProjectFile(doc_, binary, core::OpenMode::Replace);
    ASSERT_TRUE(opened.ok());
    // On success, OpenProjectFile gives back the form it read the file as.
    EXPECT_EQ(opened.value(), core::ProjectForm::Binary);
    EXPECT_EQ(doc_.ScreenCount(), binaryTree.ScreenCount()) << "the old screens are gone";
    EXPECT_EQ(doc_.FileName(), "") << "the next save asks for a name";
    // BuildFullProject's first screen holds the window read last, at child 7 of program 1; the
    // selection ends there.
    const DocumentNode& lastWindow = doc_.Screen(0).Child(1).Child(7);
    EXPECT_EQ(doc_.Selected(), &lastWindow) << "the window read last";
    EXPECT_EQ(doc_.CurrentScreenNode(), &doc_.Screen(0));
}

// The form is decided from the leading bytes: XML with or without a byte-order mark, with leading
// blanks, or as UTF-16 in either byte order. Anything not seen as XML, including empty input,
// counts as binary.
TEST(ProjectForm, IsToldByTheFirstBytes) {
    struct Case {
        const char* what;
        QByteArray head;
        core::ProjectForm form;
    };
    const Case cases[] = {
        {"UTF-8", "<?xml version=\"1.0\"?><a/>", core::ProjectForm::Xml},
        {"UTF-8 with a mark and blanks", "\xEF\xBB\xBF \r\n\t<a/>", core::ProjectForm::Xml},
        {"UTF-16 LE with a mark", QByteArray("\xFF\xFE<\0", 4), core::ProjectForm::Xml},
        {"UTF-16 BE with a mark", QByteArray("\xFE\xFF\0<", 4), core::ProjectForm::Xml},
        {"UTF-16 BE without a mark", QByteArray("\0<\0?", 4), core::ProjectForm::Xml},
        {"UTF-16 LE without a mark", QByteArray("<\0?\0", 4), core::ProjectForm::Xml},
        {"binary", QByteArray("\x06\0\0\0", 4), core::ProjectForm::Binary},
        {"empty", QByteArray(), core::ProjectForm::Binary},
        {"text that is not XML", "hello", core::ProjectForm::Binary},
    };
    // The "what" text names the failing case in the test output.
    for (const Case& c : cases) EXPECT_EQ(core::FormOfProject(c.head), c.form) << c.what;
}

// ResetPlayState clears what a play run left behind and keeps what is stored or was built offline.
TEST(PlayState, ResetPutsPlayFieldsBackAndKeepsStoredOnes) {
    core::PlayStore play;
    auto window = core::NewWindow(WindowCommand::PictureText, core::NewScreen());
    window->Items<core::Tuw>()->Append(core::NewTuw("/p.bmp"));
    core::Tuw& picture = window->Items<core::Tuw>()->At(0);
    picture.lastPage = 4;
    // Item, Window and Sectors hand back the record for that object, creating it if needed, so a
    // value can be set on it directly.
    play.Item(picture) = {.page = 3, .progress = 7, .done = 1, .prepared = 1};
    play.Window(*window) = {.done = 1, .stay = 20};
    play.Sectors(*window).firstSector = 9;
    window->pickedEffect = "左移";
    window->x = 5;
    core::ResetPlayState(play, *window);
    // ItemOf reads a record back; here it is checked field by field after the reset.
    const core::ItemPlay reset = play.ItemOf(picture);
    EXPECT_EQ(reset.page, 0u);
    EXPECT_EQ(reset.progress, 0);
    EXPECT_EQ(reset.done, 0);
    EXPECT_EQ(reset.prepared, 0);
    // lastPage lives on the item, not in the play store, and the reset leaves it as it was.
    EXPECT_EQ(picture.lastPage, 4u) << "what the pages were rendered to stays";
    EXPECT_EQ(picture.FileN, "/p.bmp");
    EXPECT_EQ(play.WindowOf(*window).done, 0);
    EXPECT_EQ(play.WindowOf(*window).stay, 0);
    EXPECT_EQ(window->pickedEffect, "");
    EXPECT_EQ(play.SectorsOf(*window).firstSector, 9) << "the offline build's result stays";
    EXPECT_EQ(window->x, 5);

    // A single-line text window holds a DHWenb as its content, and the reset clears that item's
    // play record too.
    auto line = core::NewWindow(WindowCommand::SingleLineText, core::NewScreen());
    core::DHWenb& text = *line->Content<core::DHWenb>();
    play.Item(text) = {.page = 2, .progress = 5, .done = 1};
    text.tailWidth = 11;
    core::ResetPlayState(play, *line);
    EXPECT_EQ(play.ItemOf(text).page, 0u);
    EXPECT_EQ(play.ItemOf(text).progress, 0);
    EXPECT_EQ(play.ItemOf(text).done, 0);
    // tailWidth is stored on the item and survives the reset.
    EXPECT_EQ(text.tailWidth, 11);

    // For a GIF item, the play count and current frame go back to zero, while frameCount and
    // extracted stay because the frame files still exist.
    core::Dongh gif = core::NewDongh("/a.gif", "s1");
    play.Item(gif) = {.done = 1, .plays = 2, .extracted = 1, .frameCount = 8, .frame = 6};
    core::ResetPlayState(play, gif);
    EXPECT_EQ(play.ItemOf(gif).plays, 0);
    EXPECT_EQ(play.ItemOf(gif).frame, 0u);
    EXPECT_EQ(play.ItemOf(gif).frameCount, 8) << "the frame files are still there";
    EXPECT_EQ(play.ItemOf(gif).extracted, 1);

    // Resetting a program clears only played; its stored Time stays.
    core::Prgrm program = core::NewProgram();
    program.played = 1;
    program.Time = "30";
    core::ResetPlayState(program);
    EXPECT_EQ(program.played, 0);
    EXPECT_EQ(program.Time, "30");
}

// The player's and the offline build's counts live as long as their record:
// a release forgets them, so a record made later at the same address starts
// from zero.
TEST(PlayState, TheDocumentForgetsTheCountsOfWhatItReleases) {
    // Records are created for two items, one window and the sectors of one program, so the store
    // holds 4.
    core::ProjectDocument doc;
    core::DocumentNode& screen = doc.AddScreen(core::NewScreen());
    core::DocumentNode& program = doc.AddProgram(screen, core::NewProgram());
    core::DocumentNode& window =
        doc.AddWindow(program, core::NewWindow(WindowCommand::PictureText, *screen.Screen()));
    doc.AddItem(window, core::NewTuw("/a.bmp"));
    doc.AddItem(window, core::NewTuw("/b.bmp"));
    core::PlayStore& play = doc.Play();
    const auto& items = *window.Window()->Items<core::Tuw>();
    play.Item(items.At(0)).page = 1;
    play.Item(items.At(1)).page = 2;
    play.Window(*window.Window()).stay = 3;
    play.Sectors(*program.Program()).sectorCount = 4;
    EXPECT_EQ(play.Size(), 4u);

    ASSERT_TRUE(doc.RemoveItem(window, 0));
    EXPECT_EQ(play.Size(), 3u) << "the removed item's count goes with it";
    // After row 0 is removed, the second item becomes row 0 and keeps its page of 2.
    EXPECT_EQ(play.ItemOf(items.At(0)).page, 2u);

    // Deleting the program releases its window and the window's remaining item, so all three
    // remaining records are forgotten and the store is empty.
    doc.Delete(program);
    EXPECT_EQ(play.Size(), 0u) << "a program takes its windows and items with it";
}

}  // namespace
