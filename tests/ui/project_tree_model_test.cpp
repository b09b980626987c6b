// The project tree as an item model over the document: every add, remove and
// move of a node is announced with its own row calls (checked by Qt's model
// tester as they happen), a view over it keeps its selection and expansion
// across edits elsewhere, and a rename changes only the node's caption.
#include "ui/project_tree_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTreeView>
#include <functional>
#include <string>
#include <vector>

#include "app_support.h"
#include "core/new_window.h"
#include "ui/project_tree_panel.h"

namespace {

using core::DocumentNode;

// A screen "S" with program "A" (windows W1, W2) and program "B" (window W3).
struct SmallProject {
    // The Qt application object is made sure of before anything is added, because the tree models
    // and panels built over this project in the tests need one to exist.
    SmallProject() {
        testsupport::EnsureApp();
        DocumentNode& s = AddScreen("S");
        AddWindow(AddProgram(s, "A"), "W1");
        // s.Child(0) is program A, the only program added so far, so W2 goes into A after W1.
        AddWindow(s.Child(0), "W2");
        AddWindow(AddProgram(s, "B"), "W3");
    }
    DocumentNode& AddScreen(const std::string& name) {
        core::Scrn screen = core::NewScreen();
        screen.Name = name;
        return doc.AddScreen(std::move(screen));
    }
    DocumentNode& AddProgram(DocumentNode& screen, const std::string& name) {
        core::Prgrm program = core::NewProgram();
        program.Name = name;
        return doc.AddProgram(screen, std::move(program));
    }
    DocumentNode& AddWindow(DocumentNode& program, const std::string& name) {
        // Each window is built against the screen record of the screen that holds its program,
        // reached through ScreenNode.
        auto window =
            core::NewWindow(core::WindowCommand::StaticText, *program.ScreenNode().Screen());
        window->Name = name;
        return doc.AddWindow(program, std::move(window));
    }
    // S, A and B look their node up by position on every call, so after a move they name whatever
    // node now sits there: after MoveUp(B), A() returns the program named "B".
    DocumentNode& S() { return doc.Screen(0); }
    DocumentNode& A() { return S().Child(0); }
    DocumentNode& B() { return S().Child(1); }

    core::ProjectDocument doc;
};

// Every row signal of the model, one line each, with the parents' captions
// ("-" for the top).
class RowLog {
  public:
    // Every connection uses context_ as its receiver, so all of them are dropped when this log is
    // destroyed and the lambdas, which capture this, never run on a dead log.
    explicit RowLog(const QAbstractItemModel& model) {
        const auto name = [](const QModelIndex& parent) {
            return parent.isValid() ? parent.data().toString().toStdString() : std::string("-");
        };
        // Makes a slot for one insert or remove signal under the given label: W4 inserted into B
        // at row 1 is logged as "about to insert B 1-1".
        const auto rows = [this, name](const char* what) {
            return [this, name, what](const QModelIndex& parent, int first, int last) {
                lines.push_back(std::string(what) + " " + name(parent) + " " +
                                std::to_string(first) + "-" + std::to_string(last));
            };
        };
        // Makes a slot for one move signal: W1 taken from row 0 of A to row 0 of B is logged as
        // "about to move A 0-0 to B 0".
        const auto moves = [this, name](const char* what) {
            return [this, name, what](const QModelIndex& from, int first, int last,
                                      const QModelIndex& to, int row) {
                lines.push_back(std::string(what) + " " + name(from) + " " + std::to_string(first) +
                                "-" + std::to_string(last) + " to " + name(to) + " " +
                                std::to_string(row));
            };
        };
        QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, &context_,
                         rows("about to insert"));
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context_, rows("inserted"));
        QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, &context_,
                         rows("about to remove"));
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context_, rows("removed"));
        QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeMoved, &context_,
                         moves("about to move"));
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &context_, moves("moved"));
        // Resets and layout changes are logged too, so a case that expects only row calls fails if
        // the model falls back to announcing a whole reset instead.
        QObject::connect(&model, &QAbstractItemModel::modelReset, &context_,
                         [this] { lines.push_back("reset"); });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &context_,
                         [this] { lines.push_back("layout"); });
    }
    std::vector<std::string> lines;

  private:
    QObject context_;
};

