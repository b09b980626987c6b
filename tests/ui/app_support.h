#pragma once
// What the start-up tests share: the widget application object, a temporary
// folder standing for the executable's folder, scripted dialogs and a clean
// process-wide state.

#include <QApplication>
#include <QTemporaryDir>
#include <filesystem>

#include "../support/qt_app.h"
#include "../support/scoped_hook.h"
#include "core/globals.h"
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
        platform::SetAppDirForTesting(Dir());
    }
    std::filesystem::path Dir() const { return dir_.path().toStdString(); }
    std::filesystem::path Config() const { return Dir() / "led_config.ini"; }

    platform::ScopedScriptedDialogs dialogs;
    // The project hooks start empty and are put back as they were, whatever
    // the test installs.
    ScopedHook<std::function<void(const std::string&)>> loadHook{core::LoadProjectFileHook,
                                                                 nullptr};
    ScopedHook<std::function<void()>> saveHook{core::SaveProjectHook, nullptr};

  private:
    QTemporaryDir dir_;
};

}  // namespace testsupport
