#include "platform/dialogs.h"

#include <gtest/gtest.h>

namespace {

using platform::Buttons;
using platform::Reply;

TEST(Dialogs, ScriptedRecordsMessagesAndAnswersInOrder) {
    platform::ScopedScriptedDialogs script;
    script->replies = {Reply::Yes, Reply::Ok};
    script->fileAnswers = {{"/tmp/a.qm"}};

    platform::ShowMessage("文件结构不对!");
    EXPECT_TRUE(platform::AskYesNo("保存吗?", "确认"));
    EXPECT_TRUE(platform::AskOkCancel("确定要删除吗？", "确认"));
    // The two replies went to the two questions before this one, so none is left for it.
    EXPECT_FALSE(platform::AskYesNo("again?")) << "an empty script answers No";
    EXPECT_EQ(platform::SaveFileDialog("节目文件|*.qm", "qm"), "/tmp/a.qm");
    EXPECT_EQ(platform::OpenFileDialog("节目文件|*.qm"), std::nullopt) << "then cancels";

    EXPECT_EQ(script->Texts(),
              (std::vector<std::string>{"文件结构不对!", "保存吗?", "确定要删除吗？", "again?"}));
    EXPECT_EQ(script->messages[2].caption, "确认");
    EXPECT_EQ(script->messages[2].buttons, Buttons::OkCancel);
    ASSERT_EQ(script->fileRequests.size(), 2u);
    EXPECT_EQ(script->fileRequests[0].kind, platform::FileDialogKind::Save);
    EXPECT_EQ(script->fileRequests[0].defaultExtension, "qm");
}

TEST(Dialogs, ScopeRestoresThePreviousImplementation) {
    const auto before = platform::CurrentDialogs();
    {
        platform::ScopedScriptedDialogs script;
        EXPECT_NE(platform::CurrentDialogs(), before);
    }
    EXPECT_EQ(platform::CurrentDialogs(), before);
}

TEST(Dialogs, FilterTextBecomesQtFilter) {
    EXPECT_EQ(platform::QtFilterFromPipes("节目文件|*.qm"), "节目文件 (*.qm)");
    // Patterns split on ';' are joined with spaces, name and pattern pairs are joined with ';;',
    // and '*.*' becomes '*'.
    EXPECT_EQ(platform::QtFilterFromPipes("图片|*.bmp;*.jpg|所有文件|*.*"),
              "图片 (*.bmp *.jpg);;所有文件 (*)");
    EXPECT_EQ(platform::QtFilterFromPipes(""), "");
}

}  // namespace