TEST(ProjectTreeModel, AnnouncesEveryAddRemoveAndMoveWithItsRows) {
    struct Case {
        const char* what;
        std::function<void(SmallProject&)> edit;
        std::vector<std::string> announced;
        const char* rows;
    };
    // The expected rows text indents two spaces per level, one node per line; an empty list of
    // announcements means the edit must emit no row signal at all.
    const std::vector<Case> cases = {
        {"a window added to B",
         [](SmallProject& p) { p.AddWindow(p.B(), "W4"); },
         {"about to insert B 1-1", "inserted B 1-1"},
         "S\n  A\n    W1\n    W2\n  B\n    W3\n    W4\n"},
        {"a screen added",
         [](SmallProject& p) { p.AddScreen("T"); },
         {"about to insert - 1-1", "inserted - 1-1"},
         "S\n  A\n    W1\n    W2\n  B\n    W3\nT\n"},
        {"the first window of A deleted",
         [](SmallProject& p) { p.doc.Delete(p.A().Child(0)); },
         {"about to remove A 0-0", "removed A 0-0"},
         "S\n  A\n    W2\n  B\n    W3\n"},
        {"a program deleted with its windows",
         [](SmallProject& p) { p.doc.Delete(p.A()); },
         {"about to remove S 0-0", "removed S 0-0"},
         "S\n  B\n    W3\n"},
        {"W1 moved from A into B before W3",
         [](SmallProject& p) { p.doc.Move(p.A().Child(0), &p.B(), &p.B().Child(0)); },
         {"about to move A 0-0 to B 0", "moved A 0-0 to B 0"},
         "S\n  A\n    W2\n  B\n    W1\n    W3\n"},
        {"W2, the last of A, moved down into B",
         [](SmallProject& p) { p.doc.MoveDown(p.A().Child(1)); },
         {"about to move A 1-1 to B 1", "moved A 1-1 to B 1"},
         "S\n  A\n    W1\n  B\n    W3\n    W2\n"},
        {"W3, the first of B, moved up into A",
         [](SmallProject& p) { p.doc.MoveUp(p.B().Child(0)); },
         {"about to move B 0-0 to A 1", "moved B 0-0 to A 1"},
         "S\n  A\n    W1\n    W3\n    W2\n  B\n"},
        {"W1 moved down inside A",
         [](SmallProject& p) { p.doc.MoveDown(p.A().Child(0)); },
         {"about to move A 0-0 to A 2", "moved A 0-0 to A 2"},
         "S\n  A\n    W2\n    W1\n  B\n    W3\n"},
        {"program B moved up before A",
         [](SmallProject& p) { p.doc.MoveUp(p.B()); },
         {"about to move S 1-1 to S 0", "moved S 1-1 to S 0"},
         "S\n  B\n    W3\n  A\n    W1\n    W2\n"},
        {"W1 moved onto its own place",
         [](SmallProject& p) { p.doc.Move(p.A().Child(0), &p.A(), &p.A().Child(1)); },
         {},
         "S\n  A\n    W1\n    W2\n  B\n    W3\n"},
        {"everything cleared",
         [](SmallProject& p) { p.doc.Clear(); },
         {"about to remove - 0-0", "removed - 0-0"},
         ""},
    };
    // Each case gets a fresh project, model and tester, so no edit carries over into the next
    // case; the Fatal tester stops the test the moment a signal leaves the model inconsistent.
    for (const Case& c : cases) {
        SmallProject project;
        ui::ProjectTreeModel model(project.doc);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        ASSERT_EQ(testsupport::TreeText(model), "S\n  A\n    W1\n    W2\n  B\n    W3\n");
        // The log starts after the starting tree has been checked, so it holds only the signals
        // raised by the case's edit.
        RowLog log(model);
        c.edit(project);
        EXPECT_EQ(log.lines, c.announced) << c.what;
        EXPECT_EQ(testsupport::TreeText(model), c.rows) << c.what;
    }
}

