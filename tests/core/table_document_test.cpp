// A table item's document is part of the project: an edit of it is an edit,
// its file keeps its bytes until the project is saved, the save writes it
// (the XML form beside the project, the binary form embedded) and the read
// takes it back. And what no file holds (run-time state) is no edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/clock_layout.h"
#include "core/globals.h"
#include "core/kept_changes.h"
#include "core/new_window.h"
#include "core/project_binary_writer.h"
#include "core/project_document.h"
#include "core/project_open.h"
#include "core/project_save.h"
#include "core/project_xml_file.h"
#include "project_binary_fixture.h"

namespace {

namespace fs = std::filesystem;
using binary_test::PatternBytes;
using binary_test::ReadFile;
using binary_test::WriteFile;

class TableDocumentInTheProject : public ::testing::Test {
  protected:
    void SetUp() override {
        core::DocumentNode& screen = document.AddScreen(core::NewScreen());
        core::DocumentNode& program = document.AddProgram(screen, core::NewProgram());
        window = &document.AddWindow(program,
                                     core::NewWindow(core::WindowCommand::Table, *screen.Screen()));
    }

    // A table item whose file and document hold `bytes`, as a read gives it.
    core::Biaog& AddTable(const fs::path& file, const std::string& bytes) {
        WriteFile(file, bytes);
        core::Biaog item = core::NewBiaog(file.string());
        item.document = bytes;
        core::Biaog* added = document.AddItem(*window, std::move(item));
        document.MarkUnmodified();
        return *added;
    }

    void EditTable(const std::string& bytes) {
        document.EditItem<core::Biaog>(*window, 0, core::fields::kContent,
                                       [&bytes](core::Biaog& item) { item.document = bytes; });
    }

    // The first table item of the program document after opening `file`.
    static const core::Biaog& Opened(const fs::path& file) {
        core::ProjectDocument& opened = core::ProgramDocument();
        const auto read = core::OpenProjectFile(opened, file.string(), core::OpenMode::Replace);
        EXPECT_TRUE(read.ok()) << read.failure().message;
        return opened.NodesOfLevel(core::NodeLevel::Window)
            .at(0)
            ->Window()
            ->Items<core::Biaog>()
            ->At(0);
    }

