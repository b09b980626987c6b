#include "ui/link_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "ui/screen_page_controls.h"

namespace ui {

LinkPage::LinkPage(QWidget& page) {
    auto* grid = new QGridLayout(&page);  // owned by the page
    Name(RadioButton1, page, "RadioButton1", "IP");
    Name(RadioButton2, page, "RadioButton2", "MAC");
    Name(RadioButton19, page, "RadioButton19", "跨内网");
    auto* radios = new QHBoxLayout;  // owned by the grid
    radios->addWidget(new QLabel(QString::fromUtf8("通讯选择："), &page));
    for (QRadioButton* radio : {&RadioButton1, &RadioButton2, &RadioButton19}) {
        modes_.addButton(radio);
        radios->addWidget(radio);
    }
    radios->addStretch();
    grid->addLayout(radios, 0, 0, 1, 3);

    const char* captions[] = {"内网IP地址：",  "控制卡MAC：", "本     机MAC：", "通讯密码：",
                              "网     关MAC:", "DNS IP地址:", "用户名:",        "密码:"};
    const std::array<QLineEdit*, 8> edits = Edits();
    for (size_t i = 0; i < edits.size(); ++i) {
        Name(*edits[i], page, core::LinkTextBoxes()[i].control);
        const int row = 1 + static_cast<int>(i);
        grid->addWidget(new QLabel(QString::fromUtf8(captions[i]), &page), row, 0);
        grid->addWidget(edits[i], row, 1);
    }
    // The secrets are never shown.
    Edit9.setEchoMode(QLineEdit::Password);
    Edit26.setEchoMode(QLineEdit::Password);

    Name(BitBtn1, page, "BitBtn1", "查找");
    Name(Button1, page, "Button1", "登陆");
    grid->addWidget(&BitBtn1, 5, 2);
    grid->addWidget(&Button1, 8, 2);

    Name(TS_DL, page, "TS_DL");
    auto* done = new QHBoxLayout(&TS_DL);  // owned by the panel
    done->addWidget(new QLabel(QString::fromUtf8("登陆成功!"), &TS_DL));
    grid->addWidget(&TS_DL, 9, 1);
    TS_DL.hide();

    // The serial port and baud rate are kept but not shown: only the fill and
    // the settings read change them.
    SetUpBox(ComboBox13, page, "ComboBox13", Items(core::SerialPortItems()));
    SetUpBox(ComboBox14, page, "ComboBox14", Items(core::BaudRateItems()));
    serialLabel_.setParent(&page);
    serialLabel_.setText(QString::fromUtf8("串口："));
    baudLabel_.setParent(&page);
    baudLabel_.setText(QString::fromUtf8("波特率："));
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{&serialLabel_, &ComboBox13, &baudLabel_, &ComboBox14})
        hidden->hide();
    grid->setRowStretch(10, 1);
}

std::array<QLineEdit*, 8> LinkPage::Edits() {
    return {&Edit14, &Edit15, &Edit21, &Edit9, &Edit23, &Edit24, &Edit25, &Edit26};
}

QRadioButton& LinkPage::RadioOf(core::LinkMode mode) {
    switch (mode) {
        case core::LinkMode::IP:
            return RadioButton1;
        case core::LinkMode::MAC:
            return RadioButton2;
        case core::LinkMode::Relay:
            break;
    }
    return RadioButton19;
}

void LinkPage::ShowMode(core::LinkMode mode) {
    ShowChecked(RadioOf(mode), true);
    const std::array<bool, 8> enabled = core::LinkEnableSet(mode);
    const std::array<QLineEdit*, 8> edits = Edits();
    for (size_t i = 0; i < edits.size(); ++i) edits[i]->setEnabled(enabled[i]);
}

void LinkPage::Fill(const core::Scrn& screen) {
    const std::array<QLineEdit*, 8> edits = Edits();
    for (size_t i = 0; i < edits.size(); ++i)
        ShowText(*edits[i], screen.*core::LinkTextBoxes()[i].field);
    ShowText(ComboBox13, screen.COM);
    ShowNumber(ComboBox14, screen.BTL);
    if (const auto mode = core::LinkModeOf(screen.TS)) ShowMode(*mode);
}

}  // namespace ui
