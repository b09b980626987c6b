#include "ui/session_end.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace ui {

void CloseWithTheSession(QWidget& main) {
#if QT_CONFIG(sessionmanager)
    if (qGuiApp == nullptr) return;
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &main,
                     [&main](QSessionManager& manager) {
                         // The close's messages need the session's leave to
                         // interact; without it the save still runs.
                         const bool mayAsk = manager.allowsInteraction();
                         const bool closed = main.close();
                         if (!mayAsk) return;
                         if (!closed) manager.cancel();
                         manager.release();
                     });
#else
    (void)main;
#endif
}

}  // namespace ui
