#include "ui/session_end.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace ui {

namespace {

// The end nobody may be asked at: the changes kept, then the close.
void EndUnasked(QWidget& main, const std::function<void()>& endWithoutQuestions) {
    if (endWithoutQuestions) endWithoutQuestions();
    main.close();
}

}  // namespace

void CloseWithTheSession(QWidget& main, std::function<void()> endWithoutQuestions) {
#if QT_CONFIG(sessionmanager)
    if (qGuiApp == nullptr) return;
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &main,
                     [&main, end = std::move(endWithoutQuestions)](QSessionManager& manager) {
                         if (!manager.allowsInteraction()) {
                             // A question nobody may answer would hold the
                             // session: the changes go to a file instead.
                             EndUnasked(main, end);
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

EndWithTheSignals::EndWithTheSignals(platform::EndSignals& endSignals, QWidget& main,
                                     std::function<void()> endWithoutQuestions)
    : signals_(endSignals) {
    signals_.OnSignal([&main, end = std::move(endWithoutQuestions)](int) {
        EndUnasked(main, end);
        // Whatever window is open or hidden, and whichever loop runs (a
        // modal window's too), the program ends.
        QCoreApplication::exit(0);
    });
}

EndWithTheSignals::~EndWithTheSignals() {
    signals_.OnSignal({});
}

EndOnlyThroughClose::EndOnlyThroughClose()
    : quitOnLastWindowClosed_(QGuiApplication::quitOnLastWindowClosed()) {
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

EndOnlyThroughClose::~EndOnlyThroughClose() {
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed_);
}

}  // namespace ui
