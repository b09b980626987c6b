// Card commands run off the GUI thread: the event loop keeps going while a
// command waits, one command at a time, and the result arrives in the GUI
// thread.
#include "link/card_command_runner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>

#include "../support/qt_app.h"
#include "link/globals.h"

namespace cardlink {
namespace {

// Pumps the Qt event loop in slices of at most 10 ms until the predicate holds or 5000 ms pass, so
// that timers and results queued to this thread get delivered. A timeout returns quietly, so
// callers assert the condition again afterwards.
void SpinUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(CardCommandRunner, TimersTickWhileACommandWaitsAndTheResultComesToTheGuiThread) {
    testsupport::EnsureQtApp<QCoreApplication>();
    QObject context;
    CardCommandRunner runner(&context);
    // The job spins on this flag, so the command stays running until the test sets it.
    std::atomic<bool> release{false};
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // A 5 ms timer whose ticks can only be counted if the event loop keeps running while the job
    // is blocked.
    timer.start(5);

    std::optional<CardCommandResult> result;
    std::thread::id doneThread;
    int progress = 0;
    ASSERT_TRUE(runner.Start(
        [&](const CardCommandRunner::Post& post) {
            // Posted from inside the job before it blocks; by the end it must have run exactly
            // once.
            post([&] { ++progress; });
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return CardCommandResult{true, "校验成功", "校验成功"};
        },
        [&](const CardCommandResult& r) {
            result = r;
            doneThread = std::this_thread::get_id();
        }));
    // A second command, or a transfer's lock, is refused meanwhile.
    EXPECT_FALSE(runner.Start([](const auto&) { return CardCommandResult{}; }, {}));
    EXPECT_FALSE(ExchangeLock::TryAcquire().has_value());

    // Five ticks with still no result show that the GUI loop went on while the job held the
    // command open.
    SpinUntil([&] { return ticks >= 5; });
    EXPECT_GE(ticks, 5);
    EXPECT_FALSE(result.has_value());
    release = true;
    SpinUntil([&] { return result.has_value(); });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->message, "校验成功");
    EXPECT_EQ(progress, 1);
    // The done callback ran on the test's own thread, the one pumping events, not on the worker.
    EXPECT_EQ(doneThread, std::this_thread::get_id());
    // After Wait the runner has let go of the link, so a transfer can take the lock again.
    runner.Wait();
    EXPECT_TRUE(ExchangeLock::TryAcquire().has_value());
}

TEST(CardCommandRunner, RefusedWhileATransferHoldsTheLink) {
    testsupport::EnsureQtApp<QCoreApplication>();
    QObject context;
    CardCommandRunner runner(&context);
    // The lock is held for the whole test, so Start must refuse at once and leave the runner idle.
    const ExchangeLock transfer = ExchangeLock::Acquire();
    EXPECT_FALSE(runner.Start([](const auto&) { return CardCommandResult{}; }, {}));
    EXPECT_FALSE(runner.Running());
}

// A job that throws ends the command failed, saying why, in the GUI thread;
// the link is free for the next command, which runs.
TEST(CardCommandRunner, AJobThatThrowsEndsFailedSayingWhyAndTheNextRuns) {
    testsupport::EnsureQtApp<QCoreApplication>();
    QObject context;
    CardCommandRunner runner(&context);
    const struct {
        std::function<void()> fail;
        std::string words;
    } cases[] = {
        {[] { throw std::runtime_error("链路坏了"); }, "命令未能完成：链路坏了"},
        {[] { throw std::bad_alloc(); }, "命令未能完成：内存不足"},
        {[] { throw 7; }, "命令未能完成：未知的错误"},
    };
    // The three cases cover a standard exception with a what() text, std::bad_alloc and a thrown
    // non-exception value. Each must reach done with ok false and its own message, and the runner
    // must be idle after Wait before the next case starts.
    for (const auto& c : cases) {
        std::optional<CardCommandResult> result;
        ASSERT_TRUE(runner.Start(
            [&c](const CardCommandRunner::Post&) -> CardCommandResult {
                c.fail();
                // Never reached. Its ok true would show up if the runner ignored the throw.
                return {true, "校验成功", {}};
            },
            [&](const CardCommandResult& r) { result = r; }));
        SpinUntil([&] { return result.has_value(); });
        ASSERT_TRUE(result.has_value()) << c.words;
        EXPECT_FALSE(result->ok);
        EXPECT_EQ(result->message, c.words);
        runner.Wait();
        EXPECT_FALSE(runner.Running());
    }
    // After three failed commands the link is free and an ordinary job runs to completion.
    std::optional<CardCommandResult> next;
    ASSERT_TRUE(runner.Start(
        [](const auto&) {
            return CardCommandResult{true, "校验成功", {}};
        },
        [&](const CardCommandResult& r) { next = r; }));
    SpinUntil([&] { return next.has_value(); });
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->message, "校验成功");
}

}  // namespace
}  // namespace cardlink
