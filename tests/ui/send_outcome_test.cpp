// What a send says outside the transfer: the progress dialog's caption names
// the transfer's wait while it lasts, and the status line after the end says
// how many sends the card left unanswered.
#include "ui/send_outcome.h"

#include <gtest/gtest.h>

#include "app_support.h"
#include "ui/tform5.h"

namespace {

using namespace std::chrono_literals;

TEST(SendOutcome, TheStatusLineCountsTheSendsLeftUnanswered) {
    struct Case {
        cardlink::TransferResult result;
        std::string text;
    };
    const Case cases[] = {
        {{cardlink::TransferEnd::Done, "", 3}, "发送完成：控制卡已收到 6 个扇区"},
        {{.end = cardlink::TransferEnd::Done, .blocks = 3, .unanswered = 1},
         "发送完成：控制卡已收到 6 个扇区（1 次发送未获控制卡应答）"},
        {{.end = cardlink::TransferEnd::Failed, .message = "建立连接失败", .unanswered = 14},
         "发送失败：建立连接失败（14 次发送未获控制卡应答）"},
        {{.end = cardlink::TransferEnd::Stopped, .unanswered = 2},
         "发送已停止（2 次发送未获控制卡应答）"},
        {{.end = cardlink::TransferEnd::Running, .unanswered = 2}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::SendOutcomeText(c.result, 0), c.text) << c.text;
}

TEST(SendOutcome, TheProgressCaptionNamesTheTransfersWaitWhileItLasts) {
    testsupport::EnsureApp();
    ui::TForm5 progress;
    cardlink::TransferWait wait{cardlink::WaitingFor::Connect, 3, 11, 0, 8400ms};
    ui::TForm5::Hooks hooks;
    hooks.transferResult = [] { return cardlink::TransferResult{}; };  // running
    hooks.transferWait = [&wait] { return wait; };
    progress.SetHooks(hooks);

    progress.Timer1Timer();
    EXPECT_EQ(progress.windowTitle(), "正在连接控制卡：第3次，共11次，最多还需9秒");
    wait = {cardlink::WaitingFor::LateReplies, 0, 0, 4, 27s};
    progress.Timer1Timer();
    EXPECT_EQ(progress.windowTitle(), "等待控制卡对先前4次发送的迟到应答，最多还需27秒");
    wait = {};
    progress.Timer1Timer();
    EXPECT_EQ(progress.windowTitle(), ui::TForm5::kSendingCaption);
}

}  // namespace
