/*
 * Builds the program page on `panel3`: it gives each member widget the panel as parent and its
 * object name, fills the boxes' choice lists, lays them out in a form, then wires the handlers and
 * subscribes so that a change to the program's screen refreshes the page. FillProgramArea binds a
 * program node, shows it through Fill and passes it to the border editor when there is one. Fill
 * writes every control without signalling a user change, rebuilds the enable state from the shown
 * checks and the record, and ApplyEnables turns that state into enabled and disabled controls. The
 * screen's Type decides which of the two border style boxes is visible.
 */
#include "ui/program_page.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include "core/border_styles.h"
#include "core/record_texts.h"
#include "ui/box_kind.h"
#include "ui/globals.h"
#include "ui/item_list_panel.h"
#include "ui/tform9.h"

namespace ui {

// Delegates to core::IsFixedStyleModel. Fill uses the answer to choose between ComboBox85 and
// ComboBox96, and to enable Button18 only for the other models.
bool FixedBorderModel(const std::string& model) {
    return core::IsFixedStyleModel(model);
}

namespace {

// Collects the names that core::BorderStylesOf gives for `model`, in order. Each string_view is
// converted with its explicit size, because a string_view need not end in a null.
QStringList StyleNames(std::string_view model) {
    QStringList names;
    for (const core::BorderStyle& style : core::BorderStylesOf(model))
        names << QString::fromUtf8(style.name.data(), static_cast<qsizetype>(style.name.size()));
    return names;
}

}  // namespace

// The list of model kModelQmA fills ComboBox85. PatternBorderStyles, built from kModelQmE, fills
// ComboBox96.
QStringList FixedBorderStyles() {
    return StyleNames(core::texts::kModelQmA);
}

QStringList PatternBorderStyles() {
    return StyleNames(core::texts::kModelQmE);
}

namespace {

// An inclusive range as decimal strings: Numbers(1, 12) gives the twelve entries "1" to "12", and
// the list is empty when first > last.
QStringList Numbers(int first, int last) {
    QStringList list;
    for (int i = first; i <= last; ++i) list << QString::number(i);
    return list;
}

// Fill's single path for showing a value in a combo box. ShowNumber passes its integer through
// here in decimal, so 15 shows as "15".
void ShowText(QComboBox& box, const QString& text) {
    ShowBoxText(box, text);
}

void ShowNumber(QComboBox& box, int value) {
    ShowText(box, QString::number(value));
}

// Signals are blocked while the state is set, so showing a record's flag reaches no listener of
// the box's state signals.
void ShowFlag(QCheckBox& box, bool on) {
    const QSignalBlocker blocker(&box);
    box.setChecked(on);
}

// A row of boxes, each followed by its unit caption.
QWidget* Row(QWidget& parent, std::initializer_list<std::pair<QWidget*, const char*>> parts) {
    auto* row = new QWidget(&parent);  // owned by the panel
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto& [widget, caption] : parts) {
        layout->addWidget(widget);
        // A null or empty caption adds no label, so Row(panel3, {{&Edit7, ""}}) lays out only
        // Edit7 before the stretch.
        if (caption != nullptr && *caption != '\0')
            layout->addWidget(new QLabel(QString::fromUtf8(caption), row));
    }
    // The trailing stretch keeps the boxes packed to the left instead of spreading them across the
    // form's field column.
    layout->addStretch();
    return row;
}

}  // namespace

