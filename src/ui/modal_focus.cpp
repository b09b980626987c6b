#include "ui/modal_focus.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

// True when `ancestor` is `window` or one of the windows it belongs to.
bool OwnsWindow(const QWidget& ancestor, const QWidget* window) {
    for (; window != nullptr; window = window->parentWidget())
        if (window->window() == &ancestor) return true;
    return false;
}

}  // namespace

bool BlockedByModal(const QWidget& window, const QWidget& modal) {
    if (&window == &modal || OwnsWindow(modal, &window)) return false;
    switch (modal.windowModality()) {
        case Qt::ApplicationModal:
            return true;
        case Qt::WindowModal:
            // The windows it belongs to wait for it.
            return OwnsWindow(window, modal.parentWidget());
        default:
            return false;
    }
}

ModalFocusKeeper::ModalFocusKeeper() {
    if (qApp == nullptr) return;
    qApp->installEventFilter(this);
    watching_ = true;
}

ModalFocusKeeper::~ModalFocusKeeper() {
    if (qApp != nullptr) qApp->removeEventFilter(this);
}

bool ModalFocusKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::WindowActivate || pending_) return false;
    const auto* window = qobject_cast<const QWidget*>(watched);
    if (window == nullptr || !window->isWindow()) return false;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || !BlockedByModal(*window, *modal)) return false;
    // Once the activation is over, the modal window takes it back.
    pending_ = true;
    QTimer::singleShot(0, this, [this, kept = QPointer<QWidget>(modal)] {
        pending_ = false;
        if (kept.isNull() || !kept->isVisible() || QApplication::activeModalWidget() != kept)
            return;
        kept->raise();
        kept->activateWindow();
        ++returns_;
    });
    return false;
}

}  // namespace ui
