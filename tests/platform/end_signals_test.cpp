// The signals that ask the program to end reach its event loop, once, and
// leave the process as they found it when their taker goes. (A second
// signal ends the process at once: a process of its own shows it, in the
// `probe ui` tests.)
#include "platform/end_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <vector>

#include "../support/event_loop_wait.h"
#include "gui_app.h"

namespace {

// The handling of `signal` as it stands.
struct sigaction HandlingOf(int signal) {
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    return now;
}

// Sets `signal`'s handling for its life, the earlier one back after.
class ScopedHandling {
  public:
    ScopedHandling(int signal, void (*handler)(int)) : signal_(signal) {
        struct sigaction set {};
        set.sa_handler = handler;
        sigemptyset(&set.sa_mask);
        ::sigaction(signal, &set, &earlier_);
    }
    ~ScopedHandling() { ::sigaction(signal_, &earlier_, nullptr); }
    ScopedHandling(const ScopedHandling&) = delete;
    ScopedHandling& operator=(const ScopedHandling&) = delete;

  private:
    int signal_;
    struct sigaction earlier_ {};
};

void CountedElsewhere(int) {}

TEST(EndSignals, EachSignalReachesTheLoopOnceAndTheEarlierHandlingComesBack) {
    testsupport::EnsureGuiApp();
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        // Caught by a handler of its own before and after: were the taker to
        // leave anything else behind, a stray signal would end the tests.
        const ScopedHandling own(signal, CountedElsewhere);
        std::vector<int> ended;
        {
            platform::EndSignals endSignals;
            ASSERT_EQ(endSignals.NotTaken(), "");
            endSignals.OnSignal([&](int taken) { ended.push_back(taken); });
            EXPECT_EQ(endSignals.Taken(), 0);
            ASSERT_EQ(::kill(::getpid(), signal), 0);
            ASSERT_TRUE(
                testsupport::WaitFor("the signal in the loop", [&] { return !ended.empty(); }));
            EXPECT_EQ(ended, std::vector<int>{signal});
            EXPECT_EQ(endSignals.Taken(), signal);
            // Nothing more runs for it: the end runs once.
            QCoreApplication::processEvents();
            EXPECT_EQ(ended.size(), 1u);
        }
        EXPECT_EQ(HandlingOf(signal).sa_handler, &CountedElsewhere);
    }
}

// A caller that works between steps of its own, outside the event loop,
// sees a signal taken before the loop reads its wake: the end runs there,
// with the work done so far, and the loop does not run it again.
TEST(EndSignals, ASignalTakenOutsideTheLoopEndsThereOnce) {
    testsupport::EnsureGuiApp();
    const ScopedHandling own(SIGTERM, CountedElsewhere);
    std::vector<int> ended;
    platform::EndSignals endSignals;
    ASSERT_EQ(endSignals.NotTaken(), "");
    endSignals.EndTakenNow();
    EXPECT_TRUE(ended.empty()) << "nothing without a signal";
    endSignals.OnSignal([&](int taken) { ended.push_back(taken); });
    // Raised on this thread, the handler has run when it returns.
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_EQ(endSignals.Taken(), SIGTERM);
    EXPECT_TRUE(ended.empty()) << "the loop has not run";
    endSignals.EndTakenNow();
    EXPECT_EQ(ended, std::vector<int>{SIGTERM});
    QCoreApplication::processEvents();
    endSignals.EndTakenNow();
    EXPECT_EQ(ended.size(), 1u) << "the end runs once";
}

TEST(EndSignals, ASignalIgnoredAtTheStartStaysIgnored) {
    testsupport::EnsureGuiApp();
    const ScopedHandling ignored(SIGHUP, SIG_IGN);
    platform::EndSignals endSignals;
    ASSERT_EQ(endSignals.NotTaken(), "");
    EXPECT_EQ(HandlingOf(SIGHUP).sa_handler, SIG_IGN) << "started under nohup, it stays so";
    EXPECT_NE(HandlingOf(SIGTERM).sa_handler, SIG_DFL);
}

TEST(EndSignals, OneTakerAtATime) {
    testsupport::EnsureGuiApp();
    platform::EndSignals first;
    ASSERT_EQ(first.NotTaken(), "");
    const auto handler = HandlingOf(SIGTERM).sa_handler;
    {
        const platform::EndSignals second;
        EXPECT_NE(second.NotTaken(), "");
        EXPECT_EQ(second.Taken(), 0);
    }
    EXPECT_EQ(HandlingOf(SIGTERM).sa_handler, handler) << "the second leaves the first's handling";
}

}  // namespace
