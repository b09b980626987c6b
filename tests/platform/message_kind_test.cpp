// Which icon a message carries is decided where it is shown: every message is
// a refusal (the warning icon) unless it is shown as a notice, or as the end
// of an action that was done.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace {

using platform::Severity;

TEST(MessageKind, EveryMessageNotShownAsANoticeIsARefusal) {
    struct Case {
        const char* what;
        std::function<void()> show;
        Severity severity;
    };
    const std::vector<Case> cases = {
        {"a message", [] { platform::ShowMessage("显示屏没有绑定控制卡,请先绑定!"); },
         Severity::Refusal},
        {"a box of one button with a caption",
         [] { platform::MessageBox("文件格式不正确", "tip", platform::Buttons::Ok); },
         Severity::Refusal},
        {"a refusal", [] { platform::ShowRefusal("“abc”不是有效的整数值"); }, Severity::Refusal},
        {"an action that failed", [] { platform::ShowOutcome(false, "通讯超时!"); },
         Severity::Refusal},
        {"an action that was done", [] { platform::ShowOutcome(true, "设置成功!"); },
         Severity::Notice},
        {"a notice", [] { platform::ShowNotice("ok"); }, Severity::Notice},
    };
    for (const Case& c : cases) {
        platform::ScopedScriptedDialogs script;
        c.show();
        ASSERT_EQ(script->messages.size(), 1u) << c.what;
        EXPECT_EQ(script->messages[0].severity, c.severity) << c.what;
    }
}

TEST(MessageKind, ANoticeKeepsItsCaption) {
    platform::ScopedScriptedDialogs script;
    platform::ShowNotice("12 ms", "时序");
    ASSERT_EQ(script->messages.size(), 1u);
    EXPECT_EQ(script->messages[0],
              (platform::Message{"12 ms", "时序", platform::Buttons::Ok, Severity::Notice}));
}

}  // namespace