    binary_test::TempAppDir app;
    core::ProjectDocument document;
    core::DocumentNode* window = nullptr;
    const std::string before = PatternBytes(300, 1);
    const std::string after = PatternBytes(280, 2);
};

TEST_F(TableDocumentInTheProject, TheXmlSaveWritesTheEditAndTheReadTakesItBack) {
    const fs::path file = app.Path() / "rtf" / "1.biaog";
    core::Biaog& item = AddTable(file, before);
    EditTable(after);
    EXPECT_TRUE(document.Modified()) << "a table's change is an edit";
    EXPECT_EQ(ReadFile(file), before) << "the file waits for the save";

    // The edit goes into a file of its own; the file a saved project may
    // name keeps its bytes, and the item names the new file.
    const fs::path project = app.Path() / "p.qm";
    ASSERT_TRUE(core::SaveDocumentXml(document, project.string()).ok());
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_NE(item.FileName, file.string());
    EXPECT_EQ(fs::path(item.FileName).parent_path(), app.Path() / "rtf");
    EXPECT_EQ(ReadFile(item.FileName), after);
    const std::string saved = item.FileName;
    const core::Biaog& read = Opened(project);
    EXPECT_EQ(read.FileName, saved);
    EXPECT_EQ(read.document, after);

    // Saved again unchanged, the file is not written again.
    const auto written = fs::last_write_time(saved);
    fs::last_write_time(saved, written - std::chrono::hours(1));
    ASSERT_TRUE(core::SaveDocumentXml(document, project.string()).ok());
    EXPECT_EQ(item.FileName, saved);
    EXPECT_EQ(fs::last_write_time(saved), written - std::chrono::hours(1));
}

// A project file may name a table anywhere: the save keeps that place while
// the table is unchanged, and writes a changed one into the program's own
// folder, never over the file elsewhere.
TEST_F(TableDocumentInTheProject, AChangedTableNamedElsewhereIsWrittenIntoTheProgramsFolder) {
    const fs::path elsewhere = app.Path() / "elsewhere" / "t.biaog";
    core::Biaog& item = AddTable(elsewhere, before);
    const fs::path project = app.Path() / "p.qm";
    ASSERT_TRUE(core::SaveDocumentXml(document, project.string()).ok());
    EXPECT_EQ(item.FileName, elsewhere.string());

    EditTable(after);
    ASSERT_TRUE(core::SaveDocumentXml(document, project.string()).ok());
    EXPECT_EQ(ReadFile(elsewhere), before);
    EXPECT_EQ(fs::path(item.FileName).parent_path(), app.Path() / "rtf");
    EXPECT_EQ(ReadFile(item.FileName), after);
    EXPECT_EQ(Opened(project).document, after);
}

// An item that holds no document (its file could not be read) keeps its
// file as it is, in both forms.
TEST_F(TableDocumentInTheProject, AnItemWithoutADocumentKeepsItsFile) {
    const fs::path file = app.Path() / "rtf" / "kept.biaog";
    core::Biaog& item = AddTable(file, before);
    item.document.clear();
    ASSERT_TRUE(core::WriteProjectXmlFile(document.Tree(), (app.Path() / "p.qm").string()).ok());
    EXPECT_EQ(ReadFile(file), before);
    ASSERT_TRUE(core::SaveBinaryProject(app.Path() / "b.qm", document.Tree()).ok);
    EXPECT_EQ(Opened(app.Path() / "b.qm").document, before) << "the file is embedded";
}

TEST_F(TableDocumentInTheProject, TheBinarySaveEmbedsTheEditAndTheNextOpenTakesIt) {
    const fs::path file = app.Path() / "biaog" / "t.biaog";
    AddTable(file, before);
    EditTable(after);
    const fs::path project = app.Path() / "b.qm";
    const core::BinarySaveResult saved = core::SaveBinaryProject(project, document.Tree());
    ASSERT_TRUE(saved.ok) << saved.message;
    EXPECT_EQ(ReadFile(file), before) << "the binary save is a copy: the working file waits";
    const core::Biaog& read = Opened(project);
    EXPECT_EQ(read.document, after);
    EXPECT_EQ(ReadFile(read.FileName), after) << "the extracted file";
}

// A table the project has not named yet is stored under a stand-in name, so
// the file opens again; the record keeps no name and no file is written.
TEST_F(TableDocumentInTheProject, AnUnnamedTableIsSavedInTheBinaryFormWithoutANewFile) {
    for (const std::string name : {"", "rtf/", ".."}) {
        SCOPED_TRACE(name);
        core::Biaog item = core::NewBiaog(name);
        item.document = after;
        document.AddItem(*window, std::move(item));
        const fs::path project = app.Path() / "b.qm";
        const auto files = app.Files();
        ASSERT_TRUE(core::SaveBinaryProject(project, document.Tree()).ok);
        EXPECT_EQ(window->Window()->Items<core::Biaog>()->At(0).FileName, name);
        std::vector<std::string> withProject = files;
        if (std::find(files.begin(), files.end(), "b.qm") == files.end())
            withProject.push_back("b.qm");
        std::sort(withProject.begin(), withProject.end());
        EXPECT_EQ(app.Files(), withProject);
        EXPECT_EQ(Opened(project).document, after);
        ASSERT_TRUE(document.RemoveItem(*window, 0));
    }
}

// The end of a session keeps the changes of a project read in the binary
// form (it has no file of its own) in a new XML project: the table's edit is
// in the file that project names, and the next start reads it.
TEST_F(TableDocumentInTheProject, ChangesKeptUnaskedHoldTheTable) {
    const fs::path file = app.Path() / "biaog" / "t.biaog";
    AddTable(file, before);
    EditTable(after);
    ASSERT_TRUE(document.FileName().empty());
    const auto kept = core::SaveProjectUnasked(document, {{app.Path() / "kept", false}});
    ASSERT_TRUE(kept.ok()) << kept.failure().message;
    EXPECT_FALSE(document.Modified());
    EXPECT_EQ(Opened(kept.value()).document, after);
}

// Run-time state (what a run counts, what a layout or the text editor picks
// for the moment, what a card command holds) is no edit: the project stays
// unmodified and no listener hears of it. A field the file holds is.
TEST(RunTimeState, IsNoEditOfTheProject) {
    core::ProjectDocument document;
    core::DocumentNode& screen = document.AddScreen(core::NewScreen());
    core::DocumentNode& program = document.AddProgram(screen, core::NewProgram());
    const auto add = [&](core::WindowCommand command) -> core::DocumentNode& {
        return document.AddWindow(program, core::NewWindow(command, *screen.Screen()));
    };
    core::DocumentNode& text = add(core::WindowCommand::Text);
    core::DocumentNode& pictures = add(core::WindowCommand::PictureText);
    core::DocumentNode& table = add(core::WindowCommand::Table);
    core::DocumentNode& line = add(core::WindowCommand::SingleLineText);
    document.AddItem(text, core::NewWenb());
    document.AddItem(pictures, core::NewTuw("a.txt"));
    document.AddItem(table, core::NewBiaog("t.biaog"));
    struct Case {
        const char* what;
        std::function<void()> change;
        bool isEdit;
    };
    const auto edit = [&](core::DocumentNode& n, std::function<void(core::DocumentNode&)> f) {
        return [&document, &n, f] { document.Edit(n, core::fields::kAll, f); };
    };
    const auto wenb = [&](std::function<void(core::Wenb&)> f) {
        return [&document, &text, f] {
            document.EditItem<core::Wenb>(text, 0, core::fields::kStyle, f);
        };
    };
    const Case cases[] = {
        {"单行 ticked", wenb([](core::Wenb& w) { w.singleLine = 1; }), false},
        {"上边距 5", wenb([](core::Wenb& w) { w.topOffset = 5; }), false},
        {"a text's last page", wenb([](core::Wenb& w) { w.lastPage = 3; }), false},
        {"a picture text's layout",
         [&] {
             document.EditItem<core::Tuw>(pictures, 0, core::fields::kStyle, [](core::Tuw& t) {
                 t.singleLine = 1;
                 t.topOffset = 9;
                 t.lastPage = 2;
             });
         },
         false},
        {"a table's last page",
         [&] {
             document.EditItem<core::Biaog>(table, 0, core::fields::kStyle,
                                            [](core::Biaog& b) { b.lastPage = 4; });
         },
         false},
        {"a single line's measures",
         edit(line,
              [](core::DocumentNode& n) {
                  auto* c = n.Window()->Content<core::DHWenb>();
                  c->lastPage = 7;
                  c->tailWidth = 3;
                  c->digitWidth = 6;
              }),
         false},
        {"the effect drawn, the pages and clock layout built",
         edit(text,
              [](core::DocumentNode& n) {
                  n.Window()->pickedEffect = "左移";
                  n.Window()->pageCount = 12;
                  n.Window()->clockLayout = std::make_unique<core::ClockLayout>();
              }),
         false},
        {"a program's turn", edit(program, [](core::DocumentNode& n) { n.Program()->played = 1; }),
         false},
        {"a screen's run",
         edit(screen,
              [](core::DocumentNode& n) {
                  core::Scrn& s = *n.Screen();
                  s.programCount = 3;
                  s.connected = 1;
                  s.broadcastSend = 1;
                  s.relayServerIp = "10.0.0.1";
                  s.cardPublicAddress = "1.2.3.4";
                  s.cardPublicPort = "9000";
              }),
         false},
        {"a text's name", wenb([](core::Wenb& w) { w.name = "改"; }), true},
        {"a table's document",
         [&] {
             document.EditItem<core::Biaog>(table, 0, core::fields::kContent,
                                            [](core::Biaog& b) { b.document = "DI"; });
         },
         true},
    };
    for (const Case& c : cases) {
        document.MarkUnmodified();
        c.change();
        EXPECT_EQ(document.Modified(), c.isEdit) << c.what;
    }
}

}  // namespace
