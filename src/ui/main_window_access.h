#pragma once
// The one way another window reaches the main window: an editor that must be
// finished first keeps the main window (and, for the border editor, the
// preview too) disabled until it closes. Start-up makes the real one; a test
// passes its own or none.

#include <QPointer>
#include <QWidget>
#include <vector>

namespace ui {

class MainWindowAccess {
  public:
    virtual ~MainWindowAccess() = default;
    virtual void SetMainWindowEnabled(bool enabled) = 0;
    virtual void SetPreviewEnabled(bool enabled) = 0;
};

// The access over the two windows' widgets; either may go first.
//
// The other windows are the main window's children, so that the window
// manager keeps them above it; a disabled widget disables every child,
// windows included. So the main window is disabled part by part (menu, tool
// bars, tree and panels) and the windows it owns stay as they are.
class WidgetMainWindowAccess final : public MainWindowAccess {
  public:
    void SetMainWindow(QWidget* main) { main_ = main; }
    void SetPreview(QWidget* preview) { preview_ = preview; }
    void SetMainWindowEnabled(bool enabled) override;
    void SetPreviewEnabled(bool enabled) override {
        if (preview_ != nullptr) preview_->setEnabled(enabled);
    }

  private:
    QPointer<QWidget> main_;
    QPointer<QWidget> preview_;
    bool locked_ = false;
    // The parts the lock disabled: only these are enabled again, so a part
    // disabled for another reason stays so.
    std::vector<QPointer<QWidget>> lockedParts_;
};

// True when `main`'s own parts take input: it is enabled and none of the
// parts that make it up (its direct children other than windows) is disabled.
bool MainWindowPartsEnabled(const QWidget& main);

}  // namespace ui
