/*
 * Stacks the kind panels under Panel2 and shows the one that matches the kind of the window being
 * shown. For the four list kinds it fills the tree TreeView2 with one node per item and records
 * that window's id in listed_. The document listener calls then add, remove or move single nodes,
 * but only for the window whose id is listed_. They block the tree's signals while doing so, so
 * the tree's own handlers do not fire. The free functions build node texts from item records.
 */
#include "ui/window_kind_panels.h"

#include <QFileInfo>
#include <QVBoxLayout>

namespace ui {

// For example, pics\a.png and pics/a.png both end as a.png, because backslashes become slashes
// before QFileInfo takes the last part.
QString ItemCaption(const core::Tuw& item) {
    // Folders of either separator go.
    QString path = QString::fromStdString(item.FileN);
    path.replace('\\', '/');
    return QFileInfo(path).fileName();
}

namespace {

// Does the same reduction as ItemCaption but on a bare path string; AddedItemCaption applies it to
// a Dongh item's name.
QString FileNameOf(const std::string& path) {
    QString text = QString::fromStdString(path);
    text.replace('\\', '/');
    return QFileInfo(text).fileName();
}

}  // namespace

// Captions are appended per item type in the order Tuw, Wenb, Dongh, Biaog. A Tuw item shows only
// its file name, and the other types show their name field as it is. A window holding none of
// these gives an empty list.
QStringList ItemCaptions(const core::Neir& window) {
    QStringList captions;
    if (const auto* items = window.Items<core::Tuw>())
        for (const auto& item : items->Items()) captions << ItemCaption(*item);
    if (const auto* items = window.Items<core::Wenb>())
        for (const auto& item : items->Items()) captions << QString::fromStdString(item->name);
    if (const auto* items = window.Items<core::Dongh>())
        for (const auto& item : items->Items()) captions << QString::fromStdString(item->name);
    if (const auto* items = window.Items<core::Biaog>())
        for (const auto& item : items->Items()) captions << QString::fromStdString(item->name);
    return captions;
}

// A Tuw or Dongh row is captioned straight from that row, and a Dongh name is cut down to its file
// name. A row past the end of its type's items falls through to the next case.
QString AddedItemCaption(const core::Neir& window, size_t row) {
    if (const auto* items = window.Items<core::Tuw>(); items && row < items->Size())
        return ItemCaption(items->At(row));
    if (const auto* items = window.Items<core::Dongh>(); items && row < items->Size())
        return FileNameOf(items->At(row).name);
    // Otherwise the whole caption list is rebuilt and the row is picked from it. A row past its
    // end gives an empty caption.
    const QStringList captions = ItemCaptions(window);
    return row < static_cast<size_t>(captions.size()) ? captions[static_cast<qsizetype>(row)]
                                                      : QString();
}

// Only the four list kinds have a title; every other kind, None included, gets an empty string,
// which leaves StaticText1 blank.
QString ListTitle(core::WindowKind kind) {
    switch (kind) {
        case core::WindowKind::PictureText:
            return QString::fromUtf8("文件列表");
        case core::WindowKind::Text:
            return QString::fromUtf8("文本列表");
        case core::WindowKind::Animation:
            return QString::fromUtf8("动画列表");
        case core::WindowKind::Table:
            return QString::fromUtf8("表格列表");
        default:
            return {};
    }
}

WindowKindPanels::WindowKindPanels(core::ProjectDocument& document, QWidget& panel2)
    : document_(document) {
    // Each control takes its member's name as its Qt object name.
    for (auto [widget, name] :
         std::initializer_list<std::pair<QWidget*, const char*>>{{&Panel4, "Panel4"},
                                                                 {&StaticText1, "StaticText1"},
                                                                 {&TreeView2, "TreeView2"},
                                                                 {&ToolBar3, "ToolBar3"},
                                                                 {&ToolBar4, "ToolBar4"},
                                                                 {&Panel7, "Panel7"},
                                                                 {&SpeedButton34, "SpeedButton34"},
                                                                 {&Panel5, "Panel5"},
                                                                 {&Panel6, "Panel6"},
                                                                 {&Panel8, "Panel8"},
                                                                 {&Panel9, "Panel9"},
                                                                 {&Panel10, "Panel10"},
                                                                 {&Panel11, "Panel11"}})
        widget->setObjectName(name);
    SpeedButton34.setToolTip(QString::fromUtf8("打开"));
    SpeedButton34.setText(QString::fromUtf8("打开"));
    TreeView2.setHeaderHidden(true);
    // Panel4 stacks its controls top to bottom. FillList later hides the ones a given kind does
    // not use.
    auto* list = new QVBoxLayout(&Panel4);  // owned by the panel
    list->addWidget(&StaticText1);
    list->addWidget(&ToolBar3);
    list->addWidget(&ToolBar4);
    list->addWidget(&SpeedButton34);
    list->addWidget(&TreeView2);
    list->addWidget(&Panel7);
    // Panel2's vertical layout is reused when it exists; WindowPage inserts its header at index 0
    // of that same layout, so the kind panels end up below it whichever object is built first.
    auto* layout = qobject_cast<QVBoxLayout*>(panel2.layout());
    if (layout == nullptr) layout = new QVBoxLayout(&panel2);  // owned by Panel2
    // The five kind panels start hidden, and ShowOnly later shows at most one of them. Panel9 and
    // Panel10 stay inside Panel8.
    for (QWidget* panel : {&Panel4, &Panel5, &Panel6, &Panel8, &Panel11}) {
        panel->setParent(&panel2);
        layout->addWidget(panel);
        panel->hide();
    }
    // The subscription is made only after every widget exists, so no listener call can reach a
    // half-built tree.
    subscription_ = document_.Subscribe(*this);
}

// listed_ holds an id rather than a pointer, so a window that has gone is looked up through the
// document instead of being reached through a stale pointer.
core::DocumentNode* WindowKindPanels::ListedWindow() const {
    return document_.Find(listed_);
}

// Shows the one panel passed and hides the other four; a pointer that is none of the five hides
// all of them.
void WindowKindPanels::ShowOnly(QWidget* panel) {
    for (QWidget* p : {&Panel4, &Panel5, &Panel6, &Panel8, &Panel11}) p->setVisible(p == panel);
}

// A node without a window record changes nothing. Four kinds only switch panels; the list kinds
// rebuild the list before Panel4 is shown.
void WindowKindPanels::ShowWindow(core::DocumentNode& window) {
    const core::Neir* record = window.Window();
    if (record == nullptr) return;
    switch (record->Kind()) {
        case core::WindowKind::DateTime:
            ShowOnly(&Panel8);
            break;
        case core::WindowKind::PictureText:
        case core::WindowKind::Text:
        case core::WindowKind::Animation:
        case core::WindowKind::Table:
            FillList(window);
            ShowOnly(&Panel4);
            break;
        case core::WindowKind::SingleLineText:
            ShowOnly(&Panel5);
            break;
        case core::WindowKind::StaticText:
            ShowOnly(&Panel6);
            break;
        case core::WindowKind::Countdown:
            ShowOnly(&Panel11);
            break;
        // None keeps whichever panel was showing before.
        case core::WindowKind::None:
            break;
    }
}

// The node must hold a window record, because it is dereferenced unchecked; ShowWindow checks this
// before calling.
void WindowKindPanels::FillList(const core::DocumentNode& window) {
    const core::Neir& record = *window.Window();
    const core::WindowKind kind = record.Kind();
    // ToolBar3 shows only for PictureText and ToolBar4 for the other three list kinds. The open
    // button and Panel7 show only for Animation.
    ToolBar3.setVisible(kind == core::WindowKind::PictureText);
    ToolBar4.setVisible(kind != core::WindowKind::PictureText);
    SpeedButton34.setVisible(kind == core::WindowKind::Animation);
    Panel7.setVisible(kind == core::WindowKind::Animation);
    StaticText1.setText(ListTitle(kind));
    // The id is recorded before filling so that the item events below follow this window from here
    // on.
    listed_ = window.Id();
    // Blocking keeps clear() and the new current item from reaching the tree's selection handlers
    // while the list is rebuilt.
    const QSignalBlocker blocker(&TreeView2);
    TreeView2.clear();
    for (const QString& text : ItemCaptions(record))
        new QTreeWidgetItem(&TreeView2, QStringList{text});  // owned by the list
    // The first node becomes current; an empty list has no current node.
    if (TreeView2.topLevelItemCount() > 0) TreeView2.setCurrentItem(TreeView2.topLevelItem(0));
}

// A row past the end of the list finds no node and changes nothing.
void WindowKindPanels::SetItemText(size_t row, const QString& text) {
    if (QTreeWidgetItem* item = TreeView2.topLevelItem(static_cast<int>(row)))
        item->setText(0, text);
}

// Events for any other window, or for a node that has lost its record, are ignored. The new node
// goes in at the document's row, so tree rows and playlist rows must already match.
void WindowKindPanels::ItemAdded(core::DocumentNode& window, size_t row) {
    if (window.Id() != listed_ || window.Window() == nullptr) return;
    const QSignalBlocker blocker(&TreeView2);
    auto* node = new QTreeWidgetItem(QStringList{AddedItemCaption(*window.Window(), row)});
    TreeView2.insertTopLevelItem(static_cast<int>(row), node);  // owned by the list
}

void WindowKindPanels::ItemRemoved(core::DocumentNode& window, size_t row) {
    if (window.Id() != listed_) return;
    const QSignalBlocker blocker(&TreeView2);
    // takeTopLevelItem gives null for a row out of range, and deleting null does nothing.
    delete TreeView2.takeTopLevelItem(static_cast<int>(row));
}

// The current node is remembered before the move and set back after it. For example, moving row 0
// to row 2 in a, b, c with b current gives b, c, a with b still current.
void WindowKindPanels::ItemMoved(core::DocumentNode& window, size_t from, size_t to) {
    if (window.Id() != listed_) return;
    const QSignalBlocker blocker(&TreeView2);
    QTreeWidgetItem* current = TreeView2.currentItem();
    QTreeWidgetItem* node = TreeView2.takeTopLevelItem(static_cast<int>(from));
    // A from row out of range leaves the list untouched.
    if (node == nullptr) return;
    TreeView2.insertTopLevelItem(static_cast<int>(to), node);
    if (current != nullptr) TreeView2.setCurrentItem(current);
}

void WindowKindPanels::NodeAboutToBeRemoved(core::DocumentNode& node) {
    // No item of a released window stays listed.
    const core::DocumentNode* listed = ListedWindow();
    // This covers the removal of the listed window itself as well as of any node holding it.
    // Resetting listed_ to kNoNode makes the item events above ignore every window until the next
    // fill.
    if (listed != nullptr && core::DocumentTree::Contains(node, listed)) {
        TreeView2.clear();
        listed_ = core::kNoNode;
    }
}

}  // namespace ui
