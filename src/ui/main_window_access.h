#pragma once
// The one way another window reaches the main window: an editor that must be
// finished first keeps the main window (and, for the border editor, the
// preview too) disabled until it closes. Start-up makes the real one; a test
// passes its own or none.

#include <QPointer>
#include <QWidget>

namespace ui {

class MainWindowAccess {
  public:
    virtual ~MainWindowAccess() = default;
    virtual void SetMainWindowEnabled(bool enabled) = 0;
    virtual void SetPreviewEnabled(bool enabled) = 0;
};

// The access over the two windows' widgets; either may go first.
class WidgetMainWindowAccess final : public MainWindowAccess {
  public:
    void SetMainWindow(QWidget* main) { main_ = main; }
    void SetPreview(QWidget* preview) { preview_ = preview; }
    void SetMainWindowEnabled(bool enabled) override {
        if (main_ != nullptr) main_->setEnabled(enabled);
    }
    void SetPreviewEnabled(bool enabled) override {
        if (preview_ != nullptr) preview_->setEnabled(enabled);
    }

  private:
    QPointer<QWidget> main_;
    QPointer<QWidget> preview_;
};

}  // namespace ui
