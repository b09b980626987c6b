#pragma once
// The program page `Panel3`: name, play time, flowing border and schedule of
// a program. The hub fills it from the selected program with signals blocked
// and binds it to that program; the main window's handlers write the bound
// program only.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <string>

#include "core/node_id.h"
#include "core/program_rules.h"
#include "core/screen_records.h"
#include "ui/digit_key_filter.h"

namespace ui {

class ProgramPage {
  public:
    explicit ProgramPage(QWidget& panel3);

    QLineEdit Edit6;        // name
    QCheckBox CheckBox2;    // 等待节目播完
    QLineEdit Edit7;        // play seconds, digits only
    QComboBox ComboBox85;   // border style, older models
    QComboBox ComboBox96;   // border style, other models
    QPushButton Button18;   // DIY流水边框
    QComboBox ComboBox86;   // border speed
    QComboBox ComboBoxEx1;  // preset patterns 常用小
    QComboBox ComboBoxEx2;  // 常用中
    QComboBox ComboBoxEx3;  // 常用大
    QCheckBox CheckBox16;   // 播放前清场
    QCheckBox CheckBox17;   // 定时播放
    QCheckBox CheckBox18;   // 按日期
    QCheckBox CheckBox19;   // 按星期
    QCheckBox CheckBox20;   // 按时间
    QComboBox ComboBox87;   // year
    QComboBox ComboBox88;   // month
    QComboBox ComboBox89;   // day
    QComboBox ComboBox90;   // weekday
    QComboBox ComboBox91;   // start hour
    QComboBox ComboBox92;   // start minute
    QComboBox ComboBox93;   // end hour
    QComboBox ComboBox95;   // end minute

    // Shows the program's values and binds the page to its node; `model` (its
    // screen's `Type`) chooses the border style box. The check boxes that
    // change run their enable rules, as a click would.
    void Fill(const core::Prgrm& program, core::NodeId node, const std::string& model);
    // The program the page edits; kNoNode before the first fill.
    core::NodeId Bound() const { return bound_; }

    // Applies the enable rule of a check box just clicked.
    void AfterCheck(core::ProgramCheck check, bool checked);
    const core::ProgramPanelEnables& Enables() const { return enables_; }
    // The eleven schedule controls, in the panel's order.
    std::vector<QWidget*> ScheduleControls();

  private:
    void ApplyEnables();
    core::ProgramChecks ShownChecks() const;

    DigitKeyFilter digits_;
    core::NodeId bound_ = core::kNoNode;
    core::ProgramPanelEnables enables_;
};

// The models whose border style comes from the fixed list (and whose border
// pattern cannot be edited).
bool FixedBorderModel(const std::string& model);

// The lists of the border style boxes.
QStringList FixedBorderStyles();
QStringList PatternBorderStyles();

}  // namespace ui
