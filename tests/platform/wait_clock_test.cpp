// The clocks behind waits: a stepped clock moves only when told or slept on,
// can hold a sleeping thread until the test steps it, and a wait on it asks
// for its event without blocking; a scaled clock shortens every real wait by
// its speed.
#include "platform/wait_clock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(SteppedClock, MovesOnlyWhenAdvancedOrSleptOn) {
    SteppedClock clock;
    const auto start = clock.Now();
    EXPECT_EQ(clock.Now(), start);
    clock.Advance(250ms);
    EXPECT_EQ(clock.Now() - start, 250ms);
    clock.Sleep(1s);  // passes at once
    EXPECT_EQ(clock.Now() - start, 1250ms);
    EXPECT_EQ(clock.Slept(), 1s);
    clock.Sleep(-5ms);
    EXPECT_EQ(clock.Now() - start, 1250ms) << "a negative span is no time";
}

TEST(SteppedClock, AWaitAsksForItsEventWithoutBlockingAndMovesOnByItsSpan) {
    SteppedClock clock;
    const auto start = clock.Now();
    std::vector<std::chrono::milliseconds> bounds;
    bool event = false;
    const WaitClock::EventWait wait = [&](std::chrono::milliseconds bound) {
        bounds.push_back(bound);
        return event;
    };
    EXPECT_FALSE(clock.WaitFor(400ms, wait));
    EXPECT_EQ(clock.Now() - start, 400ms);
    EXPECT_EQ(bounds, (std::vector<std::chrono::milliseconds>{0ms, 0ms}));
    event = true;
    EXPECT_TRUE(clock.WaitFor(400ms, wait));
    EXPECT_EQ(clock.Now() - start, 400ms) << "an event that is there ends the wait at once";
}

TEST(SteppedClock, AHeldSleeperGoesOnOnlyWhenTheTimeReachesTheEndOfItsSleep) {
    SteppedClock clock;
    clock.HoldSleepers(true);
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        clock.Sleep(100ms);
        woke = true;
    });
    ASSERT_TRUE(clock.AwaitSleepers(1));
    clock.Advance(60ms);
    EXPECT_TRUE(clock.AwaitSleepers(1)) << "60 of 100 ms passed: still asleep";
    EXPECT_FALSE(woke);
    clock.Advance(40ms);
    sleeper.join();
    EXPECT_TRUE(woke);
    EXPECT_FALSE(clock.AwaitSleepers(1, 0ms));
}

TEST(SteppedClock, ReleasingTheHoldWakesEverySleeper) {
    SteppedClock clock;
    clock.HoldSleepers(true);
    std::thread a([&] { clock.Sleep(1h); }), b([&] { clock.Sleep(2h); });
    ASSERT_TRUE(clock.AwaitSleepers(2));
    clock.HoldSleepers(false);
    a.join();
    b.join();
    EXPECT_EQ(clock.Slept(), 3h);
}

TEST(ScaledClock, ShortensTheRealWaitByItsSpeed) {
    ScaledClock clock(8);
    std::chrono::milliseconds bound{-1};
    EXPECT_TRUE(clock.WaitFor(1000ms, [&](std::chrono::milliseconds real) {
        bound = real;
        return true;
    }));
    EXPECT_EQ(bound, 125ms);
    // A pause shorter than a real millisecond: asked before and after a sleep.
    std::vector<std::chrono::milliseconds> bounds;
    EXPECT_FALSE(clock.WaitFor(1ms, [&](std::chrono::milliseconds real) {
        bounds.push_back(real);
        return false;
    }));
    EXPECT_EQ(bounds, (std::vector<std::chrono::milliseconds>{0ms, 0ms}));
    EXPECT_EQ(ScaledClock(0).Speed(), 1);
}

TEST(RealWaitClock, WaitsForTheWholeSpanInRealTime) {
    std::chrono::milliseconds bound{-1};
    RealWaitClock().WaitFor(1500us, [&](std::chrono::milliseconds real) {
        bound = real;
        return false;
    });
    EXPECT_EQ(bound, 2ms);
    const auto before = std::chrono::steady_clock::now();
    const auto now = RealWaitClock().Now();
    EXPECT_LE(before, now);
}

}  // namespace
}  // namespace platform
