#pragma once
// Reading what `probe send` and the simulated card print, for the tests that
// run them as processes of their own.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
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

}  // namespace testsupport
