#pragma once
// Runs the probe program (VORLENTA_PROBE, set by the test's CMake) with
// arguments and gives its exit status and standard output.

#include <QProcess>
#include <QStringList>
#include <string>

namespace testsupport {

struct ProbeRun {
    int status = -1;
    std::string out;
};

inline ProbeRun RunProbe(const char* probe, const QStringList& args) {
    QProcess process;
    process.start(probe, args);
    process.waitForFinished(30000);
    return {process.exitCode(), process.readAllStandardOutput().toStdString()};
}

}  // namespace testsupport
