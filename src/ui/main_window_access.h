#pragma once
// The one way another window reaches the main window: an editor that must be
// finished first keeps the main window (and, for the border editor, the
// preview too) disabled until it closes. Start-up makes the real one; a test
// passes its own or none.

#include <QPointer>
#include <QWidget>
#include <set>
#include <vector>

namespace ui {

class MainWindowAccess {
  public:
    virtual ~MainWindowAccess() = default;
    // `holder` (the window asking) takes its lock (false) or gives it back
    // (true). A holder holds at most one lock however often it asks; the main
    // window takes input again only once every holder has given its lock back.
    virtual void SetMainWindowEnabled(bool enabled, const void* holder) = 0;
    virtual void SetPreviewEnabled(bool enabled, const void* holder) = 0;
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
    void SetMainWindowEnabled(bool enabled, const void* holder) override;
    void SetPreviewEnabled(bool enabled, const void* holder) override;

  private:
    QPointer<QWidget> main_;
    QPointer<QWidget> preview_;
    std::set<const void*> mainHolders_;
    std::set<const void*> previewHolders_;
    // The parts the first lock disabled: only these are enabled again, once
    // the last lock goes, so a part disabled for another reason stays so.
    // The controls inside the parts keep their own state throughout: a
    // control the program disables or enables while the lock holds is left
    // that way when the lock goes.
    std::vector<QPointer<QWidget>> lockedParts_;
    bool previewTaken_ = false;  // the first preview lock disabled it
};

// True when `main`'s own parts take input: it is enabled and none of the
// parts that make it up (its direct children other than windows) is disabled.
bool MainWindowPartsEnabled(const QWidget& main);

}  // namespace ui
