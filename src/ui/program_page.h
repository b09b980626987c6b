#pragma once
// The program page `Panel3`: name, play time, flowing border and schedule of
// a program. The hub fills it from the selected program with signals
// blocked; its handlers come with the program panel's rules.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <string>

#include "core/screen_records.h"

namespace ui {

class ProgramPage {
  public:
    explicit ProgramPage(QWidget& panel3);

    QLineEdit Edit6;       // name
    QCheckBox CheckBox2;   // 等待节目播完
    QLineEdit Edit7;       // play seconds
    QComboBox ComboBox85;  // border style, older models
    QComboBox ComboBox96;  // border style, other models
    QPushButton Button18;  // DIY流水边框
    QComboBox ComboBox86;  // border speed
    QCheckBox CheckBox16;  // 播放前清场
    QCheckBox CheckBox17;  // 定时播放
    QCheckBox CheckBox18;  // 按日期
    QCheckBox CheckBox19;  // 按星期
    QCheckBox CheckBox20;  // 按时间
    QComboBox ComboBox87;  // year
    QComboBox ComboBox88;  // month
    QComboBox ComboBox89;  // day
    QComboBox ComboBox90;  // weekday
    QComboBox ComboBox91;  // start hour
    QComboBox ComboBox92;  // start minute
    QComboBox ComboBox93;  // end hour
    QComboBox ComboBox95;  // end minute

    // Shows the program's values; `model` (its screen's `Type`) chooses the
    // border style box.
    void Fill(const core::Prgrm& program, const std::string& model);

  private:
    QFormLayout* form_;
};

// The models whose border style comes from the fixed list (and whose border
// pattern cannot be edited).
bool FixedBorderModel(const std::string& model);

}  // namespace ui
