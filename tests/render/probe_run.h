#pragma once
// Runs the probe program built beside the tests and reads its JSON answer.
// The probe is waited for as long as the test's bound allows; one that has
// not ended by then fails the test, naming the command, with the status -1.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include "../support/process_wait.h"

namespace testsupport {

struct ProbeRun {
    int status = -1;
    QJsonObject json;
    QByteArray out;
};

inline ProbeRun RunProbe(const QStringList& args) {
    QProcess process;
    process.start(VORLENTA_PROBE, args);
    const int status = ExitCodeAtEnd(process, "the probe: " + CommandText("probe", args));
    const QByteArray out = process.readAllStandardOutput();
    return {status, QJsonDocument::fromJson(out).object(), out};
}

}  // namespace testsupport

#endif
