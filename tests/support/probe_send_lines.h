#pragma once
// Reading what `probe send` and the simulated card print, for the tests that
// run them as processes of their own.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>

#include "process_wait.h"

namespace testsupport {

// The last line `probe send` printed once it ended: its result.
inline QJsonObject ProbeSendResult(QProcess& process) {
    EXPECT_TRUE(WaitForEnd(process, "probe send"));
    QJsonObject last;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty()) last = QJsonDocument::fromJson(line).object();
    return last;
}

// Reads the card's lines until one starts with `prefix`; a failure when it
// ends first.
inline ::testing::AssertionResult AwaitCardLine(QProcess& card, const QByteArray& prefix) {
    const std::string what = "the card to say \"" + prefix.toStdString() + "\"";
    for (;;) {
        while (card.canReadLine())
            if (card.readLine().startsWith(prefix)) return ::testing::AssertionSuccess();
        if (auto line = WaitForLine(card, what); !line) return line;
    }
}

// Stops `process` (SIGSTOP) and waits until it stands still: the signal is
// taken by each thread only when it next runs, so a thread running at that
// moment (on a processor the machine's load holds back) may still do a step.
inline ::testing::AssertionResult StopAndAwaitStopped(const QProcess& process) {
    const auto pid = static_cast<pid_t>(process.processId());
    if (pid <= 0 || ::kill(pid, SIGSTOP) != 0) return ::testing::AssertionFailure() << "no process";
    return WaitFor("the process to stand still", [pid] {
        // The state is the field after the name in parentheses.
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        const std::string line((std::istreambuf_iterator<char>(stat)), {});
        const auto close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
    });
}

}  // namespace testsupport
