#pragma once
// A modal window keeps the keyboard: when the window system activates a
// window that the open modal window blocks (a click on the greyed main
// window does under a window manager), the modal window is raised and
// activated again, so what the user types reaches it.

#include <QObject>
#include <QPointer>

namespace ui {

class ModalFocusKeeper : public QObject {
  public:
    // Watches every window of the application for as long as it lives.
    ModalFocusKeeper();
    ~ModalFocusKeeper() override;
    ModalFocusKeeper(const ModalFocusKeeper&) = delete;
    ModalFocusKeeper& operator=(const ModalFocusKeeper&) = delete;

    // True once it watches the application's windows.
    bool Watching() const { return watching_; }
    // How many times the focus went back to a modal window.
    int Returns() const { return returns_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool watching_ = false;
    int returns_ = 0;
    bool pending_ = false;
};

// True when `window` (a top-level widget) takes no input while `modal` is
// open.
bool BlockedByModal(const class QWidget& window, const QWidget& modal);

}  // namespace ui
