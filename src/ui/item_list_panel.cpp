/*
 * Builds the item panel's tool buttons and setting boxes, places them, and shows a selected item's
 * stored values in those boxes. The constructor puts the buttons on ToolBar3 and ToolBar4. It
 * moves the main window's effect, plays and pause boxes out of their old layouts into two form
 * layouts: ItemSettings goes into Panel4's vertical layout before Panel7, and a new animation
 * widget is added to Panel7. It then watches the tree and calls Wire. The ShowSettings overloads
 * write a record's fields through ShowBoxText, so no change handler runs, and ShowBoxesFor hides
 * ItemSettings for animation windows. SelectedRow and SelectRow map between the tree's top-level
 * items and item rows.
 */
#include "ui/item_list_panel.h"

#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/box_entry.h"
#include "ui/finished_entry.h"
#include "ui/number_box.h"

namespace ui {

QStringList BackgroundTexts() {
    return {"黑", "红", "绿", "黄"};
}

QStringList SpeedTexts() {
    return {"一级", "二级", "三级", "四级", "五级", "六级", "七级", "八级", "九级", "十级"};
}

// Three runs of steps: 0 to 100 by 10 (11 texts), 200 to 1000 by 100 (9 texts) and 2000 to 9000 by
// 1000 (8 texts). That makes 28 texts, and the steps are finer at small values.
QStringList StayTexts() {
    QStringList texts;
    for (int i = 0; i <= 100; i += 10) texts << QString::number(i);
    for (int i = 200; i <= 1000; i += 100) texts << QString::number(i);
    for (int i = 2000; i <= 9000; i += 1000) texts << QString::number(i);
    return texts;
}

void OnUserText(QComboBox& box, const std::function<void()>& handler) {
    FinishedEntry::Attach(box, handler);
}

void ShowBoxText(QComboBox& box, const QString& text) {
    ShowEntry(box, text);
}

namespace {

// Item records keep their texts as std::string, and fromStdString reads them as UTF-8.
void ShowText(QComboBox& box, const std::string& text) {
    ShowBoxText(box, QString::fromStdString(text));
}

// Takes a box out of the layout it was put in, so another layout can hold it.
void TakeFromLayout(QWidget& widget) {
    // The widget is removed from its old parent's layout first, so that layout stops managing its
    // geometry once a form layout below takes it. A widget with no parent, or whose parent has no
    // layout, is left as it is.
    if (QWidget* parent = widget.parentWidget(); parent != nullptr && parent->layout() != nullptr)
        parent->layout()->removeWidget(&widget);
}

}  // namespace

// Every widget is created with a Qt parent (a tool bar, Panel4, Panel7 or ItemSettings), so it is
// deleted with that parent. NodeBinding receives the name, effect, style and timing field mask.
ItemListPanel::ItemListPanel(core::ProjectDocument& document, WindowKindPanels& panels,
                             QComboBox& effect, QComboBox& plays, QComboBox& pause,
                             QWidget& mainWindow)
    : NodeBinding(document, core::fields::kName | core::fields::kEffect | core::fields::kStyle |
                                core::fields::kTiming),
      SpeedButton11(new QToolButton(&panels.ToolBar3)),
      SpeedButton12(new QToolButton(&panels.ToolBar3)),
      SpeedButton14(new QToolButton(&panels.ToolBar3)),
      SpeedButton13(new QToolButton(&panels.ToolBar3)),
      SpeedButton23(new QToolButton(&panels.ToolBar4)),
      SpeedButton27(new QToolButton(&panels.ToolBar4)),
      SpeedButton24(new QToolButton(&panels.ToolBar4)),
      SpeedButton25(new QToolButton(&panels.ToolBar4)),
      SpeedButton26(new QToolButton(&panels.ToolBar4)),
      ItemSettings(new QWidget(&panels.Panel4)),
      panels_(panels),
      effect_(effect),
      plays_(plays),
      pause_(pause),
      mainWindow_(mainWindow) {
    ComboBox3 = new QComboBox(ItemSettings);
    ComboBox5 = new QComboBox(ItemSettings);
    ComboBox6 = new QComboBox(ItemSettings);
    CheckBox1 = new QCheckBox(ItemSettings);
    auto* animation = new QWidget(&panels.Panel7);  // owned by Panel7
    ComboBox94 = new QComboBox(animation);
    // Each tuple holds the button, its object name, its caption and its tooltip. The ToolBar4
    // buttons after SpeedButton23 get an empty tooltip.
    const std::tuple<QToolButton*, const char*, const char*, const char*> tools[] = {
        {SpeedButton11, "SpeedButton11", "打开", "打开"},
        {SpeedButton12, "SpeedButton12", "删除", "删除"},
        {SpeedButton14, "SpeedButton14", "上移", "上移"},
        {SpeedButton13, "SpeedButton13", "下移", "下移"},
        {SpeedButton23, "SpeedButton23", "新建", "新建"},
        {SpeedButton27, "SpeedButton27", "编辑", ""},
        {SpeedButton24, "SpeedButton24", "删除", ""},
        {SpeedButton25, "SpeedButton25", "上移", ""},
        {SpeedButton26, "SpeedButton26", "下移", ""}};
    for (const auto& [button, name, text, hint] : tools) {
        button->setObjectName(name);
        button->setText(QString::fromUtf8(text));
        button->setToolTip(QString::fromUtf8(hint));
    }
    // The order of these lists sets the left-to-right order of the buttons on each tool bar.
    for (QToolButton* button : {SpeedButton11, SpeedButton12, SpeedButton14, SpeedButton13})
        panels.ToolBar3.addWidget(button);
    for (QToolButton* button :
         {SpeedButton23, SpeedButton27, SpeedButton24, SpeedButton25, SpeedButton26})
        panels.ToolBar4.addWidget(button);

    ComboBox3->setObjectName("ComboBox3");
    ComboBox5->setObjectName("ComboBox5");
    ComboBox6->setObjectName("ComboBox6");
    CheckBox1->setObjectName("CheckBox1");
    ComboBox94->setObjectName("ComboBox94");
    ItemSettings->setObjectName("ItemSettings");
    CheckBox1->setText(QString::fromUtf8("播放时清场"));
    // Each of these seven boxes, the three main-window boxes included, takes typed text.
    for (QComboBox* box : {ComboBox3, ComboBox5, ComboBox6, ComboBox94, &effect, &plays, &pause})
        box->setEditable(true);
    ComboBox3->addItems(BackgroundTexts());
    ComboBox5->addItems(SpeedTexts());
    ComboBox6->addItems(StayTexts());
    TakeOnlyNumbers(*ComboBox6, core::kStayNumber);
    TakeOnlyNumbers(plays, core::kPlayCountNumber);
    TakeOnlyNumbers(pause, core::kPauseNumber);
    ComboBox94->addItems({"白色", "黑色"});

    // The paged items' boxes below the list.
    TakeFromLayout(effect);
    auto* settings = new QFormLayout(ItemSettings);  // owned by the widget
    settings->setContentsMargins(0, 0, 0, 0);
    settings->addRow(QString::fromUtf8("背景："), ComboBox3);
    settings->addRow(QString::fromUtf8("特技："), &effect);
    settings->addRow(QString::fromUtf8("速度："), ComboBox5);
    settings->addRow(QString::fromUtf8("停留："), ComboBox6);
    settings->addRow(CheckBox1);
    // The settings are inserted just before Panel7, between the list and the animation boxes. If
    // Panel7 is not in the layout, indexOf gives -1 and the insert appends at the end. If Panel4's
    // layout is not a QVBoxLayout, ItemSettings is placed in no layout at all.
    if (auto* list = qobject_cast<QVBoxLayout*>(panels.Panel4.layout())) {
        list->insertWidget(list->indexOf(&panels.Panel7), ItemSettings);
    }
    // The animation items' boxes on Panel7.
    TakeFromLayout(plays);
    TakeFromLayout(pause);
    auto* form = new QFormLayout(animation);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QString::fromUtf8("循环次数："), &plays);
    form->addRow(QString::fromUtf8("间隔停留："), &pause);
    form->addRow(QString::fromUtf8("过滤掉颜色："), ComboBox94);
    // Panel7 may arrive without a layout, so one is made here; otherwise the layout() calls below
    // would dereference null.
    if (panels.Panel7.layout() == nullptr) new QVBoxLayout(&panels.Panel7);  // owned by Panel7
    panels.Panel7.layout()->setContentsMargins(0, 0, 0, 0);
    panels.Panel7.layout()->addWidget(animation);

