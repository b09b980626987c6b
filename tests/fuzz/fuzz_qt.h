#pragma once
// The GUI application a fuzz target that draws needs, made on the first call.
// Qt's messages go through, each text the first time it comes: a warning
// that precedes a fault stays in the output beside it (replaying the input
// that found the fault shows it again), while the same fallback-font warning
// on every run does not fill the output.
#include <QGuiApplication>
#include <QMutex>
#include <QSet>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "fuzz_files.h"
#include "platform/fonts.h"

namespace fuzzqt {

inline void FirstOfEachMessage(QtMsgType type, const QMessageLogContext& context,
                               const QString& text) {
    static QMutex mutex;
    static QSet<QString> seen;
    {
        const QMutexLocker lock(&mutex);
        if (type != QtFatalMsg && seen.contains(text)) return;
        seen.insert(text);
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    if (type == QtFatalMsg) std::abort();
}

// `name` is the program's name Qt reports.
inline void StartGuiApplication(const char* name) {
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    static const bool started = [] {
        if (QCoreApplication::instance() == nullptr) {
            fuzzfiles::KeepRuntimeFilesInFolder();
            qInstallMessageHandler(FirstOfEachMessage);
            // Lives as long as the process: a target has no end of its own.
            static QGuiApplication app(argc, argv);
        }
        platform::InstallFontSubstitutions();
        return true;
    }();
    (void)started;
}

}  // namespace fuzzqt
