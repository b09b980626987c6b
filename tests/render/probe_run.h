#pragma once
// Runs the probe program built beside the tests and reads its JSON answer.
#ifdef VORLENTA_PROBE

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

namespace testsupport {

struct ProbeRun {
    int status = -1;
    QJsonObject json;
    QByteArray out;
};

inline ProbeRun RunProbe(const QStringList& args) {
    QProcess process;
    process.start(VORLENTA_PROBE, args);
    process.waitForFinished(60000);
    const QByteArray out = process.readAllStandardOutput();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QJsonDocument::fromJson(out).object(), out};
}

}  // namespace testsupport

#endif
