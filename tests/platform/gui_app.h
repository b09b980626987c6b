#pragma once
// The Qt application object the font and drawing tests need, made once.

#include <QGuiApplication>

namespace testsupport {

inline void EnsureGuiApp() {
    static int argc = 1;
    static char name[] = "test_platform";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app =
        QGuiApplication::instance() == nullptr ? new QGuiApplication(argc, argv) : nullptr;
    (void)app;
}

}  // namespace testsupport
