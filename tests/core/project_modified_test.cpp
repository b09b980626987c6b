// Whether the project holds changes its file does not: every change of the
// tree, a record or a playlist marks it; what changes nothing stored (the
// selection, the current screen, a picture drawn again, the file name) does
// not; a load and a save clear it. A save nobody may be asked for keeps the
// changes in a file the next start opens.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/qt_app.h"
#include "core/kept_changes.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_json.h"
#include "core/project_open.h"
#include "core/project_xml_file.h"
#include "project_xml_test_support.h"

namespace {

namespace fs = std::filesystem;
using core::DocumentNode;
using core::ProjectDocument;
using core::WindowCommand;

// Hears whether the document says it is modified.
class ModifiedRecorder : public core::DocumentListener {
  public:
    // Each report is appended in order, so a case can check how many reports came and which value
    // each carried.
    void ModifiedChanged(bool modified) override { heard.push_back(modified); }
    std::vector<bool> heard;
};

// The stored fields, without the size of the picture the loader makes for a
// screen (the test's screens are made without one).
std::string StoredFields(const ProjectDocument& document) {
    std::string kept;
    std::string line;
    // The helper yields one line per stored field; lines holding ": frame=" are dropped so that a
    // document the loader rebuilt compares equal with one whose screens were made without a
    // picture size.
    std::istringstream lines(core::testing::StoredFields(document));
    while (std::getline(lines, line))
        if (line.find(": frame=") == std::string::npos) kept += line + "\n";
    return kept;
}

// Each test starts from screen 0 holding one program with one text window of two items, 甲 and 乙,
// then an empty screen 1, all marked unmodified.
class ProjectModifiedTest : public ::testing::Test {
  public:
    ProjectModifiedTest() {
        testsupport::EnsureQtApp<QGuiApplication>();
        DocumentNode& screen = doc_.AddScreen(core::NewScreen());
        DocumentNode& program = doc_.AddProgram(screen, core::NewProgram());
        doc_.AddWindow(program, core::NewWindow(WindowCommand::Text, *screen.Screen()));
        // Two items with different names, so moving item 0 down is a real reorder and not a swap
        // of equal values.
        for (const char* name : {"甲", "乙"}) {
            core::Wenb item;
            item.name = name;
            doc_.AddItem(Window(), std::move(item));
        }
        // A second screen gives the delete, move and current-screen cases a screen at index 1 to
        // act on.
        doc_.AddScreen(core::NewScreen());
        // The fixture's own additions are cleared, so a test sees only the changes it makes
        // itself.
        doc_.MarkUnmodified();
    }

    // Screen 0, program 0, window 0. It is valid only while the tree keeps that shape, which is
    // why the cases below delete and move screen 1 and never screen 0.
    DocumentNode& Window() { return doc_.Screen(0).Child(0).Child(0); }

