#pragma once
// The one Qt application object a test program needs (QGuiApplication for
// drawing and fonts, QApplication for widgets), made on first use.

#include <QCoreApplication>

namespace testsupport {

template <typename App>
void EnsureQtApp() {
    static int argc = 1;
    static char name[] = "vorlenta_test";
    static char* argv[] = {name, nullptr};
    static App* app = QCoreApplication::instance() == nullptr ? new App(argc, argv) : nullptr;
    (void)app;
}

}  // namespace testsupport
