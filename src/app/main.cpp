#include <QApplication>
#include <exception>

#include "platform/dialogs.h"
#include "platform/out_of_memory.h"
#include "ui/forms.h"
#include "ui/guarded_application.h"
#include "ui/qt_dialogs.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
    ui::InitProgramState();
    ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8("RUZidaz"));
    platform::InstallDialogs(std::make_shared<ui::QtDialogs>());
    try {
        ui::Forms forms;
        forms.Main().show();
        QApplication::exec();
        ui::StopWorkerThreads();  // also when the loop ended without the close event
    } catch (const std::exception& failure) {
        platform::ShowRefusal(platform::FailureWords(failure, "程序无法继续运行"));
    }
    return 0;
}