    core::testing::TempAppDir app_;
    ProjectDocument doc_;
};

TEST_F(ProjectModifiedTest, ChangesOfWhatTheFileHoldsMarkItAndNothingElseDoes) {
    struct Case {
        const char* what;
        std::function<void(ProjectModifiedTest&)> step;
        bool modifies;
    };
    // The cases share one document and run in order, so each step acts on what the earlier ones
    // left. Each step also runs twice: the screen and item moves put things back on their second
    // run, which keeps Window() on the same window.
    const Case cases[] = {
        {"a screen added", [](ProjectModifiedTest& t) { t.doc_.AddScreen(core::NewScreen()); },
         true},
        {"a screen deleted", [](ProjectModifiedTest& t) { t.doc_.Delete(t.doc_.Screen(1)); }, true},
        {"a screen moved", [](ProjectModifiedTest& t) { t.doc_.MoveUp(t.doc_.Screen(1)); }, true},
        {"a record's name",
         [](ProjectModifiedTest& t) {
             // The field mask names what the edit touched; kName here marks the window's name.
             t.doc_.Edit(t.Window(), core::fields::kName,
                         [](DocumentNode& n) { n.Window()->Name = "新"; });
         },
         true},
        {"an item added",
         [](ProjectModifiedTest& t) {
             // Each a name of its own: items that differ are moved below.
             core::Wenb item;
             // The current count as the name: "2" then "3" on the second run, different from 甲, 乙
             // and each other.
             item.name = std::to_string(ProjectDocument::ItemCount(t.Window()));
             t.doc_.AddItem(t.Window(), std::move(item));
         },
         true},
        {"an item removed", [](ProjectModifiedTest& t) { t.doc_.RemoveItem(t.Window(), 0); }, true},
        {"an item moved", [](ProjectModifiedTest& t) { t.doc_.MoveItemDown(t.Window(), 0); }, true},
        {"an item edited",
         [](ProjectModifiedTest& t) {
             // The second run writes "甲" again and so changes nothing; the case still expects only
             // the first report.
             t.doc_.EditItem<core::Wenb>(t.Window(), 0, core::fields::kContent,
                                         [](core::Wenb& item) { item.stream = "甲"; });
         },
         true},
        {"a picture drawn again",
         [](ProjectModifiedTest& t) { t.doc_.Draw(t.Window(), [](DocumentNode&) {}); }, false},
        {"an edit of nothing stored",
         [](ProjectModifiedTest& t) { t.doc_.Edit(t.doc_.Screen(0), 0, [](DocumentNode&) {}); },
         false},
        {"a selection", [](ProjectModifiedTest& t) { t.doc_.SelectAndUpdate(t.Window()); }, false},
        {"the current screen",
         [](ProjectModifiedTest& t) { t.doc_.SetCurrentScreenFromNode(&t.doc_.Screen(1)); }, false},
        {"the file name", [](ProjectModifiedTest& t) { t.doc_.SetFileName("/x.qm"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before every case, so the flag starts false and its first rise can be heard.
        doc_.MarkUnmodified();
        ModifiedRecorder recorder;
        // The returned value is kept for the whole case body, so the recorder stays subscribed
        // while both runs of the step happen.
        const auto heard = doc_.Subscribe(recorder);
        c.step(*this);
        EXPECT_EQ(doc_.Modified(), c.modifies);
        // A modifying step gives exactly one report of true, and any other step gives no report at
        // all.
        EXPECT_EQ(recorder.heard, c.modifies ? std::vector<bool>{true} : std::vector<bool>{});
        // The second run finds the document already modified, so even a real change must not
        // report the flag again.
        c.step(*this);
        EXPECT_EQ(recorder.heard.size(), c.modifies ? 1u : 0u) << "said once, when it changes";
    }
}

// Hears every change the document reports of nodes and items.
class ChangeRecorder : public core::DocumentListener {
  public:
    // Each kind of report is logged as a short label, so a case can compare the whole sequence,
    // including its order.
    void NodeChanged(DocumentNode&, core::FieldMask) override { heard.push_back("node"); }
    void NodeMoved(DocumentNode&) override { heard.push_back("moved"); }
    void ItemChanged(DocumentNode&, size_t, core::FieldMask) override { heard.push_back("item"); }
    void ItemMoved(DocumentNode&, size_t, size_t) override { heard.push_back("item moved"); }
    void ModifiedChanged(bool) override { heard.push_back("modified"); }
    std::vector<std::string> heard;
};

// A write of what a node or an item holds already (a box set to the value it
// shows, a field put back in the one step) is no change: nobody hears of it
// and the project stays unmodified. Whatever differs afterwards, the
// content of a window, a runtime field, the tree image, is one.
TEST_F(ProjectModifiedTest, AWriteOfTheValueHeldIsNoChange) {
    // A single-line text window; its content record is the DHWenb that the content-record cases
    // read and write.
    DocumentNode& line =
        doc_.AddWindow(doc_.Screen(0).Child(0),
                       core::NewWindow(WindowCommand::SingleLineText, *doc_.Screen(0).Screen()));
    struct Case {
        const char* what;
        std::function<void(ProjectModifiedTest&, DocumentNode& line)> step;
        // Only the exact sequences `edited` and `editedItem` count as modifying in the check after
        // the step.
        std::vector<std::string> heard;  // after the step (empty: no change)
    };
    const std::vector<std::string> edited = {"node", "modified"};
    const std::vector<std::string> editedItem = {"item", "modified"};
    const Case cases[] = {
        {"a screen's mode as it is",
         [](ProjectModifiedTest& t, DocumentNode&) {
             // A copy of the value is written back: the write happens, but the field holds what it
             // held before.
             t.doc_.Edit(t.doc_.Screen(0), core::fields::kSettings,
                         [](DocumentNode& n) { n.Screen()->MS = std::string(n.Screen()->MS); });
         },
         {}},
        {"a screen's mode changed",
         [](ProjectModifiedTest& t, DocumentNode&) {
             t.doc_.Edit(t.doc_.Screen(0), core::fields::kSettings,
                         [](DocumentNode& n) { n.Screen()->MS = "同步+单色"; });
         },
         edited},
        {"a program's speed as it is",
         [](ProjectModifiedTest& t, DocumentNode&) {
             t.doc_.Edit(t.doc_.Screen(0).Child(0), core::fields::kBorder,
                         [](DocumentNode& n) { n.Program()->bk_sd += 0; });
         },
         {}},
        {"a field changed and put back",
         [](ProjectModifiedTest& t, DocumentNode&) {
             // Both writes happen inside one edit, so only the state after the lambda counts, and
             // that equals the state before it.
             t.doc_.Edit(t.Window(), core::fields::kGeometry, [](DocumentNode& n) {
                 n.Window()->x += 5;
                 n.Window()->x -= 5;
             });
         },
         {}},
        {"a window's items as they are",
         [](ProjectModifiedTest& t, DocumentNode&) {
             t.doc_.Edit(t.Window(), core::fields::kContent, [](DocumentNode& n) {
                 // Item 1 is 乙. Its name is written back unchanged through the window's item list,
                 // inside a whole-node edit.
                 core::Wenb& item = n.Window()->Items<core::Wenb>()->At(1);
                 item.name = std::string(item.name);
             });
         },
         {}},
        {"an item of a window changed",
         [](ProjectModifiedTest& t, DocumentNode&) {
             t.doc_.Edit(t.Window(), core::fields::kContent, [](DocumentNode& n) {
                 // A change made to an item through a node edit is reported as a node change, not
                 // an item change.
                 n.Window()->Items<core::Wenb>()->At(1).stream = "丙";
             });
         },
         edited},
        {"a content record as it is",
         [](ProjectModifiedTest& t, DocumentNode& line) {
             t.doc_.Edit(line, core::fields::kEffect, [](DocumentNode& n) {
                 core::DHWenb& r = *n.Window()->Content<core::DHWenb>();
                 r.tl = std::string(r.tl);
             });
         },
         {}},
        {"a content record changed",
         [](ProjectModifiedTest& t, DocumentNode& line) {
             t.doc_.Edit(line, core::fields::kEffect,
                         [](DocumentNode& n) { n.Window()->Content<core::DHWenb>()->tl = "70"; });
         },
         edited},
        {"a runtime field changed: the screen holds what its file holds",
         [](ProjectModifiedTest& t, DocumentNode&) {
             // A field the file does not hold: writing it is heard by nobody and leaves the
             // project unmodified.
             t.doc_.Edit(t.doc_.Screen(0), 0, [](DocumentNode& n) { n.Screen()->connected = 1; });
         },
         {}},
        {"the tree image changed",
         [](ProjectModifiedTest& t, DocumentNode&) {
             // The node's tree image is held by the file, so changing it counts as an edit of the
             // screen.
             t.doc_.Edit(t.doc_.Screen(1), core::fields::kName,
                         [](DocumentNode& n) { n.SetImageIndex(core::kScreenNoAnswerImage); });
         },
         edited},
        {"an item's stay as it is",
         [](ProjectModifiedTest& t, DocumentNode&) {
             // The first write is heard as "item" then "modified". The second writes the same "0",
             // adds nothing, and EditItem still returns true.
             EXPECT_TRUE(t.doc_.EditItem<core::Wenb>(t.Window(), 0, core::fields::kTiming,
                                                     [](core::Wenb& item) { item.tl = "0"; }));
             EXPECT_TRUE(t.doc_.EditItem<core::Wenb>(t.Window(), 0, core::fields::kTiming,
                                                     [](core::Wenb& item) { item.tl = "0"; }));
         },
         editedItem},
        {"a program moved to where it stands",
         [](ProjectModifiedTest& t, DocumentNode&) {
             DocumentNode& program = t.doc_.Screen(0).Child(0);
             // Placed under its own screen, in front of its own next sibling: the position it
             // already has.
             t.doc_.Move(program, &t.doc_.Screen(0), program.NextSibling());
         },
         {}},
        {"a screen moved to the end it stands at",
         [](ProjectModifiedTest& t, DocumentNode&) {
             // A null parent and a null sibling put the screen at the end of the top level, and
             // screen 1 is already the last one there.
             t.doc_.Move(t.doc_.Screen(1), nullptr, nullptr);
         },
         {}},
        {"two equal items swapped",
         [](ProjectModifiedTest& t, DocumentNode&) {
             const core::Wenb first = t.Window().Window()->Items<core::Wenb>()->At(0);
             // Item 1 becomes a copy of item 0, heard as "item" and "modified". MarkUnmodified is
             // then heard as the second "modified".
             t.doc_.EditItem<core::Wenb>(t.Window(), 1, core::fields::kName,
                                         [&first](core::Wenb& item) { item = first; });
             t.doc_.MarkUnmodified();
             // Swapping two equal items changes nothing stored, so nothing more is heard, though
             // MoveItemDown still returns true.
             EXPECT_TRUE(t.doc_.MoveItemDown(t.Window(), 0));
         },
         {"item", "modified", "modified"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc_.MarkUnmodified();
        ChangeRecorder recorder;
        const auto heard = doc_.Subscribe(recorder);
        c.step(*this, line);
        EXPECT_EQ(recorder.heard, c.heard);
        // Modified must be true only when the step was heard as one of the two edit sequences,
        // which leaves it false after the equal-item swap.
        EXPECT_EQ(doc_.Modified(), c.heard == edited || c.heard == editedItem);
    }
}

TEST_F(ProjectModifiedTest, ALoadAndASaveClearItAndAFailedOneDoesNot) {
    std::string name = app_.Path("p.qm");
    doc_.AddScreen(core::NewScreen());
    ASSERT_EQ(core::testing::SaveXmlAs(doc_, name, {}).outcome, core::SaveOutcome::Saved);
    EXPECT_FALSE(doc_.Modified()) << "saved";

    doc_.AddScreen(core::NewScreen());
    // The folder in this path does not exist, so the save below cannot write the file.
    doc_.SetFileName(app_.Path("missing/p.qm"));
    EXPECT_EQ(core::SaveProjectXml(doc_, {}).outcome, core::SaveOutcome::Failed);
    EXPECT_TRUE(doc_.Modified()) << "a failed save keeps the changes unsaved";

    const fs::path broken = app_.Path("broken.qm");
    // XML cut off in the middle of an element, so the load fails.
    core::testing::WriteBytes(broken.string(), "<Halvorin数据文件><显示屏");
    EXPECT_FALSE(core::OpenProjectFile(doc_, broken.string(), core::OpenMode::Replace).ok());
    EXPECT_TRUE(doc_.Modified()) << "a failed load changed nothing";

    // p.qm holds the tree as it was saved above; loading it replaces the document and clears the
    // flag.
    ASSERT_TRUE(core::OpenProjectFile(doc_, name, core::OpenMode::Replace).ok());
    EXPECT_FALSE(doc_.Modified()) << "loaded";
}

TEST_F(ProjectModifiedTest, AnUnaskedSaveKeepsTheChangesForTheNextStart) {
    // The folder that app_'s paths resolve into; kept-changes files are written and counted there.
    const fs::path folder = fs::path(app_.Path("")).parent_path();
    const fs::path config = core::LedConfigPath();
    // Lists the .qm files directly in the folder, without going into subfolders.
    const auto newProjects = [&] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".qm") found.push_back(entry.path());
        return found;
    };
    struct Case {
        const char* what;
        std::string fileName;  // the project's file before
        bool writesItsOwnFile;
    };
    const Case cases[] = {
        {"no file", "", false},
        {"a file it can write", app_.Path("own.qm"), true},
        {"a file it cannot write", app_.Path("missing/own.qm"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier cases' project files and the config are removed, so the counts and the
        // last-project entry below come only from this case.
        for (const fs::path& project : newProjects()) fs::remove(project);
        fs::remove(config);
        doc_.SetFileName(c.fileName);
        doc_.AddScreen(core::NewScreen());
        // The folder argument tells the save where to put a new file when the project's own file
        // is empty or cannot be written.
        const auto kept = core::SaveProjectUnasked(doc_, {core::KeptChangesFolder{folder}});
        ASSERT_TRUE(kept.ok()) << kept.failure().message;
        // (The save names the items' text files in their records.)
        const std::string fields = StoredFields(doc_);
        EXPECT_FALSE(doc_.Modified());
        // The document takes the name of the file the changes went to.
        EXPECT_EQ(doc_.FileName(), kept.value());
        if (c.writesItsOwnFile) {
            EXPECT_EQ(kept.value(), c.fileName);
        } else {
            ASSERT_EQ(newProjects().size(), 1u) << "a new file in the folder";
            EXPECT_EQ(fs::path(kept.value()), newProjects()[0]);
            // The config names the new file as the last project, so the next start opens it.
            EXPECT_EQ(core::ReadLastProject(config), kept.value()) << "the next start opens it";
        }
        ProjectDocument reopened;
        ASSERT_TRUE(core::OpenProjectFile(reopened, kept.value(), core::OpenMode::Replace).ok());
        // A fresh document opened from the kept file holds the same stored fields.
        EXPECT_EQ(StoredFields(reopened), fields);
    }

    // A second keep never takes the first one's file.
    doc_.SetFileName("");
    doc_.AddScreen(core::NewScreen());
    const auto second = core::SaveProjectUnasked(doc_, {core::KeptChangesFolder{folder}});
    ASSERT_TRUE(second.ok());
    // The third case's kept file is still in the folder, so a count of two proves this save chose
    // a new name.
    EXPECT_EQ(newProjects().size(), 2u);
}

}  // namespace
