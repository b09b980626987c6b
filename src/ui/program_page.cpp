#include "ui/program_page.h"

#include <QFormLayout>
#include <QSignalBlocker>

namespace ui {

bool FixedBorderModel(const std::string& model) {
    return model == "QM-A" || model == "QM-A+" || model == "QM-B" || model == "QM-C";
}

namespace {

void ShowText(QComboBox& box, const QString& text) {
    const QSignalBlocker blocker(&box);
    box.setEditText(text);
}

void ShowNumber(QComboBox& box, int value) {
    ShowText(box, QString::number(value));
}

void ShowFlag(QCheckBox& box, bool on) {
    const QSignalBlocker blocker(&box);
    box.setChecked(on);
}

}  // namespace

ProgramPage::ProgramPage(QWidget& panel3) {
    auto* form = new QFormLayout(&panel3);  // owned by the panel
    form_ = form;
    const auto add = [&](QWidget& widget, const char* name, const char* label) {
        widget.setParent(&panel3);
        widget.setObjectName(name);
        form->addRow(QString::fromUtf8(label), &widget);
    };
    add(Edit6, "Edit6", "节目名称");
    add(CheckBox2, "CheckBox2", "");
    CheckBox2.setText(QString::fromUtf8("等待节目播完"));
    add(Edit7, "Edit7", "播放时间(秒)");
    add(ComboBox85, "ComboBox85", "流水边框");
    add(ComboBox96, "ComboBox96", "流水边框");
    add(Button18, "Button18", "");
    Button18.setText(QString::fromUtf8("DIY流水边框"));
    add(ComboBox86, "ComboBox86", "边框速度");
    const std::pair<QCheckBox*, const char*> checks[] = {{&CheckBox16, "播放前清场"},
                                                         {&CheckBox17, "定时播放"},
                                                         {&CheckBox18, "按日期"},
                                                         {&CheckBox19, "按星期"},
                                                         {&CheckBox20, "按时间"}};
    for (const auto& [box, text] : checks) {
        add(*box, QString("CheckBox%1").arg(16 + (box - &CheckBox16)).toUtf8().constData(), "");
        box->setText(QString::fromUtf8(text));
    }
    const std::pair<QComboBox*, const char*> times[] = {
        {&ComboBox87, "年"},     {&ComboBox88, "月"},     {&ComboBox89, "日"},
        {&ComboBox90, "星期"},   {&ComboBox91, "开始时"}, {&ComboBox92, "开始分"},
        {&ComboBox93, "结束时"}, {&ComboBox95, "结束分"}};
    const char* names[] = {"ComboBox87", "ComboBox88", "ComboBox89", "ComboBox90",
                           "ComboBox91", "ComboBox92", "ComboBox93", "ComboBox95"};
    for (size_t i = 0; i < std::size(times); ++i) add(*times[i].first, names[i], times[i].second);
    for (QComboBox* box :
         {&ComboBox85, &ComboBox96, &ComboBox86, &ComboBox87, &ComboBox88, &ComboBox89, &ComboBox90,
          &ComboBox91, &ComboBox92, &ComboBox93, &ComboBox95})
        box->setEditable(true);
}

void ProgramPage::Fill(const core::Prgrm& program, const std::string& model) {
    {
        const QSignalBlocker blocker(&Edit6);
        Edit6.setText(QString::fromStdString(program.Name));
    }
    ShowFlag(CheckBox2, program.Over != 0);
    {
        const QSignalBlocker blocker(&Edit7);
        Edit7.setText(QString::fromStdString(program.Time));
    }
    Edit7.setEnabled(program.Over == 0);
    const bool fixed = FixedBorderModel(model);
    QComboBox& style = fixed ? ComboBox85 : ComboBox96;
    ShowText(style, QString::fromStdString(program.bk));
    form_->setRowVisible(&ComboBox85, fixed);
    form_->setRowVisible(&ComboBox96, !fixed);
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
    ShowNumber(ComboBox93, program.miao);
    ShowNumber(ComboBox95, program.miao1);
}

}  // namespace ui
