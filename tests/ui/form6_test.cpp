// The group-control window over fakes: the sync button and its interval, the
// status line, the group send handing on, both refused together and closing.
#include <gtest/gtest.h>

#include "app_support.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "core/screen_records.h"
#include "link/send_data.h"
#include "ui/group_transfer_start.h"
#include "ui/tform6.h"

namespace {

using cardlink::TransferEnd;
using cardlink::TransferResult;

// Builds three screens whose mode texts put B in sync and A and C offline. The tests expect sync
// to select index 1 and the group send to visit only 0 and 2.
class Form6Test : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    Form6Test() {
        for (const auto& [name, mode] : {std::pair{"A", "脱机+单色"}, std::pair{"B", "同步+双色(桌面)"},
                                         std::pair{"C", "脱机+双色"}}) {
            core::Scrn screen = core::NewScreen();
            screen.Name = name;
            screen.MS = mode;
            document.AddScreen(std::move(screen));
        }
        ui::TForm6::Hooks hooks;
        // The group hooks serve empty frames and report every start as Running. The result comes
        // from the fixture field, so a test decides when a send ends.
        hooks.group.serveFrame = [](int) { return std::string(); };
        hooks.group.stop = [] {};
        hooks.group.startSend = [](int) { return TransferResult{TransferEnd::Running}; };
        hooks.group.result = [this] { return result; };
        form.SetHooks(hooks);
        form.SetMainWindow(&mainWindow);
    }
    // The main window as the group window reaches it.
    struct MainWindow : ui::MainWindowControl {
        void SelectScreen(int screen) override { selected.push_back(screen); }
        void ShowMain(bool shown) override { mainShown = shown; }
        void ShowPreview(bool shown) override { previewShown = shown; }
        std::vector<int> selected;
        bool mainShown = false;
        bool previewShown = false;
    };
    MainWindow mainWindow;
    // An alias into mainWindow, declared after it so the reference binds to a constructed member.
    std::vector<int>& selected = mainWindow.selected;
    // Starts as Running, so Timer2 ticks see the current send still going until a test assigns an
    // end.
    TransferResult result{TransferEnd::Running};
    core::ProjectDocument document;
    // Declared after document, which it takes by reference, so the form is destroyed first.
    ui::TForm6 form{document};
};

// Edit1's 250 becomes the timer interval. The first tick selects screen B (index 1). A second
// click on the same button stops sync, restores its caption and clears GroupSyncActive.
TEST_F(Form6Test, SyncStartsWithTheTypedIntervalAndStopsOnTheSameButton) {
    form.Edit1.setText("250");
    form.Button1.click();
    EXPECT_TRUE(form.Timer1.isActive());
    EXPECT_EQ(form.Timer1.interval(), 250);
    EXPECT_EQ(form.Button1.text(), "停止同步");
    form.Timer1Timer();
    EXPECT_EQ(form.Label2.text(), "正在同步B");
    EXPECT_EQ(selected, std::vector<int>{1});
    form.Button1.click();
    EXPECT_FALSE(form.Timer1.isActive());
    EXPECT_EQ(form.Button1.text(), "多屏同步");
    EXPECT_EQ(core::GroupSyncActive.load(), 0);
}

// An empty interval is dropped with no message. "1e3" is not an integer, so it gets the message
// and starts nothing.
TEST_F(Form6Test, BadIntervalStartsNothing) {
    form.Edit1.setText("");
    form.Button1.click();
    EXPECT_TRUE(dialogs->messages.empty());
    form.Edit1.setText("1e3");
    form.Button1.click();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"“1e3”不是有效的整数值"});
    EXPECT_FALSE(form.Timer1.isActive());
    EXPECT_EQ(form.Button1.text(), "多屏同步");
}

// While the group send runs, sync is refused with a message. A failure is shown on one tick. The
// next tick skips B and starts C. When C finishes, Timer2 stops and the summary counts one success
// and one failure.
TEST_F(Form6Test, GroupSendShowsAFailureAndGoesOnThenSyncIsRefusedMeanwhile) {
    form.Button2.click();
    EXPECT_TRUE(form.Timer2.isActive());
    EXPECT_EQ(form.Label2.text(), "正在发送A");
    form.Button1.click();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"脱机群发正在进行,请等待发送结束!"});
    EXPECT_FALSE(form.Timer1.isActive());
    result = {TransferEnd::Failed, "建立连接失败"};
    form.Timer2Timer();  // A failed: shown, B skipped
    EXPECT_EQ(form.Label2.text(), "发送失败A: 建立连接失败");
    form.Timer2Timer();  // C started
    EXPECT_EQ(form.Label2.text(), "正在发送C");
    result = {TransferEnd::Done};
    form.Timer2Timer();
    EXPECT_FALSE(form.Timer2.isActive());
    EXPECT_EQ(selected, (std::vector<int>{0, 2}));
    EXPECT_EQ(form.Label2.text(), "脱机群发结束：成功1个，失败1个");
}

TEST_F(Form6Test, MultiScreenSyncDoesNotStartOnAnEmptyProject) {
    core::ProjectDocument none;
    ui::TForm6 empty{none};
    ui::TForm6::Hooks hooks;
    // The hook records any screen it is asked to serve, so an empty selected list proves that
    // neither button reached it.
    hooks.group.serveFrame = [this](int s) { return selected.push_back(s), std::string(); };
    empty.SetHooks(hooks);
    empty.Button1.click();
    EXPECT_FALSE(empty.Timer1.isActive());
    EXPECT_EQ(empty.Button1.text(), "多屏同步");
    EXPECT_EQ(core::GroupSyncActive.load(), 0);
    empty.Button2.click();
    EXPECT_FALSE(empty.Timer2.isActive());
    EXPECT_EQ(core::GroupSendActive.load(), 0);
    EXPECT_EQ(empty.Label2.text(), "准备");
    EXPECT_TRUE(selected.empty());
    EXPECT_TRUE(dialogs->messages.empty());
}

// Closing while sync runs stops it, clears both global flags and shows both the main and the
// preview windows.
TEST_F(Form6Test, ClosingStopsBothAndShowsTheMainWindows) {
    form.show();
    form.Button1.click();
    form.close();
    EXPECT_TRUE(mainWindow.mainShown);
    EXPECT_TRUE(mainWindow.previewShown);
    EXPECT_FALSE(form.Timer1.isActive());
    EXPECT_EQ(form.Button1.text(), "多屏同步");
    EXPECT_EQ(core::GroupSyncActive.load(), 0);
    EXPECT_EQ(core::GroupSendActive.load(), 0);
}

}  // namespace

namespace {

// Counts a start only if the send command itself publishes a result. A command that publishes
// nothing gives Failed with kSendNotStarted.
TEST(GroupTransferStart, StartedOrRefusedByTheSendCommand) {
    using cardlink::TransferEnd;
    // The send command started its transfer thread.
    EXPECT_EQ(ui::StartGroupTransfer([] { cardlink::PublishTransferResult({}); }).end,
              TransferEnd::Running);
    // It refused (no card bound): the last transfer's Done is not taken for this one.
    cardlink::TransferResult done;
    // A Done from an earlier transfer is published first, so the check below shows it is not
    // mistaken for the new start.
    done.end = TransferEnd::Done;
    cardlink::PublishTransferResult(done);
    const cardlink::TransferResult refused = ui::StartGroupTransfer([] {});
    EXPECT_EQ(refused.end, TransferEnd::Failed);
    EXPECT_EQ(refused.message, ui::kSendNotStarted);
}

}  // namespace
