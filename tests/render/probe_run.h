#pragma once
// Runs the probe program built beside the tests and reads its JSON answer.
// The probe is waited for as long as the test's bound allows; one that has
// not ended by then fails the test, naming the command, with the status -1.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>
#include <sys/resource.h>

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

// `addressSpace` bytes, when given, bound the probe's address space: a
// command that takes more fails instead of passing.
inline ProbeRun RunProbe(const QStringList& args, rlim_t addressSpace = 0) {
    QProcess process;
    if (addressSpace > 0)
        process.setChildProcessModifier([addressSpace] {
            const rlimit space{addressSpace, addressSpace};
            ::setrlimit(RLIMIT_AS, &space);
        });
    process.start(VORLENTA_PROBE, args);
    const int status = ExitCodeAtEnd(process, "the probe: " + CommandText("probe", args));
    const QByteArray out = process.readAllStandardOutput();
    return {status, QJsonDocument::fromJson(out).object(), out};
}

}  // namespace testsupport

#endif
