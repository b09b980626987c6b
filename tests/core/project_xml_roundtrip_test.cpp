// Save and load of the XML project file as a whole: full round trips, the
// bytes of a second save, files written beside the executable, and a file in
// GBK with a declaration.
#include <gtest/gtest.h>

#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>

#include "../support/scoped_hook.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "core/project_json.h"
#include "core/project_xml_file.h"
#include "full_project.h"
#include "project_xml_test_support.h"

namespace core::testing {
namespace {

class ProjectXmlRoundTrip : public ::testing::Test {
  protected:
    SaveResult Save(ProjectDocument& tree, std::string& name) {
        // The chooser cancels if it is asked, which it is not when a name is given.
        return SaveXmlAs(tree, name, [] { return std::nullopt; });
    }

    TempAppDir app;
    // A Chinese file name exercises a non-ASCII path.
    std::string file = app.Path("工程.qm");
};

TEST_F(ProjectXmlRoundTrip, FullProjectLoadsBackFieldByField) {
    ProjectDocument saved;
    BuildFullProject(saved);
    ASSERT_EQ(Save(saved, file).outcome, SaveOutcome::Saved);

    ProjectDocument loaded;
    ASSERT_TRUE(LoadProjectFile(loaded, file).ok());
    // The JSON comparison covers more than the stored fields, with secrets in clear on both sides.
    EXPECT_EQ(StoredFields(loaded), StoredFields(saved));
    // Every field, runtime ones and the preview images included.
    EXPECT_EQ(ProjectToJson(loaded.Tree(), Secrets::Clear),
              ProjectToJson(saved.Tree(), Secrets::Clear));

    // The texts came back from the files the save made in "rtf".
    const auto& text = *loaded.Screen(0).Child(0).Child(1).Window()->Items<Wenb>();
    EXPECT_EQ(text.At(0).stream, kFullProjectRtf);
    EXPECT_EQ(text.At(0).FileName.rfind(app.Path("rtf/"), 0), 0u) << text.At(0).FileName;
    // Each text item gets a file of its own.
    EXPECT_NE(text.At(0).FileName, text.At(1).FileName);
    EXPECT_EQ(loaded.Screen(0).Child(0).Child(2).Window()->Content<DHWenb>()->stream,
              kFullProjectLine);
    EXPECT_EQ(ReadBytes(text.At(1).FileName), QByteArray(kFullProjectRtf));
}

// A loaded project saved again under another name gives the same bytes. The writer is
// deterministic, and the load keeps every written value.
TEST_F(ProjectXmlRoundTrip, LoadedAndSavedAgainGivesTheSameBytes) {
    ProjectDocument original;
    BuildFullProject(original);
    ASSERT_EQ(Save(original, file).outcome, SaveOutcome::Saved);
    const QByteArray first = ReadBytes(file);

    ProjectDocument loaded;
    ASSERT_TRUE(LoadProjectFile(loaded, file).ok());
    const std::string second = app.Path("second.qm");
    std::string name = second;
    ASSERT_EQ(Save(loaded, name).outcome, SaveOutcome::Saved);
    EXPECT_EQ(ReadBytes(second), first);
    EXPECT_TRUE(first.startsWith("<Halvorin数据文件><显示屏 Name=\"大厅显示屏\" Type=\"QM-2A\""))
        << first.left(120).toStdString();
}

TEST_F(ProjectXmlRoundTrip, SaveRecordsThePathInLedConfig) {
    ProjectDocument tree;
    BuildFullProject(tree);
    ASSERT_EQ(Save(tree, file).outcome, SaveOutcome::Saved);
    EXPECT_EQ(ReadBytes(app.Path("led_config.ini")), QByteArray::fromStdString(file));
}

// A text changed since the last save goes into a file of its own; the file
// the saved project named keeps its bytes, and an unchanged text its file.
TEST_F(ProjectXmlRoundTrip, ASecondSaveWritesAChangedTextIntoANewFile) {
    ProjectDocument tree;
    BuildFullProject(tree);
    ASSERT_EQ(Save(tree, file).outcome, SaveOutcome::Saved);
    auto* content = tree.Screen(0).Child(0).Child(3).Window()->Content<JZWenb>();
    const std::string path = content->FileName;
    const QByteArray before = ReadBytes(path);
    const auto files = [this] {
        return QDir(QString::fromStdString(app.Path("rtf"))).entryList(QDir::Files).size();
    };
    // Five files after the first save are the baseline for the counts below.
    EXPECT_EQ(files(), 5) << "two text items, one single-line text and one static text in the "
                             "first program; the dynamic-data window makes one more";
    content->stream = "改过的\r\n";
    ASSERT_EQ(Save(tree, file).outcome, SaveOutcome::Saved);
    // The changed text moved to a new path.
    EXPECT_NE(content->FileName, path);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(ReadBytes(content->FileName), QByteArray("改过的\r\n"));
    EXPECT_EQ(files(), 6) << "one new file, for the changed text";
    const std::string changed = content->FileName;
    ASSERT_EQ(Save(tree, file).outcome, SaveOutcome::Saved);
    // A third save with nothing changed keeps the path and writes no file.
    EXPECT_EQ(content->FileName, changed);
    EXPECT_EQ(files(), 6) << "saved unchanged, nothing is written";
}

TEST_F(ProjectXmlRoundTrip, EmptyTreeSavesTheRootAloneAndLoadsNothing) {
    ProjectDocument empty;
    ASSERT_EQ(Save(empty, file).outcome, SaveOutcome::Saved);
    // An empty tree writes only the self-closing root.
    EXPECT_EQ(ReadBytes(file), QByteArray("<Halvorin数据文件/>"));

    ProjectDocument tree;
    BuildFullProject(tree);
    DocumentNode* selected = &tree.Screen(1);
    tree.Select(selected);
    // Loading a file with no screens adds nothing and keeps the selection.
    ASSERT_TRUE(LoadProjectFile(tree, file).ok());
    EXPECT_EQ(tree.ScreenCount(), 2u);
    EXPECT_EQ(tree.Selected(), selected);
}

TEST_F(ProjectXmlRoundTrip, LoadAppendsAndSelectsTheLastWindowRead) {
    ProjectDocument tree;
    BuildFullProject(tree);
    ASSERT_EQ(Save(tree, file).outcome, SaveOutcome::Saved);
    std::vector<NodeId> updated;
    std::vector<std::string> screensRead;
    // Each hook stays installed until its ScopedHook leaves scope at the end of the test.
    const testsupport::ScopedHook panelUpdate(
        tree.Hooks().panelUpdate, [&](DocumentNode& node) { updated.push_back(node.Id()); });
    const testsupport::ScopedHook screenRead(
        tree.Hooks().screenRead, [&](const Scrn& screen) { screensRead.push_back(screen.Name); });
    ASSERT_TRUE(LoadProjectFile(tree, file).ok());
    // The two loaded screens are appended after the two already present.
    ASSERT_EQ(tree.ScreenCount(), 4u);
    // The last window read lies in the second program of the first appended screen.
    const DocumentNode& last = tree.Screen(2).Child(1).Child(7);
    EXPECT_EQ(tree.Selected(), &last);
    // The 16 updates match the 16 window elements the format test counts.
    ASSERT_EQ(updated.size(), 16u) << "every window read is selected and updated";
    EXPECT_EQ(updated.back(), last.Id());
    EXPECT_EQ(screensRead, (std::vector<std::string>{"大厅显示屏", "门口屏"}));
    EXPECT_EQ(tree.CurrentScreenNode(), &tree.Screen(2));
    // The last window's preview is tagged with its node id and built at the window's width.
    EXPECT_EQ(tree.Pictures().Window(*last.Window()).tag, last.Id());
    EXPECT_EQ(tree.Pictures().Window(*last.Window()).picture.Width(), last.Window()->w);
}

TEST_F(ProjectXmlRoundTrip, GbkDeclaredFileLoadsWithItsChineseTexts) {
    const std::string fixture = std::string(VORLENTA_FIXTURES) + "/xml/gbk_declared.qm";
    // The fixture's text path resolves to this file under the app folder.
    WriteBytes(app.Path("rtf/1.rtf"), QByteArray("\xbe\xb2\xd6\xb9\r\n"));  // "静止" in GBK
    ProjectDocument tree;
    ASSERT_TRUE(LoadProjectFile(tree, fixture).ok());
    ASSERT_EQ(tree.ScreenCount(), 1u);
    const Scrn& screen = *tree.Screen(0).Screen();
    EXPECT_EQ(screen.Name, "显示屏一");
    EXPECT_EQ(screen.MS, "脱机+双色");
    EXPECT_EQ(screen.SM, "16扫");
    const DocumentNode& program = tree.Screen(0).Child(0);
    EXPECT_EQ(program.Program()->Name, "节目甲");
    EXPECT_EQ(program.Program()->bk, "四点顺");
    const Neir& window = *program.Child(0).Window();
    EXPECT_EQ(window.Name, "静止文本");
    const JZWenb& text = *window.Content<JZWenb>();
    EXPECT_EQ(text.duiq, "左对齐");
    EXPECT_EQ(text.zit, "宋体");
    // The fixture's stored path is relative and uses backslashes.
    EXPECT_EQ(text.FileName, app.Path("rtf/1.rtf")) << "\"\\\" turned to \"/\", under AppDir()";
    EXPECT_EQ(text.stream, "静止\r\n") << "a GBK text file is read as GBK";
}

TEST_F(ProjectXmlRoundTrip, DeclaredEncodingsAreHonoured) {
    const QByteArray gbk = ReadBytes(std::string(VORLENTA_FIXTURES) + "/xml/gbk_declared.qm");
    // The fixture is decoded as GBK once, then re-encoded below in each declared encoding.
    const QString text = QStringDecoder("GBK").decode(gbk);
    ASSERT_TRUE(text.contains(u"显示屏一"));
    WriteBytes(app.Path("rtf/1.rtf"), "x");
    for (const char* encoding : {"GB2312", "GB18030", "UTF-16", "UTF-8", "UTF-7", "UTF-32"}) {
        SCOPED_TRACE(encoding);
        QString declared = text;
        // The declaration is changed so it matches the bytes actually written.
        declared.replace(QStringLiteral("encoding=\"GBK\""),
                         QStringLiteral("encoding=\"%1\"").arg(encoding));
        // A byte-order mark is written for every encoding, including UTF-16 and UTF-32.
        QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
        WriteBytes(file, encoder.encode(declared));
        ProjectDocument tree;
        ASSERT_TRUE(LoadProjectFile(tree, file).ok());
        EXPECT_EQ(tree.Screen(0).Screen()->Name, "显示屏一");
        EXPECT_EQ(tree.Screen(0).Child(0).Child(0).Window()->Content<JZWenb>()->duiq, "左对齐");
    }
}

}  // namespace
}  // namespace core::testing
