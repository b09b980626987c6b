#pragma once
// The project tree `TreeView1` with its tool bar `ToolBar2` and the two add
// menus: it shows the project document and follows its events; a click
// selects through the document and runs the selection handler the main
// window gives.

#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>
#include <functional>

#include "core/project_document.h"

namespace ui {

class ProjectTreePanel : public QWidget, private core::DocumentListener {
  public:
    ProjectTreePanel(core::ProjectDocument& document, QWidget* parent);

    QTreeWidget TreeView1{this};
    QToolBar ToolBar2{this};
    QToolButton SpeedButton5{&ToolBar2};   // 添加
    QToolButton SpeedButton6{&ToolBar2};   // 添加内容
    QToolButton SpeedButton10{&ToolBar2};  // up
    QToolButton SpeedButton9{&ToolBar2};   // down
    QToolButton SpeedButton8{&ToolBar2};   // 删除
    QMenu PopupMenu1{this};
    QAction* N11;  // 节目
    QAction* N22;  // 显示屏
    QMenu PopupMenu2{this};
    QAction* N13;
    QAction* N14;
    QAction* N15;
    QAction* N16;
    QAction* N21;
    QAction* N17;
    QAction* N18;
    QAction* N19;
    QAction* N40;

    // Runs when the user changes the selection (click or key).
    std::function<void()> selectionChanged;
    // Runs when a key is released while the tree has the focus, whatever the
    // key and whether or not it moved the selection.
    std::function<void()> keyReleased;

    // A mouse press over the tree at `at` (the tree's viewport coordinates):
    // while a node is selected, the node under the pointer becomes selected
    // for any button, and the right button opens the add menu of its level
    // at `global`. Nothing happens while nothing is selected.
    void MousePressed(Qt::MouseButton button, const QPoint& at, const QPoint& global);

    // The tree item of a node, null when none.
    QTreeWidgetItem* ItemOf(const core::DocumentNode* node) const;
    core::DocumentNode* NodeOf(const QTreeWidgetItem* item) const;
    // Expands the node's item with all its descendants.
    void ExpandAll(const core::DocumentNode& node);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Rebuild();
    void ShowSelection(core::DocumentNode* node);
    void UserSelected();

    void NodeAdded(core::DocumentNode&) override { Rebuild(); }
    void NodeRemoved(core::DocumentNode*, size_t) override { Rebuild(); }
    void NodeMoved(core::DocumentNode&) override { Rebuild(); }
    void NodeChanged(core::DocumentNode& node, core::FieldMask changed) override;
    void SelectionChanged(core::DocumentNode* node) override { ShowSelection(node); }

    core::ProjectDocument& document_;
    core::ProjectDocument::Subscription subscription_;
    bool syncing_ = false;
};

}  // namespace ui
