#pragma once
// Runs the probe program (VORLENTA_PROBE, set by the test's CMake) with
// arguments and gives its exit status and standard output.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <string>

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
    process.waitForFinished(30000);
    return {process.exitCode(), process.readAllStandardOutput().toStdString()};
}

}  // namespace testsupport
