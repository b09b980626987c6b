/*
 * Builds the project tree panel: a tool bar with add, move and delete buttons above a tree view of
 * the document's item model, plus two add menus. Selection runs both ways. A user click or key
 * moves the view's current row, and UserSelected or MousePressed hands the node to the document
 * and emits userSelected. The document's SelectionChanged notice comes back through ShowSelection,
 * which sets the view while syncing_ stops UserSelected from echoing it. Presses on the viewport
 * and key releases on the tree reach the panel through eventFilter.
 */
#include "ui/project_tree_panel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <functional>

#include "ui/tree_colours.h"

namespace ui {

namespace {

// Adds a captioned action under an object name; the menu owns it, and the returned pointer is kept
// in the N fields.
QAction* MenuItem(QMenu& menu, const char* name, const char* caption) {
    QAction* action = menu.addAction(QString::fromUtf8(caption));
    action->setObjectName(name);
    return action;
}

void SetUpButton(QToolButton& button, const char* name, const char* caption, const char* hint) {
    button.setObjectName(name);
    button.setText(QString::fromUtf8(caption));
    button.setToolTip(QString::fromUtf8(hint));
}

}  // namespace

ProjectTreePanel::ProjectTreePanel(core::ProjectDocument& document, QWidget* parent)
    : QWidget(parent), model(document), document_(document) {
    setObjectName("TreePanel");
    TreeView1.setObjectName("TreeView1");
    TreeView1.setHeaderHidden(true);
    TreeView1.setModel(&model);
    ToolBar2.setObjectName("ToolBar2");
    SetUpButton(SpeedButton5, "SpeedButton5", "添加", "添加");
    SetUpButton(SpeedButton6, "SpeedButton6", "添加内容", "添加内容");
    // The move buttons get an empty tool tip.
    SetUpButton(SpeedButton10, "SpeedButton10", "上移", "");
    SetUpButton(SpeedButton9, "SpeedButton9", "下移", "");
    SetUpButton(SpeedButton8, "SpeedButton8", "删除", "删除");
    for (QToolButton* button :
         {&SpeedButton5, &SpeedButton6, &SpeedButton10, &SpeedButton9, &SpeedButton8})
        ToolBar2.addWidget(button);

    PopupMenu1.setObjectName("PopupMenu1");
    N11 = MenuItem(PopupMenu1, "N11", "节目");
    N22 = MenuItem(PopupMenu1, "N22", "显示屏");
    PopupMenu2.setObjectName("PopupMenu2");
    N13 = MenuItem(PopupMenu2, "N13", "图文窗");
    N14 = MenuItem(PopupMenu2, "N14", "文本窗");
    N15 = MenuItem(PopupMenu2, "N15", "单行文本");
    N16 = MenuItem(PopupMenu2, "N16", "静止文本");
    N21 = MenuItem(PopupMenu2, "N21", "动画窗");
    N17 = MenuItem(PopupMenu2, "N17", "表格窗");
    N18 = MenuItem(PopupMenu2, "N18", "计时窗");
    N19 = MenuItem(PopupMenu2, "N19", "日期/时间窗");
    N40 = MenuItem(PopupMenu2, "N40", "动态数据窗");

    auto* layout = new QVBoxLayout(this);  // owned by this widget
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&ToolBar2);
    layout->addWidget(&TreeView1);

