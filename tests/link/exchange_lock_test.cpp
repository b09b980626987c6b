/*
 * Tests how ExchangeLock hands out the link. Acquire waits until the lock is free. TryAcquire
 * gives back an empty optional while any holder exists, including one on the same thread. The lock
 * is let go when its object is destroyed. Promises order the two threads so that each check runs
 * while the other side still holds the lock.
 */
#include <gtest/gtest.h>

#include <future>

#include "link/globals.h"

namespace cardlink {
namespace {

TEST(ExchangeLock, AWindowCommandIsRefusedWhileATransferHoldsTheLink) {
    std::promise<void> holding;
    std::promise<void> release;
    std::thread transfer([&] {
        const ExchangeLock lock = ExchangeLock::Acquire();
        holding.set_value();
        // The transfer keeps the lock until the test sets release, so the TryAcquire below sees
        // the link held.
        release.get_future().wait();
    });
    holding.get_future().wait();
    EXPECT_FALSE(ExchangeLock::TryAcquire().has_value());
    release.set_value();
    transfer.join();
    const auto command = ExchangeLock::TryAcquire();
    EXPECT_TRUE(command.has_value());
}

TEST(ExchangeLock, ACommandAskedForWhileAnotherRunsOnTheSameThreadIsRefused) {
    // A message box of a running command lets the window start another.
    std::optional<ExchangeLock> running = ExchangeLock::TryAcquire();
    ASSERT_TRUE(running.has_value());
    // The lock does not nest: the same thread's second TryAcquire is refused while the first
    // object lives.
    EXPECT_FALSE(ExchangeLock::TryAcquire().has_value());
    running.reset();
    EXPECT_TRUE(ExchangeLock::TryAcquire().has_value());
}

TEST(ExchangeLock, ATransferWaitsForTheCommandThatHoldsTheLink) {
    std::optional<ExchangeLock> command = ExchangeLock::TryAcquire();
    ASSERT_TRUE(command.has_value());
    std::promise<void> acquired;
    auto done = acquired.get_future();
    std::thread transfer([&] {
        const ExchangeLock lock = ExchangeLock::Acquire();
        acquired.set_value();
    });
    // A 20 ms timeout shows that Acquire is still blocked behind the command; resetting the
    // command lets it finish.
    EXPECT_EQ(done.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    command.reset();
    transfer.join();
    EXPECT_EQ(done.wait_for(std::chrono::seconds(0)), std::future_status::ready);
}

}  // namespace
}  // namespace cardlink
