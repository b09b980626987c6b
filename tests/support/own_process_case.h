#pragma once
// The running case started again in a process of its own (directly or under
// a program that starts it, such as xvfb-run), and what it printed. The
// inner process is told that its waits end a good while before the outer
// process's, so the inner process's own failure, naming what never came,
// always reaches the log; the outer one waits for it as long as its own
// bound allows. Should the inner process hang elsewhere all the same, what
// it printed so far is kept: it writes its output unbuffered.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "event_loop_wait.h"
#include "process_wait.h"

namespace testsupport {

// Between the end of the inner process's waits and the outer one's: for the
// inner process's work between waits, its giving up and its end.
inline constexpr std::chrono::milliseconds kOwnProcessMargin{std::chrono::seconds(60)};

struct OwnProcessRun {
    bool ended = false;
    int exitCode = -1;
    std::string output;
};

// This test program and the arguments that run the running case alone.
inline QString ThisTestProgram() {
    return QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string());
}
inline QString ThisCaseFilter() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name());
}

// In the inner process: what it prints leaves at once.
inline void PrintUnbuffered() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

// Starts `program` with `arguments` and `environment` and waits for it to
// end. Its waits end kOwnProcessMargin before this process's, or `allowance`
// from now where that comes first.
inline OwnProcessRun RunOwnProcess(const QString& program, const QStringList& arguments,
                                   QProcessEnvironment environment,
                                   std::optional<std::chrono::milliseconds> allowance = {}) {
    auto innerEnd = WaitsGiveUp().at - kOwnProcessMargin;
    if (allowance) innerEnd = std::min(innerEnd, WaitClock::now() + *allowance);
    SetWaitsEnd(environment,
                std::chrono::duration_cast<std::chrono::milliseconds>(innerEnd - WaitClock::now()));
    QProcess inner;
    inner.setProcessEnvironment(environment);
    inner.setProcessChannelMode(QProcess::MergedChannels);
    inner.start(program, arguments);
    OwnProcessRun run;
    const std::string what = "the case in its own process (" + program.toStdString() + ")";
    const ::testing::AssertionResult ended = WaitForEnd(inner, what);
    run.output = inner.readAll().toStdString();
    run.ended = static_cast<bool>(ended);
    if (!run.ended) {
        run.output += std::string("\n[") + ended.message() + "]";
        return run;
    }
    run.exitCode = inner.exitStatus() == QProcess::NormalExit ? inner.exitCode() : -1;
    return run;
}

// The inner run of one case passed; its output otherwise.
inline ::testing::AssertionResult PassedAlone(const OwnProcessRun& run) {
    if (run.ended && run.exitCode == 0 &&
        run.output.find("[  PASSED  ] 1 test") != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the case in its own process "
           << (run.ended ? "failed, exit code " + std::to_string(run.exitCode)
                         : std::string("hung"))
           << ":\n"
           << run.output;
}

}  // namespace testsupport
