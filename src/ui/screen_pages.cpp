#include "ui/screen_pages.h"

#include <QFormLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ui {

ScreenPages::ScreenPages(QWidget& xsp) : TabbedNotebook2(&xsp) {
    TabbedNotebook2.setObjectName("TabbedNotebook2");
    for (const char* title : {"基本", "高级", "帧速率", "亮度", "通讯", "开关机"}) {
        auto* page = new QWidget(&TabbedNotebook2);  // owned by the notebook
        page->setObjectName(QString::fromUtf8(title));
        TabbedNotebook2.addTab(page, QString::fromUtf8(title));
    }
    auto* layout = new QVBoxLayout(&xsp);  // owned by XSP
    layout->addWidget(&TabbedNotebook2);

    auto* basic = new QFormLayout(Page(0));  // owned by the page
    const std::tuple<QWidget*, const char*, const char*> rows[] = {
        {&Edit8, "Edit8", "名称"},           {&ComboBox56, "ComboBox56", "型号"},
        {&Edit12, "Edit12", "宽度"},         {&Edit13, "Edit13", "高度"},
        {&ComboBox9, "ComboBox9", "颜色"},   {&ComboBox83, "ComboBox83", "镜像"},
        {&ComboBox10, "ComboBox10", "点频"}, {&ComboBox11, "ComboBox11", "OE"},
        {&ComboBox12, "ComboBox12", "锁存"}, {&ComboBox51, "ComboBox51", "数据"},
        {&ComboBox53, "ComboBox53", "模式"}};
    for (const auto& [widget, name, label] : rows) {
        widget->setParent(Page(0));
        widget->setObjectName(name);
        basic->addRow(QString::fromUtf8(label), widget);
        if (auto* box = qobject_cast<QComboBox*>(widget)) box->setEditable(true);
    }
}

void ScreenPages::Fill(const core::Scrn& screen) {
    const std::pair<QLineEdit*, QString> edits[] = {{&Edit8, QString::fromStdString(screen.Name)},
                                                    {&Edit12, QString::number(screen.w)},
                                                    {&Edit13, QString::number(screen.h)}};
    for (const auto& [edit, text] : edits) {
        const QSignalBlocker blocker(edit);
        edit->setText(text);
    }
    const std::pair<QComboBox*, const std::string*> boxes[] = {
        {&ComboBox56, &screen.Type}, {&ComboBox9, &screen.RG},  {&ComboBox83, &screen.JX},
        {&ComboBox10, &screen.DPL},  {&ComboBox11, &screen.SN}, {&ComboBox12, &screen.SC},
        {&ComboBox51, &screen.SJ},   {&ComboBox53, &screen.MS}};
    for (const auto& [box, text] : boxes) {
        const QSignalBlocker blocker(box);
        box->setEditText(QString::fromStdString(*text));
    }
}

}  // namespace ui
