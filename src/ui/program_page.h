#pragma once
// The program page `Panel3`: name, play time, flowing border and schedule of
// a program. The hub binds it to the selected program; its handlers write
// that program only, through the document, and it shows the program again
// whenever the program changes by another path (the tree, a load, a script).

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "core/node_id.h"
#include "core/program_rules.h"
#include "core/screen_records.h"
#include "ui/digit_key_filter.h"
#include "ui/node_binding.h"

namespace ui {

class ProgramPage : public NodeBinding {
  public:
    ProgramPage(core::ProjectDocument& document, QWidget& panel3);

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

    // The hub's fill: binds the page to the program node, shows its values and
    // gives the border editor the same program.
    void FillProgramArea(core::DocumentNode& node);
    // Shows the program's values; `model` (its screen's `Type`) chooses the
    // border style box. The check boxes that change run their enable rules,
    // as a click would.
    void Fill(const core::Prgrm& program, const std::string& model);

    // The controls' handlers; each writes the bound program (none: nothing).
    void Edit6Change();
    void Edit7Change();
    void CheckBox2Click();
    void ComboBox85Change();
    void ComboBox96Change();
    void ComboBox86Change();
    void CheckBox16Click();
    void CheckBox17Click();
    void CheckBox18Click();
    void CheckBox19Click();
    void CheckBox20Click();
    void ComboBox87Change();
    void ComboBox88Change();
    void ComboBox89Change();
    void ComboBox90Change();
    void ComboBox91Change();
    void ComboBox92Change();
    void ComboBox93Change();
    void ComboBox95Change();
    void Button18Click();  // DIY流水边框
    // The preset picker chosen before the border editor takes it over: "ok".
    void ComboBoxEx1Click();

    // Applies the enable rule of a check box just clicked.
    void AfterCheck(core::ProgramCheck check, bool checked);
    const core::ProgramPanelEnables& Enables() const { return enables_; }
    // The eleven schedule controls, in the panel's order.
    std::vector<QWidget*> ScheduleControls();

  protected:
    void Refill(core::DocumentNode& node) override;

  private:
    void Wire();
    void ApplyEnables();
    core::ProgramChecks ShownChecks() const;
    // The bound program node, null when none is bound or it is no program.
    core::DocumentNode* BoundProgram() const;
    // Writes the bound program's record.
    void EditProgram(core::FieldMask mask, const std::function<void(core::Prgrm&)>& change);
    // A check box's flag into the field, then the box's enable rule.
    void StoreFlag(uint8_t core::Prgrm::*field, const QCheckBox& box,
                   std::optional<core::ProgramCheck> rule);
    // A schedule box: its text as an integer into the field, or the message
    // and the field kept.
    void StoreScheduleBox(QComboBox& box, int32_t core::Prgrm::*field);

    // The page's ear on the screen of its program, whose model chooses the
    // border style box.
    class ScreenEar : public core::DocumentListener {
      public:
        explicit ScreenEar(ProgramPage& page) : page_(page) {}
        void NodeChanged(core::DocumentNode& node, core::FieldMask changed) override;

      private:
        ProgramPage& page_;
    };

    DigitKeyFilter digits_;
    core::ProgramPanelEnables enables_;
    ScreenEar screenEar_{*this};
    core::ProjectDocument::Subscription hearingScreen_;
};

// The models whose border style comes from the fixed list (and whose border
// pattern cannot be edited).
bool FixedBorderModel(const std::string& model);

// The lists of the border style boxes.
QStringList FixedBorderStyles();
QStringList PatternBorderStyles();

}  // namespace ui