    // Both objects are watched because key events reach the tree itself, while mouse double-clicks
    // reach its viewport.
    panels.TreeView2.installEventFilter(this);
    panels.TreeView2.viewport()->installEventFilter(this);
    Wire();
}

// A key release runs TreeView2KeyUp and still passes the event on. A double-click on the viewport
// runs TreeView2DblClick and returns true, which consumes it, so the tree's own double-click
// handling (expanding, editing) never runs.
bool ItemListPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &panels_.TreeView2 && event->type() == QEvent::KeyRelease) TreeView2KeyUp();
    if (watched == panels_.TreeView2.viewport() && event->type() == QEvent::MouseButtonDblClick) {
        TreeView2DblClick();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Only top-level items count as rows. A current child item gives indexOfTopLevelItem -1, so the
// result is none.
std::optional<size_t> ItemListPanel::SelectedRow() const {
    QTreeWidgetItem* item = panels_.TreeView2.currentItem();
    if (item == nullptr) return std::nullopt;
    const int row = panels_.TreeView2.indexOfTopLevelItem(item);
    if (row < 0) return std::nullopt;
    return static_cast<size_t>(row);
}

// A row at or past the top-level count is ignored; for example, with 3 items, row 3 does nothing.
// The blocker keeps currentItemChanged and the other tree signals from reaching the selection
// handlers.
void ItemListPanel::SelectRow(size_t row) {
    QTreeWidget& list = panels_.TreeView2;
    if (row >= static_cast<size_t>(list.topLevelItemCount())) return;
    const QSignalBlocker blocker(&list);
    list.setCurrentItem(list.topLevelItem(static_cast<int>(row)));
}

// Picture-text, text and table records share the fields bj, tj, sd, tl and qc, so one template
// serves three ShowSettings overloads. Any nonzero qc checks the box.
template <class Item>
void ItemListPanel::ShowPagedSettings(const Item& item) {
    ShowText(*ComboBox3, item.bj);
    ShowText(effect_, item.tj);
    ShowText(*ComboBox5, item.sd);
    ShowText(*ComboBox6, item.tl);
    // The blocker stops the toggle signal, so setting the check from code does not reach
    // CheckBox1's handler.
    const QSignalBlocker blocker(CheckBox1);
    CheckBox1->setChecked(item.qc != 0);
}

void ItemListPanel::ShowSettings(const core::Tuw& item) {
    ShowPagedSettings(item);
}

void ItemListPanel::ShowSettings(const core::Wenb& item) {
    ShowPagedSettings(item);
}

void ItemListPanel::ShowSettings(const core::Biaog& item) {
    ShowPagedSettings(item);
}

// Only the animation boxes are filled here; the paged boxes keep whatever they last showed.
void ItemListPanel::ShowSettings(const core::Dongh& item) {
    ShowText(plays_, item.cis);
    ShowText(*ComboBox94, item.gldys);
    ShowText(pause_, item.tl);
}

// Only the Animation kind hides the paged boxes; any other kind shows them.
void ItemListPanel::ShowBoxesFor(core::WindowKind kind) {
    ItemSettings->setVisible(kind != core::WindowKind::Animation);
}

}  // namespace ui
