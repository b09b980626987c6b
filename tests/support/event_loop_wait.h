#pragma once
// Runs the event loop until a condition holds. The deadline is only there so
// that a fault ends the test instead of hanging it; a passing test never
// reaches it, however busy the machine.

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>

namespace testsupport {

template <class Condition>
bool Eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

}  // namespace testsupport
