#pragma once
// The project tree `TreeView1` with its tool bar `ToolBar2` and the two add
// menus: a view over the project document's item model; a click selects
// through the document and tells the main window (userSelected).

#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include "core/project_document.h"
#include "ui/project_tree_model.h"

namespace ui {

class ProjectTreePanel : public QWidget, private core::DocumentListener {
    Q_OBJECT

  public:
    ProjectTreePanel(core::ProjectDocument& document, QWidget* parent);

    ProjectTreeModel model;
    QTreeView TreeView1{this};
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

    // A mouse press over the tree at `at` (the tree's viewport coordinates):
    // while a node is selected, the node under the pointer becomes selected
    // for any button, and the right button opens the add menu of its level
    // at `global`. Nothing happens while nothing is selected.
    void MousePressed(Qt::MouseButton button, const QPoint& at, const QPoint& global);

    // The tree index of a node (invalid for null) and the node of an index.
    QModelIndex IndexOf(const core::DocumentNode* node) const { return model.IndexOf(node); }
    core::DocumentNode* NodeOf(const QModelIndex& index) const { return model.NodeOf(index); }
    // Expands the node's row with all its descendants.
    void ExpandAll(const core::DocumentNode& node);

  signals:
    // The user changed the selection (click or key); the document already
    // holds the new one.
    void userSelected();
    // A key was released while the tree had the focus, whatever the key and
    // whether or not it moved the selection.
    void keyReleased();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowSelection(core::DocumentNode* node);
    void UserSelected();

    void NodeMoved(core::DocumentNode& node) override;
    void SelectionChanged(core::DocumentNode* node) override { ShowSelection(node); }

    core::ProjectDocument& document_;
    core::ProjectDocument::Subscription subscription_;
    bool syncing_ = false;
};

}  // namespace ui
