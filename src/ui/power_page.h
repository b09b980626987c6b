#pragma once
// The screen page "开关机": the weekly schedule that switches the display on
// and off, one on hour and one off hour a day. Bound to a screen, it stores
// what its controls show and shows the screen again whenever its settings
// change elsewhere.

#include <QCheckBox>
#include <QComboBox>
#include <QWidget>
#include <array>

#include "core/project_document.h"
#include "core/screen_records.h"
#include "ui/node_binding.h"

namespace ui {

class PowerPage : public NodeBinding {
  public:
    PowerPage(QWidget& page, core::ProjectDocument& document);

    QCheckBox CheckBox15;              // 使用定时开关
    QComboBox ComboBox69, ComboBox70;  // 星期一: on hour, off hour
    QComboBox ComboBox71, ComboBox72;  // 星期二
    QComboBox ComboBox73, ComboBox74;  // 星期三
    QComboBox ComboBox75, ComboBox76;  // 星期四
    QComboBox ComboBox77, ComboBox78;  // 星期五
    QComboBox ComboBox79, ComboBox80;  // 星期六
    QComboBox ComboBox81, ComboBox82;  // 星期日

    // The hour boxes in the order of core::PowerHourBoxes().
    std::array<QComboBox*, 14> Hours();

    // Shows the screen's schedule with its enable set, signals blocked.
    void Fill(const core::Scrn& screen);
    // Enables the hour boxes while the schedule is used.
    void ShowSchedule(bool on);

    void CheckBox15Click();
    void ComboBox69Change();
    void ComboBox70Change();
    void ComboBox71Change();
    void ComboBox72Change();
    void ComboBox73Change();
    void ComboBox74Change();
    void ComboBox75Change();
    void ComboBox76Change();
    void ComboBox77Change();
    void ComboBox78Change();
    void ComboBox79Change();
    void ComboBox80Change();
    void ComboBox81Change();
    void ComboBox82Change();

  protected:
    void Refill(core::DocumentNode& node) override { Fill(*node.Screen()); }

  private:
    void StoreHour(size_t index);
};

}  // namespace ui
