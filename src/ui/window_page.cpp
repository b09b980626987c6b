#include "ui/window_page.h"

#include <QFormLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ui {

WindowPage::WindowPage(QWidget& panel2) : Header(&panel2) {
    Header.setObjectName("WindowHeader");
    auto* form = new QFormLayout(&Header);  // owned by the header
    const std::tuple<QWidget*, const char*, const char*> rows[] = {
        {&Edit1, "Edit1", "名称"},
        {&Edit2, "Edit2", "X"},
        {&Edit3, "Edit3", "Y"},
        {&Edit4, "Edit4", "宽"},
        {&Edit5, "Edit5", "高"},
        {&ComboBox1, "ComboBox1", "边框"},
        {&ComboBox2, "ComboBox2", "边框颜色"}};
    for (const auto& [widget, name, label] : rows) {
        widget->setParent(&Header);
        widget->setObjectName(name);
        form->addRow(QString::fromUtf8(label), widget);
    }
    for (const char* style : {"无", "单线", "双线", "三线"})
        ComboBox1.addItem(QString::fromUtf8(style));
    for (const char* colour : {"蓝", "红", "绿", "黄"})
        ComboBox2.addItem(QString::fromUtf8(colour));
    for (QLineEdit* edit : {&Edit2, &Edit3, &Edit4, &Edit5}) edit->installEventFilter(&digits_);
    ComboBox1.setEditable(true);
    ComboBox2.setEditable(true);
    auto* layout = qobject_cast<QVBoxLayout*>(panel2.layout());
    if (layout == nullptr) layout = new QVBoxLayout(&panel2);  // owned by Panel2
    layout->insertWidget(0, &Header);
}

void WindowPage::Fill(const core::Neir& window) {
    const std::pair<QLineEdit*, QString> edits[] = {{&Edit1, QString::fromStdString(window.Name)},
                                                    {&Edit2, QString::number(window.x)},
                                                    {&Edit3, QString::number(window.y)},
                                                    {&Edit4, QString::number(window.w)},
                                                    {&Edit5, QString::number(window.h)}};
    for (const auto& [edit, text] : edits) {
        const QSignalBlocker blocker(edit);
        edit->setText(text);
    }
    for (const auto& [box, text] :
         {std::pair{&ComboBox1, window.Biank}, std::pair{&ComboBox2, window.BiankColor}}) {
        const QSignalBlocker blocker(box);
        box->setEditText(QString::fromStdString(text));
    }
}

}  // namespace ui
