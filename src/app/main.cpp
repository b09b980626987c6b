#include <QApplication>
#include <cstdio>

#include "platform/dialogs.h"
#include "platform/end_signals.h"
#include "ui/guarded_application.h"
#include "ui/program_run.h"
#include "ui/qt_dialogs.h"
#include "ui/qt_translation.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
    ui::InitProgramState();
    ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8("RUZidaz"));
    // Qt's own buttons speak the program's language from the first message
    // on, one shown before any window is made included.
    ui::QtTranslation qtTexts;
    qtTexts.Use(ui::StartUpQtLocale());
    platform::InstallDialogs(std::make_shared<ui::QtDialogs>());
    // From here a signal that asks the program to end keeps the work first.
    platform::EndSignals endSignals;
    if (!endSignals.NotTaken().empty()) std::fprintf(stderr, "%s\n", endSignals.NotTaken().c_str());
    ui::StartUpOptions options;
    options.endSignals = &endSignals;
    options.qtTexts = &qtTexts;
    const int status = ui::RunProgram(options, [] { return QApplication::exec(); });
    // Ended by a signal: the process ends by it, as its sender expects.
    endSignals.EndAsSignalled();
    return status;
}
