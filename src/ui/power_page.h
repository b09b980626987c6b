#pragma once
// The screen page "开关机": the weekly schedule that switches the display on
// and off, one on hour and one off hour a day.

#include <QCheckBox>
#include <QComboBox>
#include <QWidget>
#include <array>

#include "core/screen_records.h"

namespace ui {

class PowerPage {
  public:
    explicit PowerPage(QWidget& page);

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
};

}  // namespace ui