TEST(ProjectTreeModel, IndexesPointAtTheirNodesAndFollowAMove) {
    SmallProject project;
    ui::ProjectTreeModel model(project.doc);
    DocumentNode& w1 = project.A().Child(0);
    const QModelIndex index = model.IndexOf(&w1);
    EXPECT_EQ(model.NodeOf(index), &w1);
    EXPECT_EQ(model.NodeOf(index.parent()), &project.A());
    EXPECT_EQ(index.data(ui::ProjectTreeModel::kNodeIdRole).value<core::NodeId>(), w1.Id());
    EXPECT_EQ(index.data(ui::ProjectTreeModel::kImageRole).toInt(), w1.ImageIndex());
    EXPECT_EQ(model.NodeOf({}), nullptr);
    EXPECT_FALSE(model.IndexOf(nullptr).isValid());

    // A persistent index is carried through the move by the model: W1 appended to B, where nullptr
    // places it last, lands at row 1 after W3.
    const QPersistentModelIndex kept(index);
    project.doc.Move(w1, &project.B(), nullptr);
    ASSERT_TRUE(kept.isValid());
    EXPECT_EQ(model.NodeOf(kept), &w1);
    EXPECT_EQ(kept.row(), 1);
    EXPECT_EQ(model.NodeOf(kept.parent()), &project.B());
    // Deleting B removes W1 with it, so the persistent index must become invalid instead of
    // pointing at a freed node.
    project.doc.Delete(project.B());
    EXPECT_FALSE(kept.isValid()) << "gone with its program";
}

// A tree panel on its own document, the screen and program A open, W2
// selected.
class TreeViewKeepsStateTest : public ::testing::Test {
  protected:
    // B is collapsed after expanding everything so the tests can check that a collapsed node stays
    // collapsed as well as that open ones stay open.
    TreeViewKeepsStateTest() {
        panel_.ExpandAll(project_.S());
        panel_.TreeView1.collapse(panel_.IndexOf(&project_.B()));
        project_.doc.Select(&project_.A().Child(1));
    }

    QTreeView& view() { return panel_.TreeView1; }
    bool Expanded(const DocumentNode& node) { return view().isExpanded(panel_.IndexOf(&node)); }
    // The node the view marks as current and selected, null when they differ.
    const DocumentNode* Shown() {
        const QModelIndexList selected = view().selectionModel()->selectedIndexes();
        // More than one selected index, none, or one that differs from the current index all give
        // null, so a check passes only when selection and current agree.
        if (selected.size() != 1 || selected[0] != view().currentIndex()) return nullptr;
        return panel_.NodeOf(view().currentIndex());
    }

    SmallProject project_;
    // Declared after project_, so the panel is built once the document exists and destroyed before
    // it.
    ui::ProjectTreePanel panel_{project_.doc, nullptr};
};

TEST_F(TreeViewKeepsStateTest, SelectionAndExpansionSurviveEditsElsewhere) {
    const std::vector<std::pair<const char*, std::function<void(SmallProject&)>>> edits = {
        {"a window added to B", [](SmallProject& p) { p.AddWindow(p.B(), "W4"); }},
        {"program B moved before the selection's program",
         [](SmallProject& p) { p.doc.Move(p.B(), &p.S(), &p.A()); }},
        {"program B moved back after it", [](SmallProject& p) { p.doc.MoveDown(p.A()); }},
        {"W1 above the selection deleted", [](SmallProject& p) { p.doc.Delete(p.A().Child(0)); }},
        {"W3 moved into A after the selection",
         [](SmallProject& p) { p.doc.Move(p.B().Child(0), &p.A(), nullptr); }},
        {"a screen added", [](SmallProject& p) { p.AddScreen("T"); }},
        {"the added screen deleted", [](SmallProject& p) { p.doc.Delete(p.doc.Screen(1)); }},
    };
    // Counts userSelected signals to prove that none of the edits below is reported as a choice
    // made by the user.
    QSignalSpy chosen(&panel_, &ui::ProjectTreePanel::userSelected);
    // These references hold the nodes themselves, while the edits use the positional helpers:
    // after B is moved before A, p.A() returns B, so MoveDown(p.A()) moves B back below A.
    const DocumentNode& a = project_.A();
    const DocumentNode& b = project_.B();
    const DocumentNode& w2 = a.Child(1);
    ASSERT_EQ(Shown(), &w2);
    // Every edit is made outside W2, and after each one the view must still mark W2, S and A must
    // be open and B closed.
    for (const auto& [what, edit] : edits) {
        edit(project_);
        EXPECT_EQ(Shown(), &w2) << what;
        EXPECT_EQ(project_.doc.Selected(), &w2) << what;
        EXPECT_TRUE(Expanded(project_.S())) << what;
        EXPECT_TRUE(Expanded(a)) << what;
        EXPECT_FALSE(Expanded(b)) << what;
    }
    EXPECT_EQ(chosen.count(), 0) << "the model's own row changes are no choice of the user";
}

