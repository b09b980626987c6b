#pragma once
// The item panel of a list window (inside `Panel4`): the tool buttons of the
// picture list (`ToolBar3`) and of the text, table and animation lists
// (`ToolBar4`), and the item setting boxes: background, effect, speed, stay
// and clearing for picture-text, text and table items, play count, pause and
// filter colour for animations (`Panel7`). The panel binds to the window it
// lists; its handlers act on the item selected in `TreeView2` and write
// through the document, and it follows the items' changes made elsewhere
// (an editor renaming an item, a script setting its effect).

#include <QCheckBox>
#include <QComboBox>
#include <QObject>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/content_records.h"
#include "core/number_fields.h"
#include "core/playlist_edits.h"
#include "core/result.h"
#include "core/window_records.h"
#include "platform/bitmap.h"
#include "ui/node_binding.h"
#include "ui/window_kind_panels.h"

namespace ui {

// The widgets belong to the panels they are placed on (Qt parents), so they
// go with those panels whatever is destroyed first.
class ItemListPanel : public QObject, public NodeBinding {
  public:
    // `effect` (ComboBox4), `plays` (ComboBox29) and `pause` (ComboBox30) are
    // the main window's boxes; the panel places them and handles them.
    // `mainWindow` waits (disabled) while a new text item's editor is open.
    ItemListPanel(core::ProjectDocument& document, WindowKindPanels& panels, QComboBox& effect,
                  QComboBox& plays, QComboBox& pause, QWidget& mainWindow);

    QToolButton* SpeedButton11;  // 打开 (picture list)
    QToolButton* SpeedButton12;  // 删除
    QToolButton* SpeedButton14;  // 上移
    QToolButton* SpeedButton13;  // 下移
    QToolButton* SpeedButton23;  // 新建
    QToolButton* SpeedButton27;  // edit
    QToolButton* SpeedButton24;  // remove
    QToolButton* SpeedButton25;  // up
    QToolButton* SpeedButton26;  // down
    QComboBox* ComboBox3;        // 背景
    QComboBox* ComboBox5;        // 速度
    QComboBox* ComboBox6;        // 停留
    QCheckBox* CheckBox1;        // 播放时清场
    QComboBox* ComboBox94;       // 过滤掉颜色
    // The setting boxes of picture-text, text and table items; Panel7 takes
    // their place for animations.
    QWidget* ItemSettings;

    // The row of the item selected in TreeView2, none when no item is.
    std::optional<size_t> SelectedRow() const;
    // Selects the item node of `row` without running a handler.
    void SelectRow(size_t row);

    // Shows the item's settings in the boxes (signals blocked).
    void ShowSettings(const core::Tuw& item);
    void ShowSettings(const core::Wenb& item);
    void ShowSettings(const core::Biaog& item);
    void ShowSettings(const core::Dongh& item);
    // Shows the setting boxes of the window's kind.
    void ShowBoxesFor(core::WindowKind kind);

    // The hub's fill of a window: binds the panel to a window of a list kind
    // (unbinds it from any other), offers the effects of the window's screen
    // and shows the selected item.
    void FillItemList(core::DocumentNode& node);
    // The deferred re-render of a list window after a resize: its items lose
    // their pages and, when it is the selected window, `panelUpdate` (the
    // hub) shows its selected item again; any other shows its first item.
    void RerenderListWindow(core::DocumentNode& window, const std::function<void()>& panelUpdate);
    // Any list window shows its item `row` (its first when there is no
    // such item) with its outline, or black inside it when its list is
    // empty; the list and the boxes here are left as they are.
    core::Result<void> ShowItemOf(core::DocumentNode& window, size_t row);
    // The text window's new-item command: a new item, opened in the editor.
    void NewTextItem(core::DocumentNode& window);

    // The controls' handlers; each acts on the bound window and its selected
    // item.
    void SpeedButton11Click();  // add picture and text files
    void SpeedButton34Click();  // add GIF files
    void SpeedButton23Click();  // new item
    void TreeView2DblClick();
    void SpeedButton27Click();  // edit
    void SpeedButton12Click();  // remove (picture list)
    void SpeedButton24Click();  // remove
    void SpeedButton14Click();  // up (picture list)
    void SpeedButton13Click();  // down (picture list)
    void SpeedButton25Click();  // up
    void SpeedButton26Click();  // down
    void ComboBox3Change();
    void ComboBox4Change();
    void ComboBox5Change();
    void ComboBox6Change();
    void CheckBox1Click();
    void ComboBox29Change();
    void ComboBox30Change();
    void ComboBox94Change();
    void TreeView2Click();
    void TreeView2KeyUp();
    // Shows the selected item's settings and the item in its window's image.
    void TreeView2Update();
    // Draws the picture file stretched over the bitmap, or says why it cannot.
    core::Result<void> hua(const std::string& path, platform::Bitmap& bitmap);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window's record changed elsewhere: the captions and the selected
    // item's boxes are shown again.
    void Refill(core::DocumentNode& node) override;

  private:
    template <class Item>
    void ShowPagedSettings(const Item& item);
    void Wire();

    // The item events of the bound window: the list (kept by the kind
    // panels) follows them, and the boxes show the selected item again.
    void ItemAdded(core::DocumentNode& window, size_t row) override;
    void ItemRemoved(core::DocumentNode& window, size_t row) override;
    void ItemMoved(core::DocumentNode& window, size_t from, size_t to) override;
    void ItemChanged(core::DocumentNode& window, size_t row, core::FieldMask changed) override;
    // The current item's settings into the boxes; with no current item of
    // the bound window they show nothing and are disabled.
    void ShowCurrentItem();

    // The bound window's kind, None without one.
    core::WindowKind ListedKind() const;
    // The bound window when it is of one of `kinds`.
    core::DocumentNode* ListedWindowOf(std::initializer_list<core::WindowKind> kinds) const;
    void NewTableItem(core::DocumentNode& window);
    void SelectLast(const core::DocumentNode& window);
    void RemoveSelected(std::initializer_list<core::WindowKind> kinds);
    void MoveSelected(std::initializer_list<core::WindowKind> kinds, bool up);
    // One field of the selected item; `paged`: a box of picture-text, text
    // and table items, else of animation items.
    void SetSelectedItem(bool paged, core::ItemField field, const std::string& value);
    // The same for a number box: a number past the field's range is refused,
    // naming the window and the field, and the box shows the item's value.
    void SetSelectedNumber(bool paged, core::ItemField field, QComboBox& box,
                           const core::BoundedNumber& number);

    WindowKindPanels& panels_;
    QComboBox& effect_;
    QComboBox& plays_;
    QComboBox& pause_;
    QWidget& mainWindow_;
    // Set while the panel writes an item itself: its boxes show that already.
    bool writingItem_ = false;
};

// The lists of the item setting boxes.
QStringList BackgroundTexts();
QStringList SpeedTexts();
QStringList StayTexts();

// Connects an editable box's handler to the user's finished change of it: a
// typed text once Enter is pressed or the box is left, a pick (FinishedEntry).
void OnUserText(QComboBox& box, const std::function<void()>& handler);
// Shows a text in such a box from code: no handler runs.
void ShowBoxText(QComboBox& box, const QString& text);

}  // namespace ui
