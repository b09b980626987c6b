/*
 * Lets platform tests ask for a QGuiApplication through EnsureQtApp.
 */
#pragma once

#include <QGuiApplication>

#include "../support/qt_app.h"

namespace testsupport {

inline void EnsureGuiApp() {
    EnsureQtApp<QGuiApplication>();
}

}  // namespace testsupport
