#pragma once
// What the start-up tests share: the widget application object, a temporary
// folder standing for the executable's folder, scripted dialogs and a clean
// process-wide state.

#include <QApplication>
#include <QTemporaryDir>
#include <filesystem>

#include "../support/qt_app.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "platform/app_dir.h"
#include "platform/dialogs.h"

namespace testsupport {

inline void EnsureApp() {
    EnsureQtApp<QApplication>();
}

class StartUpFixture {
  public:
    StartUpFixture() {
        EnsureApp();
        core::InitGlobals();
        ResetProgramDocument();
        platform::SetAppDirForTesting(Dir());
    }
    ~StartUpFixture() { ResetProgramDocument(); }
    static void ResetProgramDocument() {
        core::ProjectDocument& document = core::ProgramDocument();
        document.Clear();
        document.SetFileName("");
        document.Hooks() = {};
    }
    std::filesystem::path Dir() const { return dir_.path().toStdString(); }
    std::filesystem::path Config() const { return Dir() / "led_config.ini"; }

    platform::ScopedScriptedDialogs dialogs;

  private:
    QTemporaryDir dir_;
};

}  // namespace testsupport
