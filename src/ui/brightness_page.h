#pragma once
// The screen page "亮度": manual brightness by a slider, or four periods of
// the day each with its own level. Bound to a screen, it stores what its
// controls show and shows the screen again whenever its settings change
// elsewhere.

#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>
#include <QSlider>
#include <QWidget>
#include <array>

#include "core/project_document.h"
#include "core/screen_page_rules.h"
#include "core/screen_records.h"
#include "ui/node_binding.h"

namespace ui {

class BrightnessPage : public NodeBinding {
  public:
    BrightnessPage(QWidget& page, core::ProjectDocument& document);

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

    void TrackBar4Change();
    void RadioButton11Click();  // 手动
    void RadioButton12Click();  // 定时
    void ComboBox57Change();
    void ComboBox58Change();
    void ComboBox59Change();
    void ComboBox60Change();
    void ComboBox61Change();
    void ComboBox62Change();
    void ComboBox63Change();
    void ComboBox64Change();
    void ComboBox65Change();
    void ComboBox66Change();
    void ComboBox67Change();
    void ComboBox68Change();

  protected:
    void Refill(core::DocumentNode& node) override { Fill(*node.Screen()); }

  private:
    void SetMode(core::BrightnessMode mode);
    void StorePeriod(size_t index);

    QButtonGroup modes_;
};

}  // namespace ui
