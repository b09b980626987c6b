#pragma once
// Runs the probe program (VORLENTA_PROBE, set by the test's CMake) with
// arguments and gives its exit status and standard output. The probe is
// waited for as long as the test's bound allows; a probe that has not ended
// by then fails the test, saying which command it ran, and gives the status
// -1, as does a probe that crashed.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <string>

#include "process_wait.h"

namespace testsupport {

struct ProbeRun {
    int status = -1;
    std::string out;
};

// clockSpeed > 1: the probe's card waits pass that many times faster (for a
// card that never answers, whose waits all run out).
inline ProbeRun RunProbe(const char* probe, const QStringList& args, int clockSpeed = 1) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VORLENTA_PROBE_CLOCK_SPEED", QString::number(clockSpeed));
    process.setProcessEnvironment(environment);
    process.start(probe, args);
    const int status = ExitCodeAtEnd(process, "the probe: " + CommandText(probe, args));
    return {status, process.readAllStandardOutput().toStdString()};
}

}  // namespace testsupport