    // The add buttons pop their menus up without waiting for them.
    QObject::connect(&SpeedButton5, &QToolButton::clicked, this, [this] {
        // The point (0, height) is the button's lower-left corner, so the menu opens just under
        // the button: for a 24-pixel-high button, 24 pixels below its top-left.
        PopupMenu1.popup(SpeedButton5.mapToGlobal(QPoint(0, SpeedButton5.height())));
    });
    QObject::connect(&SpeedButton6, &QToolButton::clicked, this, [this] {
        PopupMenu2.popup(SpeedButton6.mapToGlobal(QPoint(0, SpeedButton6.height())));
    });
    QObject::connect(TreeView1.selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this] { UserSelected(); });
    // The menus open from the mouse press (MousePressed), not from the
    // tree's own context menu.
    TreeView1.setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse presses arrive at the viewport, not at the view, while key events go to the view
    // itself, so both are filtered.
    TreeView1.viewport()->installEventFilter(this);
    TreeView1.installEventFilter(this);
    PaintSelectionColours(TreeView1);
    // The subscription is taken last, once the model, view and menus exist, and the current
    // selection is shown at once.
    subscription_ = document_.Subscribe(*this);
    ShowSelection(document_.Selected());
}

void ProjectTreePanel::ExpandAll(const core::DocumentNode& node) {
    // A std::function lets the lambda call itself; it opens the row and then every child row,
    // depth first.
    const std::function<void(const QModelIndex&)> expand = [&](const QModelIndex& index) {
        TreeView1.setExpanded(index, true);
        for (int row = 0; row < model.rowCount(index); ++row) expand(model.index(row, 0, index));
    };
    expand(model.IndexOf(&node));
}

void ProjectTreePanel::NodeMoved(core::DocumentNode& node) {
    // A moved selection is brought into sight, its new parents opened.
    const core::DocumentNode* selected = document_.Selected();
    // Only a move that carries the selected node, or one of its ancestors, scrolls, and only while
    // the tree is on screen.
    if (selected != nullptr && core::DocumentTree::Contains(node, selected) &&
        TreeView1.isVisible())
        TreeView1.scrollTo(model.IndexOf(selected));
}

void ProjectTreePanel::ShowSelection(core::DocumentNode* node) {
    // setCurrentIndex emits currentChanged at once, which calls UserSelected; the flag stops that
    // call from selecting again and emitting userSelected for a change the user did not make.
    syncing_ = true;
    const QModelIndex index = model.IndexOf(node);
    TreeView1.setCurrentIndex(index);
    // An invalid index leaves the old row highlighted, so the selection is cleared here.
    if (!index.isValid()) TreeView1.clearSelection();
    syncing_ = false;
}

bool ProjectTreePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TreeView1.viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // With nothing selected only the tree's own left click selects.
        if (document_.Selected() == nullptr && press->button() != Qt::LeftButton) return true;
        // The filter runs before the tree handles the press. On a left click MousePressed selects
        // first, and the tree's own currentChanged then finds the same node in UserSelected and
        // does nothing more.
        MousePressed(press->button(), press->position().toPoint(),
                     press->globalPosition().toPoint());
    } else if (watched == &TreeView1 && event->type() == QEvent::KeyRelease) {
        emit keyReleased();
    }
    // The base filter returns false, so apart from the swallowed press the tree still handles
    // every event.
    return QWidget::eventFilter(watched, event);
}

void ProjectTreePanel::MousePressed(Qt::MouseButton button, const QPoint& at,
                                    const QPoint& global) {
    // A press where NodeOf finds no node leaves selection and menus alone.
    core::DocumentNode* node = model.NodeOf(TreeView1.indexAt(at));
    if (document_.Selected() == nullptr || node == nullptr) return;
    if (node != document_.Selected()) {
        document_.Select(node);
        emit userSelected();
    }
    if (button != Qt::RightButton) return;
    // Screen nodes get the menu with N11 and N22; every other level gets the content menu.
    QMenu& menu = node->Level() == core::NodeLevel::Screen ? PopupMenu1 : PopupMenu2;
    menu.popup(global);
}

void ProjectTreePanel::UserSelected() {
    // The model moves the current row itself while rows go or move.
    if (syncing_ || model.Changing()) return;
    core::DocumentNode* node = model.NodeOf(TreeView1.currentIndex());
    // This stops a second emit when MousePressed has already selected the same node.
    if (node == document_.Selected()) return;
    document_.Select(node);
    emit userSelected();
}

}  // namespace ui