ProgramPage::ProgramPage(core::ProjectDocument& document, QWidget& panel3)
    : NodeBinding(document, core::fields::kName | core::fields::kTiming | core::fields::kBorder),
      digits_(&panel3) {
    NameFieldsOfBoundNode(panel3, *this);
    // The members are built without a parent. This table gives each one the panel as parent and
    // its member name as object name, in one loop.
    const std::pair<QWidget*, const char*> names[] = {{&Edit6, "Edit6"},
                                                      {&CheckBox2, "CheckBox2"},
                                                      {&Edit7, "Edit7"},
                                                      {&ComboBox85, "ComboBox85"},
                                                      {&ComboBox96, "ComboBox96"},
                                                      {&Button18, "Button18"},
                                                      {&ComboBox86, "ComboBox86"},
                                                      {&ComboBoxEx1, "ComboBoxEx1"},
                                                      {&ComboBoxEx2, "ComboBoxEx2"},
                                                      {&ComboBoxEx3, "ComboBoxEx3"},
                                                      {&CheckBox16, "CheckBox16"},
                                                      {&CheckBox17, "CheckBox17"},
                                                      {&CheckBox18, "CheckBox18"},
                                                      {&CheckBox19, "CheckBox19"},
                                                      {&CheckBox20, "CheckBox20"},
                                                      {&ComboBox87, "ComboBox87"},
                                                      {&ComboBox88, "ComboBox88"},
                                                      {&ComboBox89, "ComboBox89"},
                                                      {&ComboBox90, "ComboBox90"},
                                                      {&ComboBox91, "ComboBox91"},
                                                      {&ComboBox92, "ComboBox92"},
                                                      {&ComboBox93, "ComboBox93"},
                                                      {&ComboBox95, "ComboBox95"}};
    for (const auto& [widget, name] : names) {
        widget->setParent(&panel3);
        widget->setObjectName(name);
    }
    CheckBox2.setText(QString::fromUtf8("等待节目播完"));
    Button18.setText(QString::fromUtf8("DIY流水边框"));
    CheckBox16.setText(QString::fromUtf8("播放前清场"));
    CheckBox17.setText(QString::fromUtf8("定时播放"));
    CheckBox18.setText(QString::fromUtf8("按日期"));
    CheckBox19.setText(QString::fromUtf8("按星期"));
    CheckBox20.setText(QString::fromUtf8("按时间"));
    // The digit filter is on Edit7, the play seconds, only. The speed and schedule boxes accept
    // any text and judge it when their handler stores it.
    Edit7.installEventFilter(&digits_);

    // These are the eleven boxes that hold a style or a number, and all are editable so that a
    // value outside their list can be typed. The three preset boxes ComboBoxEx1 to ComboBoxEx3
    // stay fixed lists.
    for (QComboBox* box :
         {&ComboBox85, &ComboBox96, &ComboBox86, &ComboBox87, &ComboBox88, &ComboBox89, &ComboBox90,
          &ComboBox91, &ComboBox92, &ComboBox93, &ComboBox95})
        box->setEditable(true);
    ComboBox85.addItems(FixedBorderStyles());
    ComboBox96.addItems(PatternBorderStyles());
    // The lists offer speed 0 to 50, year 10 to 50, month 1 to 12, day 1 to 31, weekday 1 to 7,
    // hours 0 to 23 and minutes 0 to 59. They are only choices: the handlers store any integer
    // that is typed.
    ComboBox86.addItems(Numbers(0, 50));
    ComboBox87.addItems(Numbers(10, 50));
    ComboBox88.addItems(Numbers(1, 12));
    ComboBox89.addItems(Numbers(1, 31));
    ComboBox90.addItems(Numbers(1, 7));
    ComboBox91.addItems(Numbers(0, 23));
    ComboBox92.addItems(Numbers(0, 59));
    ComboBox93.addItems(Numbers(0, 23));
    ComboBox95.addItems(Numbers(0, 59));
    // A speed, a length, a day, an hour or a minute: the number's reader
    // judges what is typed.
    ListHelpsTyping({&ComboBox86, &ComboBox87, &ComboBox88, &ComboBox89, &ComboBox90, &ComboBox91,
                     &ComboBox92, &ComboBox93, &ComboBox95});

    auto* form = new QFormLayout(&panel3);  // owned by the panel
    const auto label = [](const char* text) { return QString::fromUtf8(text); };
    form->addRow(label("节目名："), &Edit6);
    form->addRow(label("播放时间(秒)："), Row(panel3, {{&Edit7, ""}, {&CheckBox2, ""}}));
    form->addRow(label("流水边框："),
                 Row(panel3, {{&ComboBox85, ""}, {&ComboBox96, ""}, {&Button18, ""}}));
    form->addRow(label("速度："), &ComboBox86);
    form->addRow(label("常用小"), &ComboBoxEx1);
    form->addRow(label("常用中"), &ComboBoxEx2);
    form->addRow(label("常用大"), &ComboBoxEx3);
    form->addRow(&CheckBox16);
    form->addRow(&CheckBox17);
    // CheckBox18 stands as the row's label, so the check and its year, month and day boxes share
    // one row. CheckBox19 and CheckBox20 do the same below.
    form->addRow(&CheckBox18,
                 Row(panel3, {{&ComboBox87, "年"}, {&ComboBox88, "月"}, {&ComboBox89, "日"}}));
    form->addRow(&CheckBox19, &ComboBox90);
    form->addRow(&CheckBox20, Row(panel3, {{&ComboBox91, "时"},
                                           {&ComboBox92, "分  到"},
                                           {&ComboBox93, "时"},
                                           {&ComboBox95, "分"}}));
    // Only ComboBox85 shows before the first Fill; Fill then picks the visible box from the
    // screen's model.
    ComboBox96.hide();
    // The enables are applied to the default enables_ before anything is bound. Wire runs only
    // after the lists are filled, so filling them here reaches no handler.
    ApplyEnables();
    Wire();
    // Subscribing last means any notification through screenEar_ can only refill a page whose
    // controls all exist.
    hearingScreen_ = document.Subscribe(screenEar_);
}

