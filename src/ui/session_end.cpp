#include "ui/session_end.h"

#include <QGuiApplication>
#include <QSessionManager>

#include "ui/tform1.h"

namespace ui {

void CloseWithTheSession(TForm1& main) {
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
