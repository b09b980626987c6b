#include "ui/power_page.h"

#include <QGridLayout>
#include <QLabel>

#include "core/screen_page_rules.h"
#include "ui/screen_page_controls.h"

namespace ui {

PowerPage::PowerPage(QWidget& page) {
    auto* grid = new QGridLayout(&page);  // owned by the page
    Name(CheckBox15, page, "CheckBox15", "使用定时开关");
    grid->addWidget(&CheckBox15, 0, 0, 1, 5);
    const char* days[] = {"星期一：", "星期二：", "星期三：", "星期四：",
                          "星期五：", "星期六：", "星期日："};
    const std::array<QComboBox*, 14> hours = Hours();
    for (size_t i = 0; i < hours.size(); ++i)
        SetUpBox(*hours[i], page, core::PowerHourBoxes()[i].control, Items(core::PowerHourItems()));
    for (int day = 0; day < 7; ++day) {
        const int row = 1 + day;
        grid->addWidget(new QLabel(QString::fromUtf8(days[day]), &page), row, 0);
        grid->addWidget(hours[static_cast<size_t>(day) * 2], row, 1);
        grid->addWidget(new QLabel(QString::fromUtf8("点   到"), &page), row, 2);
        grid->addWidget(hours[static_cast<size_t>(day) * 2 + 1], row, 3);
        grid->addWidget(new QLabel(QString::fromUtf8("点"), &page), row, 4);
    }
    grid->setRowStretch(8, 1);
    grid->setColumnStretch(5, 1);
}

std::array<QComboBox*, 14> PowerPage::Hours() {
    return {&ComboBox69, &ComboBox70, &ComboBox71, &ComboBox72, &ComboBox73,
            &ComboBox74, &ComboBox75, &ComboBox76, &ComboBox77, &ComboBox78,
            &ComboBox79, &ComboBox80, &ComboBox81, &ComboBox82};
}

void PowerPage::ShowSchedule(bool on) {
    for (QComboBox* box : Hours()) box->setEnabled(core::PowerHoursEnabled(on));
}

void PowerPage::Fill(const core::Scrn& screen) {
    ShowChecked(CheckBox15, screen.kg_en != 0);
    ShowSchedule(screen.kg_en != 0);
    const std::array<QComboBox*, 14> hours = Hours();
    for (size_t i = 0; i < hours.size(); ++i)
        ShowNumber(*hours[i], screen.*core::PowerHourBoxes()[i].field);
}

}  // namespace ui