// The same eleven widgets as the schedule rows, each check box before its value boxes.
std::vector<QWidget*> ProgramPage::ScheduleControls() {
    return {&CheckBox18, &ComboBox87, &ComboBox88, &ComboBox89, &CheckBox19, &ComboBox90,
            &CheckBox20, &ComboBox91, &ComboBox92, &ComboBox93, &ComboBox95};
}

// Each flag of enables_ drives one group of controls. The border boxes, the speed box and the
// presets are not touched here; Fill sets Button18 from the model.
void ProgramPage::ApplyEnables() {
    Edit7.setEnabled(enables_.playTime);
    for (QWidget* box : {&CheckBox18, &CheckBox19, &CheckBox20})
        box->setEnabled(enables_.scheduleChecks);
    for (QWidget* box : {&ComboBox87, &ComboBox88, &ComboBox89})
        box->setEnabled(enables_.dateBoxes);
    ComboBox90.setEnabled(enables_.weekdayBox);
    for (QWidget* box : {&ComboBox91, &ComboBox92, &ComboBox93, &ComboBox95})
        box->setEnabled(enables_.timeBoxes);
}

// The new state comes from the previous enables_ plus the one check that changed, so enables_ must
// be current before this call.
void ProgramPage::AfterCheck(core::ProgramCheck check, bool checked) {
    enables_ = core::AfterProgramCheck(enables_, check, checked);
    ApplyEnables();
}

// This is positional brace initialization, so the order CheckBox2, 16, 17, 18, 19, 20 must match
// the member order of core::ProgramChecks.
core::ProgramChecks ProgramPage::ShownChecks() const {
    return {CheckBox2.isChecked(),  CheckBox16.isChecked(), CheckBox17.isChecked(),
            CheckBox18.isChecked(), CheckBox19.isChecked(), CheckBox20.isChecked()};
}

// Bind runs first so that the handlers write to this node and the screen ear compares against it.
// When Form9 is null, the border editor is skipped.
void ProgramPage::FillProgramArea(core::DocumentNode& node) {
    Bind(node);
    Refill(node);
    if (Form9 != nullptr) Form9->BindProgram(node);
}

// A node without a Program record leaves the controls as they were. The model comes from the Type
// of the node's screen.
void ProgramPage::Refill(core::DocumentNode& node) {
    if (node.Program() != nullptr) Fill(*node.Program(), node.ScreenNode().Screen()->Type);
}

// A refill happens only for a settings change on the screen node that owns the bound program. For
// example, changing screen A's settings while a program of screen B is bound does nothing.
void ProgramPage::ScreenEar::NodeChanged(core::DocumentNode& node, core::FieldMask changed) {
    core::DocumentNode* program = page_.Node();
    if ((changed & core::fields::kSettings) == 0 || program == nullptr ||
        &program->ScreenNode() != &node)
        return;
    page_.Refill(*program);
}

// enables_ is rebuilt first, from the current enables, the checks as the boxes still show them,
// and the new record. ApplyEnables runs last, so the enabled state fits the checks that are
// finally shown.
void ProgramPage::Fill(const core::Prgrm& program, const std::string& model) {
    enables_ = core::FillProgramEnables(enables_, ShownChecks(), program);
    {
        const QSignalBlocker blocker(&Edit6);
        Edit6.setText(QString::fromStdString(program.Name));
    }
    // Flags are integers in the record, and any nonzero value shows as checked.
    ShowFlag(CheckBox2, program.Over != 0);
    {
        const QSignalBlocker blocker(&Edit7);
        Edit7.setText(QString::fromStdString(program.Time));
    }
    // For a fixed model only ComboBox85 receives the style text and ComboBox96 keeps whatever it
    // showed, and the other way round for the other models.
    const bool fixed = FixedBorderModel(model);
    ShowText(fixed ? ComboBox85 : ComboBox96, QString::fromStdString(program.bk));
    ComboBox85.setVisible(fixed);
    ComboBox96.setVisible(!fixed);
    Button18.setEnabled(!fixed);
    ShowNumber(ComboBox86, program.bk_sd);
    ShowFlag(CheckBox16, program.bfqqc != 0);
    ShowFlag(CheckBox17, program.dsbf != 0);
    ShowFlag(CheckBox18, program.arq != 0);
    ShowFlag(CheckBox19, program.axq != 0);
    ShowFlag(CheckBox20, program.asj != 0);
    ShowNumber(ComboBox87, program.nian);
    ShowNumber(ComboBox88, program.yue);
    ShowNumber(ComboBox89, program.ri);
    ShowNumber(ComboBox90, program.xq);
    ShowNumber(ComboBox91, program.shi);
    ShowNumber(ComboBox92, program.fen);
    // ComboBox93 shows miao and ComboBox95 shows miao1, the same fields that their handlers write.
    ShowNumber(ComboBox93, program.miao);
    ShowNumber(ComboBox95, program.miao1);
    ApplyEnables();
}

}  // namespace ui
