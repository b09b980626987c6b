// A wait that gives up says what never came and what it saw instead, and it
// does so while a process waiting for its own still listens: the outer
// process tells the inner one when all its waits must have ended, so the
// inner failure reaches the outer log in place of a kill without a word.
#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "../support/event_loop_wait.h"
#include "../support/own_process_case.h"
#include "../support/scoped_env.h"

namespace {

using namespace std::chrono_literals;
using testsupport::WaitFor;

constexpr char kInnerVariable[] = "VORLENTA_TEST_UNMET_WAIT";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(GivingUpWait, EndsAsSoonAsTheConditionHoldsAndOtherwiseSaysWhatWasSeen) {
    struct Case {
        int evaluationsUntilMet;  // 0: never
        bool met;
    };
    for (const Case c : {Case{1, true}, Case{5, true}, Case{0, false}}) {
        SCOPED_TRACE(c.evaluationsUntilMet);
        int evaluations = 0;
        const auto condition = [&] {
            ++evaluations;
            return c.evaluationsUntilMet != 0 && evaluations >= c.evaluationsUntilMet;
        };
        const auto seen = [&] { return std::to_string(evaluations) + " looks"; };
        // A passing wait ends at once however long its bound; only an unmet
        // one has a bound short enough to be reached here.
        const auto bound = c.met ? std::optional<std::chrono::milliseconds>() : 100ms;
        const ::testing::AssertionResult result = WaitFor("the door open", condition, seen, bound);
        EXPECT_EQ(static_cast<bool>(result), c.met) << result.message();
        if (c.met) {
            EXPECT_EQ(evaluations, c.evaluationsUntilMet);
            continue;
        }
        const std::string message = result.message();
        EXPECT_TRUE(Contains(message, "gave up waiting for the door open")) << message;
        EXPECT_TRUE(Contains(message, "(its bound, 0.1 s)")) << message;
        EXPECT_TRUE(Contains(message, "seen: " + std::to_string(evaluations) + " looks"))
            << message;
    }
}

TEST(GivingUpWait, EndsWhenThisProcessWaitsMustHaveEnded) {
    // The outer process's moment has come already: a wait of a long bound
    // gives up at its first look.
    QProcessEnvironment environment;
    testsupport::SetWaitsEnd(environment, 0ms);
    const testsupport::ScopedEnv end(
        testsupport::kWaitsEndVariable,
        environment.value(testsupport::kWaitsEndVariable).toStdString());
    const ::testing::AssertionResult result = WaitFor(
        "the bell", [] { return false; }, [] { return std::string("silence"); }, 1h);
    ASSERT_FALSE(result);
    EXPECT_TRUE(Contains(result.message(), "gave up waiting for the bell")) << result.message();
    EXPECT_TRUE(Contains(result.message(), "the end of this process's waits")) << result.message();
    EXPECT_TRUE(Contains(result.message(), "seen: silence")) << result.message();
}

// The inner process: a wait that is never met, given up on its own bound or
// on the end the outer process set.
void WaitInsideForWhatNeverComes(const std::string& how) {
    testsupport::PrintUnbuffered();
    const auto bound =
        how == "own bound" ? std::optional<std::chrono::milliseconds>(100ms) : std::nullopt;
    ASSERT_TRUE(WaitFor(
        "a light that never comes on", [] { return false; },
        [] { return std::string("the light off"); }, bound));
}

TEST(GivingUpWait, TheInnerProcessSaysWhatNeverCameInTheOuterLog) {
    if (const char* how = std::getenv(kInnerVariable)) {
        WaitInsideForWhatNeverComes(how);
        return;
    }
    struct Case {
        const char* how;
        // The inner process's waits end this after its start; none: as long
        // as this process's bound allows.
        std::optional<std::chrono::milliseconds> allowance;
        const char* why;
    };
    const Case cases[] = {
        {"own bound", std::nullopt, "(its bound, 0.1 s)"},
        {"process end", 200ms, "the end of this process's waits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kInnerVariable, c.how);
        const testsupport::OwnProcessRun run =
            testsupport::RunOwnProcess(testsupport::ThisTestProgram(),
                                       {testsupport::ThisCaseFilter()}, environment, c.allowance);
        ASSERT_TRUE(run.ended) << run.output;
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_TRUE(Contains(run.output, "gave up waiting for a light that never comes on"))
            << run.output;
        EXPECT_TRUE(Contains(run.output, c.why)) << run.output;
        EXPECT_TRUE(Contains(run.output, "seen: the light off")) << run.output;
        EXPECT_FALSE(testsupport::PassedAlone(run));
    }
}

}  // namespace