TEST_F(TreeViewKeepsStateTest,
       AMovedSelectionStaysSelectedInSightAndADeletedOneGoesToItsNeighbour) {
    // The panel is shown here so that opening B to reveal the moved selection happens on a visible
    // view.
    panel_.show();
    QSignalSpy chosen(&panel_, &ui::ProjectTreePanel::userSelected);
    DocumentNode& w2 = project_.A().Child(1);
    ASSERT_FALSE(Expanded(project_.B()));
    // W2 is the last child of A, so moving it down takes it out of A into B, where it follows W3.
    project_.doc.MoveDown(w2);  // into B, after W3
    EXPECT_EQ(w2.Parent(), &project_.B());
    EXPECT_EQ(Shown(), &w2);
    EXPECT_TRUE(Expanded(project_.A()));
    EXPECT_TRUE(Expanded(project_.B())) << "opened to show the moved selection";

    // The deleted node's previous sibling takes the selection, and the view follows without any
    // userSelected signal.
    project_.doc.Delete(w2);  // the previous sibling, W3, takes the selection
    EXPECT_EQ(project_.doc.Selected(), &project_.B().Child(0));
    EXPECT_EQ(Shown(), &project_.B().Child(0));
    EXPECT_EQ(chosen.count(), 0);

    // Selecting nothing in the document must clear both the view's current index and its
    // selection.
    project_.doc.Select(nullptr);
    EXPECT_FALSE(view().currentIndex().isValid());
    EXPECT_TRUE(view().selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(TreeViewKeepsStateTest, ARenameChangesOnlyTheCaption) {
    DocumentNode& w2 = project_.A().Child(1);
    const QPersistentModelIndex row(panel_.IndexOf(&w2));
    // The log listens on the panel's own model, to show that a rename raises no row signal.
    RowLog log(panel_.model);
    QSignalSpy changed(&panel_.model, &QAbstractItemModel::dataChanged);
    // A style edit is made first: it must raise no dataChanged, since the caption shown in the row
    // does not change.
    project_.doc.Edit(w2, core::fields::kStyle,
                      [](DocumentNode& n) { n.Window()->BiankColor = "红"; });
    EXPECT_EQ(changed.count(), 0) << "a style edit leaves the caption alone";

    project_.doc.Edit(w2, core::fields::kName,
                      [](DocumentNode& n) { n.Window()->Name = "新名字"; });
    // The rename raises exactly one dataChanged whose first and last index are both W2's row and
    // whose roles include DisplayRole.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), QModelIndex(row));
    EXPECT_EQ(changed[0][1].value<QModelIndex>(), QModelIndex(row));
    EXPECT_TRUE(changed[0][2].value<QList<int>>().contains(Qt::DisplayRole));
    EXPECT_EQ(row.data().toString(), "新名字");
    EXPECT_TRUE(log.lines.empty()) << "no row was rebuilt";
    EXPECT_EQ(Shown(), &w2);
    EXPECT_TRUE(Expanded(project_.A()));
}

}  // namespace
