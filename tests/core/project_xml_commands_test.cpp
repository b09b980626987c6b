// The save and load of the program's own document: the save dialog, the
// messages of failures, and the start-up loader.
#include "core/project_xml_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "../support/scoped_hook.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "full_project.h"
#include "platform/dialogs.h"
#include "project_xml_test_support.h"

namespace core::testing {
namespace {

// Each test runs on the global program document, emptied and unnamed before and after it, so no
// test sees another's project.
class ProjectXmlCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        InitGlobals();
        ProgramDocument().Clear();
        ProgramDocument().SetFileName("");
    }
    void TearDown() override {
        ProgramDocument().Clear();
        ProgramDocument().SetFileName("");
        InitGlobals();
    }

    // The document's hooks are put back as they were, whatever a test installs.
    testsupport::ScopedHook<std::function<void(const Scrn&)>> screenReadHook{
        ProgramDocument().Hooks().screenRead};
    // Both hooks are restored when the fixture ends, whatever a test installed into them.
    testsupport::ScopedHook<std::function<void(DocumentNode&)>> panelUpdateHook{
        ProgramDocument().Hooks().panelUpdate};
    TempAppDir app;
    // Scripted dialogs: file answers are taken in order, and each request and message is recorded
    // for the checks.
    platform::ScopedScriptedDialogs dialogs;
};

TEST_F(ProjectXmlCommands, FirstSaveAsksForANameAndKeepsIt) {
    BuildFullProject(ProgramDocument());
    // The answer has no extension; the saved name is expected to get ".qm" added.
    dialogs->fileAnswers = {{app.Path("新工程")}};
    SaveProject();
    ASSERT_EQ(dialogs->fileRequests.size(), 1u);
    EXPECT_EQ(dialogs->fileRequests[0].filter, "节目文件|*.qm");
    EXPECT_EQ(dialogs->fileRequests[0].kind, platform::FileDialogKind::Save);
    EXPECT_EQ(ProjectFileName(), app.Path("新工程.qm"));
    EXPECT_TRUE(std::filesystem::exists(ProjectFileName()));
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_EQ(ProgramDocument().Selected(), &ProgramDocument().Screen(0))
        << "the save selects the first node";
    EXPECT_EQ(CurrentScreen(), ProgramDocument().Screen(0).Screen());

    // The kept name is reused, so no second dialog is asked for.
    EXPECT_EQ(SaveProject(), SaveOutcome::Saved);
    EXPECT_EQ(dialogs->fileRequests.size(), 1u) << "a named project is saved without asking";
}

TEST_F(ProjectXmlCommands, CancelledDialogSavesNothing) {
    BuildFullProject(ProgramDocument());
    // No file answer is scripted, which the test expects to act as a cancel.
    EXPECT_EQ(SaveProject(), SaveOutcome::Cancelled);
    EXPECT_EQ(ProjectFileName(), "");
    EXPECT_FALSE(std::filesystem::exists(app.Path("led_config.ini")));
    EXPECT_FALSE(std::filesystem::exists(app.Path("rtf")));
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(ProjectXmlCommands, FailedSaveIsShown) {
    BuildFullProject(ProgramDocument());
    // A folder named like the project file, so writing to that path fails.
    std::filesystem::create_directories(app.Path("dir.qm"));
    ProgramDocument().SetFileName(app.Path("dir.qm"));
    const std::string before = StoredFields(ProgramDocument());
    EXPECT_EQ(SaveProject(), SaveOutcome::Failed);
    ASSERT_EQ(dialogs->Texts().size(), 1u);
    EXPECT_EQ(dialogs->Texts()[0], "无法写入文件“" + app.Path("dir.qm") + "”：不是普通文件");
    EXPECT_EQ(ProjectFileName(), app.Path("dir.qm")) << "a project's own name stays";
    // The text files the save wrote first were new: they go again, and the
    // records keep the names they had.
    EXPECT_EQ(StoredFields(ProgramDocument()), before);
    for (const auto& entry : std::filesystem::directory_iterator(app.Path("rtf")))
        ADD_FAILURE() << "new item file left: " << entry.path();
}

TEST_F(ProjectXmlCommands, ANameJustChosenThatCannotBeWrittenIsNotKept) {
    BuildFullProject(ProgramDocument());
    std::filesystem::create_directories(app.Path("dir.qm"));
    // The first answer cannot be written; the second is used by the next save, which asks again.
    dialogs->fileAnswers = {{app.Path("dir.qm")}, {app.Path("ok.qm")}};
    EXPECT_EQ(SaveProject(), SaveOutcome::Failed);
    EXPECT_EQ(ProjectFileName(), "") << "the next save asks again";
    EXPECT_FALSE(std::filesystem::exists(app.Path("led_config.ini")));
    EXPECT_EQ(SaveProject(), SaveOutcome::Saved);
    EXPECT_EQ(dialogs->fileRequests.size(), 2u);
    EXPECT_EQ(ProjectFileName(), app.Path("ok.qm"));
}

TEST_F(ProjectXmlCommands, LoaderThrowsTheMessageAndKeepsTheDocument) {
    ProgramDocument().AddScreen(NewScreen());
    const std::string bad = app.Path("bad.qm");
    // The screen element has no Type attribute, which the error message below reports.
    WriteBytes(bad, "<Halvorin数据文件><显示屏 Name=\"x\"/></Halvorin数据文件>");
    try {
        LoadProjectFileOrThrow(bad);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "无法打开项目文件“" + bad + "”：显示屏 1，属性“Type”：缺少值（应为文本）。");
    }
    // The failed load left the one screen that was already there.
    EXPECT_EQ(ProgramDocument().ScreenCount(), 1u);

    DocumentTree source;
    BuildFullProject(source);
    const std::string good = app.Path("good.qm");
    ASSERT_TRUE(WriteProjectXmlFile(source, good).ok());
    LoadProjectFileOrThrow(good);
    EXPECT_EQ(ProgramDocument().ScreenCount(), 3u);
    // After the load, the current screen is the one holding the last window that was read.
    EXPECT_EQ(CurrentScreenNode(), &ProgramDocument().Screen(1))
        << "the screen of the last window read";
}

}  // namespace
}  // namespace core::testing
