#include <QApplication>
#include <cstdio>

#include "platform/dialogs.h"
#include "platform/end_signals.h"
#include "ui/guarded_application.h"
#include "ui/program_run.h"
#include "ui/qt_dialogs.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
    ui::InitProgramState();
    ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8("RUZidaz"));
    platform::InstallDialogs(std::make_shared<ui::QtDialogs>());
    // From here a signal that asks the program to end keeps the work first.
    platform::EndSignals endSignals;
    if (!endSignals.NotTaken().empty()) std::fprintf(stderr, "%s\n", endSignals.NotTaken().c_str());
    ui::StartUpOptions options;
    options.endSignals = &endSignals;
    const int status = ui::RunProgram(options, [] { return QApplication::exec(); });
    // Ended by a signal: the process ends by it, as its sender expects.
    endSignals.EndAsSignalled();
    return status;
}
