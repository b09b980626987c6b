// A test waits on a process it started as long as the process takes, however
// busy the machine, up to the end of the test's waits; there it ends the
// process and says what it waited for. The waits here run on a clock that
// moves a step at each look, so a wait that outlasts any short bound takes no
// time, and no verdict depends on how busy the machine is.
#include "../support/process_wait.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "../support/event_loop_wait.h"
#include "../support/own_process_case.h"
#include "../support/probe_run.h"
#include "../support/qt_app.h"
#include "../support/scoped_env.h"
#include "platform/wait_clock.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ProcessEvent;

constexpr char kPrintStartVariable[] = "VORLENTA_TEST_PRINT_START";

class ProcessWait : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::EnsureQtApp<QCoreApplication>(); }
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Time that moves on by `step` at each look a wait takes. At the first look
// at or past `releaseAt` it lets the process go (by `release`), and that
// look then waits as long as the process takes.
class LookClock final : public platform::WaitClock {
  public:
    LookClock(Duration step, std::optional<Duration> releaseAt, std::function<void()> release)
        : step_(step), releaseAt_(releaseAt), release_(std::move(release)) {}

    TimePoint Now() const override { return Origin() + looks_ * step_; }
    void Sleep(Duration) override { ++looks_; }
    bool WaitFor(Duration, const EventWait& wait) override {
        ++looks_;
        if (releaseAt_ && Now() >= Origin() + *releaseAt_) {
            releaseAt_.reset();
            release_();
            return wait(std::chrono::duration_cast<std::chrono::milliseconds>(
                testsupport::WaitsGiveUp().at - testsupport::WaitClock::now()));
        }
        return wait(0ms);
    }

    static TimePoint Origin() { return TimePoint{} + 1h; }
    int Looks() const { return looks_; }

  private:
    Duration step_;
    std::optional<Duration> releaseAt_;
    std::function<void()> release_;
    int looks_ = 0;
};

