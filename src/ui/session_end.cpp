#include "ui/session_end.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace ui {

void CloseWithTheSession(QWidget& main, std::function<void()> endWithoutQuestions) {
#if QT_CONFIG(sessionmanager)
    if (qGuiApp == nullptr) return;
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &main,
                     [&main, end = std::move(endWithoutQuestions)](QSessionManager& manager) {
                         if (!manager.allowsInteraction()) {
                             // A question nobody may answer would hold the
                             // session: the changes go to a file instead.
                             if (end) end();
                             main.close();
                             return;
                         }
                         if (!main.close()) manager.cancel();
                         manager.release();
                     });
#else
    (void)main;
    (void)endWithoutQuestions;
#endif
}

EndOnlyThroughClose::EndOnlyThroughClose()
    : quitOnLastWindowClosed_(QGuiApplication::quitOnLastWindowClosed()) {
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

EndOnlyThroughClose::~EndOnlyThroughClose() {
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed_);
}

}  // namespace ui
