/*
 * Wraps each event delivery of the application in DeliverOrSayWhyNot. A handler that throws is
 * then reported in a refusal message and the event counts as unhandled, instead of ending the
 * program.
 */
#include "ui/guarded_application.h"

#include "platform/dialogs.h"
#include "platform/out_of_memory.h"

namespace ui {

bool DeliverOrSayWhyNot(const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (...) {
        platform::ShowRefusal("这一步未能完成：" + platform::CaughtFailureReason());
        return false;
    }
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    return DeliverOrSayWhyNot([&] { return QApplication::notify(receiver, event); });
}

}  // namespace ui
