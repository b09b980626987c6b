#pragma once
// The kind panels inside the window panel `Panel2`, one above the other: the
// item list `Panel4` (title `StaticText1`, `TreeView2`, the list tool bars
// `ToolBar3` and `ToolBar4`, `Panel7` and `SpeedButton34` for animations),
// `Panel5` single-line text, `Panel6` static text, `Panel8` date/time (with
// `Panel9` analog, `Panel10` digital) and `Panel11` countdown. The item list
// follows the document's playlist events of the window it shows.

#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

#include "core/project_document.h"

namespace ui {

class WindowKindPanels : private core::DocumentListener {
  public:
    WindowKindPanels(core::ProjectDocument& document, QWidget& panel2);

    QWidget Panel4;
    QLabel StaticText1{&Panel4};
    QTreeWidget TreeView2{&Panel4};
    QToolBar ToolBar3{&Panel4};
    QToolBar ToolBar4{&Panel4};
    QWidget Panel7{&Panel4};
    QToolButton SpeedButton34{&Panel4};
    QWidget Panel5;
    QWidget Panel6;
    QWidget Panel8;
    QWidget Panel9{&Panel8};
    QWidget Panel10{&Panel8};
    QWidget Panel11;

    // Shows the kind panel of the window and fills the item list of a list
    // kind (tools, title, one node per item); a kind that is none of the
    // eight leaves the panels as they were.
    void ShowWindow(core::DocumentNode& window);
    // The window whose items the list shows, null when none.
    core::DocumentNode* ListedWindow() const;
    // Sets the node text of the item at `row`.
    void SetItemText(size_t row, const QString& text);

  private:
    void FillList(const core::DocumentNode& window);
    void ShowOnly(QWidget* panel);

    // The list follows its window's playlist node by node, keeping the
    // selected item selected.
    void ItemAdded(core::DocumentNode& window, size_t row) override;
    void ItemRemoved(core::DocumentNode& window, size_t row) override;
    void ItemMoved(core::DocumentNode& window, size_t from, size_t to) override;
    void NodeAboutToBeRemoved(core::DocumentNode& node) override;

    core::ProjectDocument& document_;
    core::ProjectDocument::Subscription subscription_;
    core::NodeId listed_ = core::kNoNode;
};

// The node text of an item of a list window: a picture's file name without
// its folders, else the item's name.
QString ItemCaption(const core::Tuw& item);
// The node texts of the window's items in list order, as the panel fill
// shows them.
QStringList ItemCaptions(const core::Neir& window);
// The node text of the item just added at `row`: an animation's file name
// without its folders, else as the fill shows it.
QString AddedItemCaption(const core::Neir& window, size_t row);
// The title of a list kind's list ("文件列表" ...), empty for other kinds.
QString ListTitle(core::WindowKind kind);

}  // namespace ui
