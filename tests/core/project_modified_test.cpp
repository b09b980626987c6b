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
    void ModifiedChanged(bool modified) override { heard.push_back(modified); }
    std::vector<bool> heard;
};

// The stored fields, without the size of the picture the loader makes for a
// screen (the test's screens are made without one).
std::string StoredFields(const ProjectDocument& document) {
    std::string kept;
    std::string line;
    std::istringstream lines(core::testing::StoredFields(document));
    while (std::getline(lines, line))
        if (line.find(": frame=") == std::string::npos) kept += line + "\n";
    return kept;
}

class ProjectModifiedTest : public ::testing::Test {
  public:
    ProjectModifiedTest() {
        testsupport::EnsureQtApp<QGuiApplication>();
        DocumentNode& screen = doc_.AddScreen(core::NewScreen());
        DocumentNode& program = doc_.AddProgram(screen, core::NewProgram());
        doc_.AddWindow(program, core::NewWindow(WindowCommand::Text, *screen.Screen()));
        doc_.AddItem(Window(), core::Wenb{});
        doc_.AddItem(Window(), core::Wenb{});
        doc_.AddScreen(core::NewScreen());
        doc_.MarkUnmodified();
    }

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
    const Case cases[] = {
        {"a screen added", [](ProjectModifiedTest& t) { t.doc_.AddScreen(core::NewScreen()); },
         true},
        {"a screen deleted", [](ProjectModifiedTest& t) { t.doc_.Delete(t.doc_.Screen(1)); }, true},
        {"a screen moved", [](ProjectModifiedTest& t) { t.doc_.MoveUp(t.doc_.Screen(1)); }, true},
        {"a record's name",
         [](ProjectModifiedTest& t) {
             t.doc_.Edit(t.Window(), core::fields::kName,
                         [](DocumentNode& n) { n.Window()->Name = "新"; });
         },
         true},
        {"an item added", [](ProjectModifiedTest& t) { t.doc_.AddItem(t.Window(), core::Wenb{}); },
         true},
        {"an item removed", [](ProjectModifiedTest& t) { t.doc_.RemoveItem(t.Window(), 0); }, true},
        {"an item moved", [](ProjectModifiedTest& t) { t.doc_.MoveItemDown(t.Window(), 0); }, true},
        {"an item edited",
         [](ProjectModifiedTest& t) {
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
        doc_.MarkUnmodified();
        ModifiedRecorder recorder;
        const auto heard = doc_.Subscribe(recorder);
        c.step(*this);
        EXPECT_EQ(doc_.Modified(), c.modifies);
        EXPECT_EQ(recorder.heard, c.modifies ? std::vector<bool>{true} : std::vector<bool>{});
        c.step(*this);
        EXPECT_EQ(recorder.heard.size(), c.modifies ? 1u : 0u) << "said once, when it changes";
    }
}

TEST_F(ProjectModifiedTest, ALoadAndASaveClearItAndAFailedOneDoesNot) {
    std::string name = app_.Path("p.qm");
    doc_.AddScreen(core::NewScreen());
    ASSERT_EQ(core::testing::SaveXmlAs(doc_, name, {}).outcome, core::SaveOutcome::Saved);
    EXPECT_FALSE(doc_.Modified()) << "saved";

    doc_.AddScreen(core::NewScreen());
    doc_.SetFileName(app_.Path("missing/p.qm"));
    EXPECT_EQ(core::SaveProjectXml(doc_, {}).outcome, core::SaveOutcome::Failed);
    EXPECT_TRUE(doc_.Modified()) << "a failed save keeps the changes unsaved";

    const fs::path broken = app_.Path("broken.qm");
    core::testing::WriteBytes(broken.string(), "<Halvorin数据文件><显示屏");
    EXPECT_FALSE(core::OpenProjectFile(doc_, broken.string(), core::OpenMode::Replace).ok());
    EXPECT_TRUE(doc_.Modified()) << "a failed load changed nothing";

    ASSERT_TRUE(core::OpenProjectFile(doc_, name, core::OpenMode::Replace).ok());
    EXPECT_FALSE(doc_.Modified()) << "loaded";
}

TEST_F(ProjectModifiedTest, AnUnaskedSaveKeepsTheChangesForTheNextStart) {
    const fs::path folder = fs::path(app_.Path("")).parent_path();
    const fs::path config = core::LedConfigPath();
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
        for (const fs::path& project : newProjects()) fs::remove(project);
        fs::remove(config);
        doc_.SetFileName(c.fileName);
        doc_.AddScreen(core::NewScreen());
        const auto kept = core::SaveProjectUnasked(doc_, {folder});
        ASSERT_TRUE(kept.ok()) << kept.failure().message;
        // (The save names the items' text files in their records.)
        const std::string fields = StoredFields(doc_);
        EXPECT_FALSE(doc_.Modified());
        EXPECT_EQ(doc_.FileName(), kept.value());
        if (c.writesItsOwnFile) {
            EXPECT_EQ(kept.value(), c.fileName);
        } else {
            ASSERT_EQ(newProjects().size(), 1u) << "a new file in the folder";
            EXPECT_EQ(fs::path(kept.value()), newProjects()[0]);
            EXPECT_EQ(core::ReadLastProject(config), kept.value()) << "the next start opens it";
        }
        ProjectDocument reopened;
        ASSERT_TRUE(core::OpenProjectFile(reopened, kept.value(), core::OpenMode::Replace).ok());
        EXPECT_EQ(StoredFields(reopened), fields);
    }

    // A second keep never takes the first one's file.
    doc_.SetFileName("");
    doc_.AddScreen(core::NewScreen());
    const auto second = core::SaveProjectUnasked(doc_, {folder});
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(newProjects().size(), 2u);
}

}  // namespace
