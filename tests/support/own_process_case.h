#pragma once
// The running case started again in a process of its own (directly or under
// a program that starts it, such as xvfb-run), and what it printed. The
// inner process is told when its waits must have ended; the outer one waits
// a good while longer, so the inner process's own failure, naming what
// never came, always reaches the log. Should the inner process hang
// elsewhere all the same, what it printed so far is kept: it writes its
// output unbuffered.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "event_loop_wait.h"

namespace testsupport {

// Beyond the end of the inner process's waits: for its start, its work
// between waits and its end.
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

// Starts `program` with `arguments` and `environment`, its waits ending
// `allowance` from now, and waits for it to end.
inline OwnProcessRun RunOwnProcess(const QString& program, const QStringList& arguments,
                                   QProcessEnvironment environment,
                                   std::chrono::milliseconds allowance) {
    SetWaitsEnd(environment, allowance);
    QProcess inner;
    inner.setProcessEnvironment(environment);
    inner.setProcessChannelMode(QProcess::MergedChannels);
    inner.start(program, arguments);
    OwnProcessRun run;
    const auto bound = allowance + kOwnProcessMargin;
    if (!inner.waitForStarted(static_cast<int>(kOwnProcessMargin.count()))) {
        run.output =
            program.toStdString() + " does not start: " + inner.errorString().toStdString();
        return run;
    }
    run.ended = inner.waitForFinished(static_cast<int>(bound.count()));
    run.output = inner.readAll().toStdString();
    if (!run.ended) {
        inner.kill();
        inner.waitForFinished(static_cast<int>(kOwnProcessMargin.count()));
        run.output += inner.readAll().toStdString();
        run.output += "\n[the process did not end within " + SecondsText(bound) + "; killed]";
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
