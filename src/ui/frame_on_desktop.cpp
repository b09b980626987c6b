#include "ui/frame_on_desktop.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <utility>

#include "render/main_window_place.h"

namespace ui {

namespace {

QRect AvailableDesktop(const QWindow& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

QSize FrameExtra(const QMargins& margins) {
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

// Watches the widget for its show and its native window for the first expose
// after it.
class FrameKeeper : public QObject {
  public:
    FrameKeeper(QWidget& window, FrameFit fit, FrameMove move)
        : QObject(&window), window_(window), fit_(fit), move_(std::move(move)) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A window restored from minimised (a spontaneous show) is where the
        // user left it: only the program's own show is fitted.
        if (watched == &window_ && event->type() == QEvent::Show && !event->spontaneous()) {
            armed_ = true;
            QWindow* handle = window_.windowHandle();
            if (handle != nullptr && handle != watching_) {
                handle->installEventFilter(this);
                watching_ = handle;
            }
        } else if (watched == watching_ && event->type() == QEvent::Expose && armed_ &&
                   watching_->isExposed()) {
            armed_ = false;
            FitFrameOnDesktop(window_, fit_, move_);
        }
        return false;
    }

  private:
    QWidget& window_;
    FrameFit fit_;
    FrameMove move_;
    QWindow* watching_ = nullptr;
    bool armed_ = false;
};

}  // namespace

void KeepFrameOnDesktop(QWidget& window, FrameFit fit, FrameMove move) {
    new FrameKeeper(window, fit, std::move(move));  // owned by the window
}

bool FitFrameOnDesktop(QWidget& window, FrameFit fit, const FrameMove& move) {
    QWindow* handle = window.windowHandle();
    if (handle == nullptr) return false;
    const QRect desktop = AvailableDesktop(*handle);
    if (desktop.isEmpty()) return false;
    const QRect frame = handle->frameGeometry();
    const QSize extra = FrameExtra(handle->frameMargins());
    const QSize least = fit == FrameFit::MoveOnly ? frame.size() : window.minimumSize() + extra;
    const QRect fitted = render::FrameWithin(frame, desktop, least);
    if (fitted == frame) return false;
    if (fitted.size() != frame.size()) window.resize(fitted.size() - extra);
    if (fitted.topLeft() == frame.topLeft()) return true;
    if (move)
        move(fitted.topLeft());
    else
        handle->setFramePosition(fitted.topLeft());
    return true;
}

void MoveFrameTo(QWidget& window, QPoint topLeft) {
    window.move(topLeft);
    // Once the native window exists, QWidget::move places the client area
    // (a title bar added later then lands above the desktop's top); the
    // native window asks the window manager to put the frame there.
    if (QWindow* handle = window.windowHandle()) handle->setFramePosition(topLeft);
}

}  // namespace ui