TEST_F(ProcessWait, LastsAsLongAsTheProcessTakesAndGivesUpOnlyAtTheTestsEnd) {
    struct Case {
        const char* name;
        ProcessEvent event;
        std::optional<std::chrono::seconds> releaseAt;  // none: never let go
        std::chrono::seconds giveUpAt;
        bool met;
    };
    // A step of 100 s a look: a process let go at 300 s has outlasted every
    // bound a wait of one program or tool had before.
    const Case cases[] = {
        {"ends late", ProcessEvent::Ended, 300s, 570s, true},
        {"prints late", ProcessEvent::Output, 300s, 570s, true},
        {"never ends", ProcessEvent::Ended, std::nullopt, 250s, false},
        {"never prints", ProcessEvent::Output, std::nullopt, 250s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess cat;
        LookClock clock(100s, c.releaseAt, [&] {
            // cat prints what it reads and ends when its input closes.
            if (c.event == ProcessEvent::Output)
                cat.write("light\n");
            else
                cat.closeWriteChannel();
        });
        cat.start("cat", {});
        const testsupport::ProcessWaitBound bound{
            &clock, {LookClock::Origin() + c.giveUpAt, "the bound of the case"}};
        const ::testing::AssertionResult result =
            testsupport::AwaitProcess(cat, c.event, "the cat", bound);
        EXPECT_EQ(static_cast<bool>(result), c.met) << result.message();
        if (c.met) {
            EXPECT_EQ(clock.Looks(), 3);
            if (c.event == ProcessEvent::Output) {
                ASSERT_TRUE(testsupport::WaitForLine(cat, "the rest of the cat's line"));
                EXPECT_EQ(cat.readLine(), "light\n");
                cat.closeWriteChannel();
            }
            EXPECT_EQ(testsupport::ExitCodeAtEnd(cat, "the cat"), 0);
            continue;
        }
        const std::string message = result.message();
        const std::string waited =
            c.event == ProcessEvent::Ended ? "the cat to end" : "the cat to print";
        EXPECT_TRUE(Contains(message, "gave up waiting for " + waited + " after 300.0 s"))
            << message;
        EXPECT_TRUE(Contains(message, "(the bound of the case, 250.0 s)")) << message;
        EXPECT_EQ(cat.state(), QProcess::NotRunning) << "the process is ended";
    }
}

TEST_F(ProcessWait, AProcessThatCannotStartOrEndsFirstSaysSoAtOnce) {
    QProcess missing;
    missing.start("/nonexistent/program", {});
    const ::testing::AssertionResult start =
        testsupport::WaitForStart(missing, "the missing program");
    ASSERT_FALSE(start);
    EXPECT_TRUE(Contains(start.message(), "the missing program does not start")) << start.message();

    QProcess quiet;
    quiet.start("sh", {"-c", "exit 3"});
    ASSERT_TRUE(testsupport::WaitForEnd(quiet, "sh"));
    LookClock clock(100s, std::nullopt, [] {});
    const ::testing::AssertionResult output = testsupport::AwaitProcess(
        quiet, ProcessEvent::Output, "sh", {&clock, {LookClock::Origin() + 570s, "the bound"}});
    ASSERT_FALSE(output);
    EXPECT_TRUE(Contains(output.message(), "sh ended (exit code 3) while waiting for it to print"))
        << output.message();
    EXPECT_EQ(clock.Looks(), 0);
}

// A probe that has not ended when the test's waits end is a failure naming
// the command, never the exit code of a process still running.
TEST_F(ProcessWait, AProbeStillRunningAtTheEndOfTheWaitsFailsTheTest) {
    QProcessEnvironment passed;
    testsupport::SetWaitsEnd(passed, 0ms);
    const testsupport::ScopedEnv end(testsupport::kWaitsEndVariable,
                                     passed.value(testsupport::kWaitsEndVariable).toStdString());
    const QStringList args{"-c", "read never"};
    testsupport::ProbeRun run;
    EXPECT_NONFATAL_FAILURE(run = testsupport::RunProbe("sh", args),
                            "gave up waiting for the probe: sh -c read never to end");
    EXPECT_EQ(run.status, -1);
}

// Without a bound of its own a wait lasts until shortly before the test
// runner's bound on this process, counted from the process's start: a bound
// that has passed already gives up at the first look, and says which.
TEST_F(ProcessWait, AConditionWaitsUntilTheRunnersBoundLessTheTimeToSayWhy) {
    const testsupport::ScopedEnv noOuter(testsupport::kWaitsEndVariable, std::nullopt);
    {
        const testsupport::ScopedEnv seconds(testsupport::kTestSecondsVariable, "1");
        int looks = 0;
        const ::testing::AssertionResult result = testsupport::WaitFor(
            "the tide", [&] { return ++looks > 1000; }, [] { return std::string("sand"); });
        ASSERT_FALSE(result);
        EXPECT_EQ(looks, 1);
        EXPECT_TRUE(Contains(result.message(), "gave up waiting for the tide after "))
            << result.message();
        EXPECT_TRUE(Contains(result.message(),
                             "(the test's bound: 1 s from the process's start, less 30 s to "
                             "say why, "))
            << result.message();
        EXPECT_TRUE(Contains(result.message(), "seen: sand")) << result.message();
    }
    const testsupport::ScopedEnv seconds(testsupport::kTestSecondsVariable, "100000");
    EXPECT_GT(testsupport::WaitsGiveUp().at, testsupport::WaitClock::now() + 24h);
}

// The start the kernel tells of a process, on the steady clock: between the
// moments before it was started and after it ended, within a clock tick.
TEST_F(ProcessWait, AProcessKnowsWhenItStarted) {
    if (std::getenv(kPrintStartVariable) != nullptr) {
        const auto start = std::chrono::duration_cast<std::chrono::microseconds>(
            testsupport::ProcessStart().time_since_epoch());
        std::printf("started at %lld\n", static_cast<long long>(start.count()));
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kPrintStartVariable, "1");
    QProcess child;
    child.setProcessEnvironment(environment);
    const auto before = testsupport::WaitClock::now();
    child.start(testsupport::ThisTestProgram(), {testsupport::ThisCaseFilter()});
    ASSERT_EQ(testsupport::ExitCodeAtEnd(child, "the case printing its start"), 0);
    const auto after = testsupport::WaitClock::now();
    const std::string output = child.readAllStandardOutput().toStdString();
    const auto at = output.find("started at ");
    ASSERT_NE(at, std::string::npos) << output;
    const testsupport::WaitClock::time_point started(
        std::chrono::microseconds(std::strtoll(output.c_str() + at + 11, nullptr, 10)));
    const auto tick = std::chrono::microseconds(1'000'000 / ::sysconf(_SC_CLK_TCK)) + 1ms;
    EXPECT_GE(started, before - tick);
    EXPECT_LE(started, after);
}

}  // namespace
