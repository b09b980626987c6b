#pragma once
// Waits on a process a test started: for it to start, to have output to
// read, to take what the test wrote, or to end. A wait lasts as long as the
// process takes, however busy the machine, up to the moment this process's
// waits give up (event_loop_wait.h), shortly before the test runner's bound.
// A wait that gives up then ends the process it waited on and says what it
// waited for, why it stopped there and the last of what the process printed.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <climits>
#include <string>
#include <string_view>

#include "event_loop_wait.h"
#include "platform/wait_clock.h"

namespace testsupport {

enum class ProcessEvent {
    Started,  // running
    Output,   // more to read on its read channel than when the wait began
    Written,  // all the test wrote handed to it
    Ended,    // ended, however
};

// The clock a wait runs on and when it gives up: the real clock and this
// process's waits' end but in the tests of the waits themselves.
struct ProcessWaitBound {
    platform::WaitClock* clock = &platform::RealWaitClock();
    GiveUp giveUp = WaitsGiveUp();
};

namespace process_wait_detail {

inline bool Happened(const QProcess& process, ProcessEvent event, qint64 unreadBefore) {
    switch (event) {
        case ProcessEvent::Started:
            return process.state() == QProcess::Running;
        case ProcessEvent::Output:
            return process.bytesAvailable() > unreadBefore;
        case ProcessEvent::Written:
            return process.bytesToWrite() == 0;
        case ProcessEvent::Ended:
            return process.state() == QProcess::NotRunning &&
                   process.error() != QProcess::FailedToStart;
    }
    return false;
}

inline bool WaitInQt(QProcess& process, ProcessEvent event, std::chrono::milliseconds span) {
    const int ms = static_cast<int>(std::clamp<long long>(span.count(), 0, INT_MAX));
    switch (event) {
        case ProcessEvent::Started:
            return process.waitForStarted(ms);
        case ProcessEvent::Output:
            return process.waitForReadyRead(ms);
        case ProcessEvent::Written:
            return process.waitForBytesWritten(ms);
        case ProcessEvent::Ended:
            return process.waitForFinished(ms);
    }
    return false;
}

inline const char* EventText(ProcessEvent event) {
    switch (event) {
        case ProcessEvent::Started:
            return "to start";
        case ProcessEvent::Output:
            return "to print";
        case ProcessEvent::Written:
            return "to take what was written to it";
        case ProcessEvent::Ended:
            return "to end";
    }
    return "";
}

// The last of what the process printed on its read channel, left unread.
inline std::string OutputTail(QProcess& process) {
    constexpr qint64 kTail = 2000;
    const QByteArray all = process.peek(process.bytesAvailable());
    const QByteArray tail = all.right(kTail);
    return (all.size() > tail.size() ? "..." : "") + tail.toStdString();
}

inline std::string ExitText(const QProcess& process) {
    return process.exitStatus() == QProcess::NormalExit
               ? "exit code " + std::to_string(process.exitCode())
               : std::string("a crash");
}

}  // namespace process_wait_detail

// Waits until `event` has happened to `process`, which the test started;
// `what` names the process for the failure. A process that cannot start, or
// that ends before the event, fails at once, saying so.
inline ::testing::AssertionResult AwaitProcess(QProcess& process, ProcessEvent event,
                                               std::string_view what,
                                               const ProcessWaitBound& bound = {}) {
    namespace d = process_wait_detail;
    const auto start = bound.clock->Now();
    const qint64 unreadBefore = process.bytesAvailable();
    while (!d::Happened(process, event, unreadBefore)) {
        if (process.state() == QProcess::NotRunning) {
            if (process.error() == QProcess::FailedToStart)
                return ::testing::AssertionFailure()
                       << std::string(what)
                       << " does not start: " << process.errorString().toStdString();
            if (event != ProcessEvent::Ended)
                return ::testing::AssertionFailure()
                       << std::string(what) << " ended (" << d::ExitText(process)
                       << ") while waiting for it " << d::EventText(event)
                       << "; it printed: " << d::OutputTail(process);
        }
        const auto now = bound.clock->Now();
        if (now >= bound.giveUp.at) {
            const std::string printed = d::OutputTail(process);
            process.kill();
            process.waitForFinished(
                static_cast<int>(std::chrono::milliseconds(kGiveUpMargin).count() / 3));
            return ::testing::AssertionFailure()
                   << "gave up waiting for " << std::string(what) << " " << d::EventText(event)
                   << " after " << SecondsText(now - start) << " (" << bound.giveUp.why << ", "
                   << SecondsText(bound.giveUp.at - start)
                   << "); killed it; it printed: " << printed;
        }
        bound.clock->WaitFor(bound.giveUp.at - now, [&](std::chrono::milliseconds span) {
            return d::WaitInQt(process, event, span);
        });
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult WaitForStart(QProcess& process, std::string_view what) {
    return AwaitProcess(process, ProcessEvent::Started, what);
}
inline ::testing::AssertionResult WaitForOutput(QProcess& process, std::string_view what) {
    return AwaitProcess(process, ProcessEvent::Output, what);
}
inline ::testing::AssertionResult WaitForWritten(QProcess& process, std::string_view what) {
    return AwaitProcess(process, ProcessEvent::Written, what);
}
inline ::testing::AssertionResult WaitForEnd(QProcess& process, std::string_view what) {
    return AwaitProcess(process, ProcessEvent::Ended, what);
}

// Waits for `process` to end, the test failing when it does not, and gives
// its exit code: -1 when it did not end or crashed.
inline int ExitCodeAtEnd(QProcess& process, std::string_view what) {
    const ::testing::AssertionResult ended = WaitForEnd(process, what);
    EXPECT_TRUE(ended);
    return ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The words that name a program and its arguments in a failure.
inline std::string CommandText(const QString& program, const QStringList& arguments) {
    return (QStringList{program} + arguments).join(' ').toStdString();
}

// Until `process` has printed a whole line on its read channel.
inline ::testing::AssertionResult WaitForLine(QProcess& process, std::string_view what) {
    while (!process.canReadLine())
        if (auto more = WaitForOutput(process, what); !more) return more;
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
