#pragma once
// The screen page "亮度": manual brightness by a slider, or four periods of
// the day each with its own level.

#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>
#include <QSlider>
#include <QWidget>
#include <array>

#include "core/screen_page_rules.h"
#include "core/screen_records.h"

namespace ui {

class BrightnessPage {
  public:
    explicit BrightnessPage(QWidget& page);

    QRadioButton RadioButton11;  // 手动
    QRadioButton RadioButton12;  // 定时
    QSlider TrackBar4{Qt::Horizontal};
    QComboBox ComboBox57, ComboBox58, ComboBox59;  // period 1: from hour, to hour, level
    QComboBox ComboBox60, ComboBox61, ComboBox62;  // period 2
    QComboBox ComboBox63, ComboBox64, ComboBox65;  // period 3
    QComboBox ComboBox66, ComboBox67, ComboBox68;  // period 4

    // The period boxes in the order of core::BrightnessPeriodBoxes().
    std::array<QComboBox*, 12> Periods();

    // Shows the screen's brightness settings with their enable set, signals
    // blocked.
    void Fill(const core::Scrn& screen);
    // Shows the mode's radio (blocked) and enables the slider or the periods.
    void ShowMode(core::BrightnessMode mode);

  private:
    QButtonGroup modes_;
};

}  // namespace ui
