/*
 * Exercises the two primitives of platform/sync.h. One is an AutoResetEvent whose Set leaves a
 * single signal, not a count. The next Wait consumes that signal or Reset clears it, and Wait
 * reports whether a signal came within its bound. The other is a MultiReadExclusiveWriteLock that
 * lets readers share it while a writer holds everyone else out. The lock is used both by hand and
 * through std::unique_lock and std::shared_lock.
 */
#include "platform/sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using platform::AutoResetEvent;
using platform::MultiReadExclusiveWriteLock;

TEST(AutoResetEvent, OneSetReleasesOneWaitAndIsConsumed) {
    AutoResetEvent event;
    EXPECT_FALSE(event.Wait(0ms)) << "created not signalled";
    event.Set();
    event.Set();  // a second Set before a wait does not count twice
    EXPECT_TRUE(event.Wait(0ms));
    EXPECT_FALSE(event.Wait(1ms)) << "the wait reset it";

    event.Set();
    event.Reset();
    EXPECT_FALSE(event.Wait(0ms));
}

TEST(AutoResetEvent, SetFromAnotherThreadEndsATimedWait) {
    AutoResetEvent event;
    std::thread setter([&] {
        std::this_thread::sleep_for(5ms);
        event.Set();
    });
    EXPECT_TRUE(event.Wait(10s));
    setter.join();
}

TEST(MultiReadExclusiveWriteLock, ReadersShareWriterExcludes) {
    MultiReadExclusiveWriteLock lock;
    lock.BeginRead();
    EXPECT_TRUE(lock.TryBeginRead(0ms)) << "a second reader gets in";
    EXPECT_FALSE(lock.TryBeginWrite(1ms)) << "no writer while reading";
    lock.EndRead();
    lock.EndRead();

    std::atomic<bool> readerIn{false};
    {
        std::unique_lock writer(lock);
        std::thread reader([&] {
            std::shared_lock shared(lock);
            readerIn = true;
        });
        // The sleep only gives the reader thread time to reach the lock and block; passing the
        // check cannot prove that it did.
        std::this_thread::sleep_for(5ms);
        EXPECT_FALSE(readerIn) << "the reader waits for the writer";
        writer.unlock();
        reader.join();
    }
    EXPECT_TRUE(readerIn);
}

}  // namespace
