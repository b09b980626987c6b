#pragma once
// The item panel of a list window (inside `Panel4`): the tool buttons of the
// picture list (`ToolBar3`) and of the text, table and animation lists
// (`ToolBar4`), and the item setting boxes: background, effect, speed, stay
// and clearing for picture-text, text and table items, play count, pause and
// filter colour for animations (`Panel7`). The main window's handlers act on
// the item selected in `TreeView2`.

#include <QCheckBox>
#include <QComboBox>
#include <QObject>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/content_records.h"
#include "core/window_records.h"
#include "ui/window_kind_panels.h"

namespace ui {

// The widgets belong to the panels they are placed on (Qt parents), so they
// go with those panels whatever is destroyed first.
class ItemListPanel : public QObject {
  public:
    // `effect` (ComboBox4), `plays` (ComboBox29) and `pause` (ComboBox30) are
    // the main window's boxes; the panel places them.
    ItemListPanel(WindowKindPanels& panels, QComboBox& effect, QComboBox& plays, QComboBox& pause);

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

    // Told about the list's user events: a click on an item, a key released
    // in the list, a double click anywhere in it.
    std::function<void()> clicked;
    std::function<void()> keyReleased;
    std::function<void()> doubleClicked;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    template <class Item>
    void ShowPagedSettings(const Item& item);

    WindowKindPanels& panels_;
    QComboBox& effect_;
    QComboBox& plays_;
    QComboBox& pause_;
};

// The lists of the item setting boxes.
QStringList BackgroundTexts();
QStringList SpeedTexts();
QStringList StayTexts();

// Connects an editable box's handler to typing and picking (and to a script
// that sets its text), once per new text.
void OnUserText(QComboBox& box, QObject* context, const std::function<void()>& handler);
// Shows a text in such a box from code: no handler runs, and the next typed
// or picked text runs it even when it is the same.
void ShowBoxText(QComboBox& box, const QString& text);

}  // namespace ui
