#include "ui/guarded_application.h"

#include <new>

#include "platform/dialogs.h"
#include "platform/out_of_memory.h"

namespace ui {

bool DeliverOrSayOutOfMemory(const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (const std::bad_alloc&) {
        platform::ShowRefusal(platform::OutOfMemory("这一步未能完成"));
        return false;
    }
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    return DeliverOrSayOutOfMemory([&] { return QApplication::notify(receiver, event); });
}

}  // namespace ui
