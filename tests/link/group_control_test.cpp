// Group control over fakes: the sync's walk, the group send passing over
// skipped and failed screens, the interval text and the two functions refusing
// each other.
#include "link/group_control.h"

#include <gtest/gtest.h>

#include "core/globals.h"

namespace {

using namespace cardlink;

// Per the tests below, sync serves screens of kDesk's mode, and group send skips them but sends
// kOffline screens.
const std::string kDesk = "同步+单色(桌面)";
const std::string kOffline = "脱机+双色";

struct Fakes {
    std::vector<std::string> calls;
    // The n-th started send ends with results[n-1] once `ended` is set. results.at throws if more
    // sends end than results were given.
    std::vector<TransferResult> results;  // the outcome of each started transfer, in order
    size_t started = 0;
    bool ended = false;  // the running transfer has ended
    // The hooks are listed in the order GroupHooks takes them: serve, stop, start send, poll. The
    // serve hook's comma expression records the call and then returns an empty string.
    GroupHooks Hooks() {
        return {
            [this](int s) { return calls.push_back("serve " + std::to_string(s)), std::string(); },
            [this] { calls.push_back("stop"); },
            [this](int s) {
                calls.push_back("send " + std::to_string(s));
                // Each start clears `ended`, so the new transfer stays Running until the test sets
                // it again.
                ended = false;
                ++started;
                return TransferResult{TransferEnd::Running};
            },
            [this] {
                return ended ? results.at(started - 1) : TransferResult{TransferEnd::Running};
            }};
    }
};

// Three desk screens and five ticks: serve B, stop, serve C, stop, then wrap round to serve A.
// This gives served {1,-1,2,-1,0} and one hook call per tick.
TEST(GroupSync, WalksServingAndStoppingInTurn) {
    Fakes fakes;
    GroupControl group(fakes.Hooks());
    group.SetScreens({{"A", kDesk}, {"B", kDesk}, {"C", kDesk}});
    const GroupStart start = group.StartSync("1000");
    ASSERT_TRUE(start.started);
    // The interval text is taken as milliseconds: "1000" becomes 1000.
    EXPECT_EQ(start.intervalMs, 1000);
    EXPECT_EQ(core::GroupSyncActive.load(), 1);
    std::vector<int> served;
    std::vector<std::string> statuses;
    for (int i = 0; i < 5; ++i) {
        const SyncTick tick = group.SyncTimerTick();
        served.push_back(tick.serve ? tick.screen : -1);
        statuses.push_back(tick.status);
    }
    EXPECT_EQ(served, (std::vector<int>{1, -1, 2, -1, 0}));
    EXPECT_EQ(statuses[0], "正在同步B");
    EXPECT_EQ(fakes.calls,
              (std::vector<std::string>{"serve 1", "stop", "serve 2", "stop", "serve 0"}));
    group.StopSync();
    EXPECT_EQ(core::GroupSyncActive.load(), 0);
}

// The offline screen B still takes its tick: serve is true with screen -1, and no hook is called.
TEST(GroupSync, OtherModesKeepTheirTurnWithoutAFrame) {
    Fakes fakes;
    GroupControl group(fakes.Hooks());
    group.SetScreens({{"A", kDesk}, {"B", kOffline}});
    ASSERT_TRUE(group.StartSync("5").started);
    const SyncTick tick = group.SyncTimerTick();
    EXPECT_TRUE(tick.serve);
    EXPECT_EQ(tick.screen, -1);
    EXPECT_TRUE(fakes.calls.empty());
}

// Only whole numbers of at least 1 start a sync. Empty text is refused with no message at all.
TEST(GroupSync, IntervalMustBeAWholeNumberOfAtLeastOne) {
    struct Case {
        std::string text;
        bool started;
        std::string message;
    };
    const Case cases[] = {
        {"", false, ""},
        {"abc", false, "“abc”不是有效的整数值"},
        {"0", false, "“0”不是有效的整数值"},
        {"-5", false, "“-5”不是有效的整数值"},
        {"2.5", false, "“2.5”不是有效的整数值"},
        {"70", true, ""},
    };
    for (const Case& c : cases) {
        Fakes fakes;
        GroupControl group(fakes.Hooks());
        group.SetScreens({{"A", kDesk}});
        const GroupStart start = group.StartSync(c.text);
        EXPECT_EQ(start.started, c.started) << c.text;
        EXPECT_EQ(start.message, c.message) << c.text;
        EXPECT_EQ(group.SyncRunning(), c.started) << c.text;
    }
}

TEST(GroupSend, SkipsSyncScreensAndPassesOverAFailure) {
    Fakes fakes;
    // Results are used in start order: A gets the timeout failure, and C, the second send started,
    // gets Done.
    fakes.results = {{TransferEnd::Failed, "通讯超时!"}, {TransferEnd::Done}};
    GroupControl group(fakes.Hooks());
    group.SetScreens({{"A", kOffline}, {"B", kDesk}, {"C", "脱机+单色"}});
    ASSERT_TRUE(group.StartSend().started);
    EXPECT_EQ(core::GroupSendActive.load(), 1);
    EXPECT_EQ(group.Status(), "正在发送A");
    EXPECT_TRUE(group.SendTimerTick());  // A still running: nothing moves
    EXPECT_EQ(fakes.started, 1u);
    fakes.ended = true;                  // A failed
    // A single tick records A's failure and skips B without calling startSend for it.
    EXPECT_TRUE(group.SendTimerTick());  // recorded, B skipped
    EXPECT_EQ(group.Status(), "发送失败A: 通讯超时!");
    EXPECT_TRUE(group.SendTimerTick());  // C started
    EXPECT_EQ(group.Status(), "正在发送C");
    fakes.ended = true;
    EXPECT_FALSE(group.SendTimerTick());  // C done, the last screen: the group ends
    EXPECT_EQ(core::GroupSendActive.load(), 0);
    ASSERT_EQ(group.SendRecords().size(), 3u);
    EXPECT_EQ(group.SendRecords()[0].outcome, SendOutcome::Failed);
    EXPECT_EQ(group.SendRecords()[1].outcome, SendOutcome::Skipped);
    EXPECT_EQ(group.SendRecords()[2].outcome, SendOutcome::Done);
    EXPECT_EQ(fakes.calls, (std::vector<std::string>{"send 0", "send 2"}));
    // The totals count A as failed and C as succeeded; B appears in neither.
    EXPECT_EQ(group.Status(), "脱机群发结束：成功1个，失败1个") << "the skipped screen is neither";
}

TEST(GroupSend, SendThatCannotStartIsFailedAndTheGroupGoesOn) {
    Fakes fakes;
    GroupHooks hooks = fakes.Hooks();
    // A send that fails the moment it starts ends the whole group in one tick, with every screen
    // failed.
    hooks.startSend = [](int) {
        return TransferResult{TransferEnd::Failed, "显示屏没有绑定控制卡,请先绑定!"};
    };
    GroupControl group(hooks);
    group.SetScreens({{"A", kOffline}, {"B", kOffline}});
    group.StartSend();
    EXPECT_FALSE(group.SendTimerTick());
    ASSERT_EQ(group.SendRecords().size(), 2u);
    EXPECT_EQ(group.SendRecords()[1].outcome, SendOutcome::Failed);
    EXPECT_EQ(group.Status(), "脱机群发结束：成功0个，失败2个");
}

// With no screens, neither function starts or touches the shared flags, and a sync tick serves
// nothing.
TEST(GroupControlBoth, NeitherStartsWithoutAScreen) {
    Fakes fakes;
    GroupControl group(fakes.Hooks());
    EXPECT_FALSE(group.StartSync("100").started);
    EXPECT_FALSE(group.SyncRunning());
    EXPECT_FALSE(group.StartSend().started);
    EXPECT_FALSE(group.SendRunning());
    EXPECT_EQ(core::GroupSyncActive.load(), 0);
    EXPECT_EQ(core::GroupSendActive.load(), 0);
    EXPECT_FALSE(group.SyncTimerTick().serve);
    EXPECT_TRUE(fakes.calls.empty());
}

TEST(GroupControlBoth, EachRefusesWhileTheOtherRuns) {
    Fakes fakes;
    GroupControl group(fakes.Hooks());
    group.SetScreens({{"A", kOffline}, {"B", kDesk}});
    ASSERT_TRUE(group.StartSync("100").started);
    const GroupStart send = group.StartSend();
    EXPECT_FALSE(send.started);
    EXPECT_EQ(send.message, kSyncRunningRefusal);
    EXPECT_TRUE(fakes.calls.empty());
    group.StopSync();
    ASSERT_TRUE(group.StartSend().started);
    const GroupStart sync = group.StartSync("100");
    EXPECT_FALSE(sync.started);
    EXPECT_EQ(sync.message, kSendRunningRefusal);
    // Close ends the running send and clears GroupSendActive without waiting for a tick.
    group.Close();
    EXPECT_FALSE(group.SendRunning());
    EXPECT_EQ(core::GroupSendActive.load(), 0);
}

}  // namespace
