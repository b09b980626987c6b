/*
 * Builds the power-schedule page: an enable check box above seven day rows, each with an on-hour
 * and an off-hour combo box, and keeps it bound to the screen's settings field. Hours(),
 * core::PowerHourBoxes() and the handlers array share one index, so box i, its record field and
 * its change handler correspond. Fill shows a screen's values; each change handler stores its own
 * box through StoreHour; the check box both stores the schedule switch and enables or disables the
 * hour boxes.
 */
#include "ui/power_page.h"

#include <QGridLayout>
#include <QLabel>

#include "core/screen_page_rules.h"
#include "ui/box_kind.h"
#include "ui/screen_page_controls.h"
#include "ui/settings_page_store.h"

namespace ui {

PowerPage::PowerPage(QWidget& page, core::ProjectDocument& document)
    : NodeBinding(document, core::fields::kSettings) {
    auto* grid = new QGridLayout(&page);  // owned by the page
    Name(CheckBox15, page, "CheckBox15", "使用定时开关");
    grid->addWidget(&CheckBox15, 0, 0, 1, 5);
    const char* days[] = {"星期一：", "星期二：", "星期三：", "星期四：",
                          "星期五：", "星期六：", "星期日："};
    const std::array<QComboBox*, 14> hours = Hours();
    for (size_t i = 0; i < hours.size(); ++i) {
        // Every hour box gets its object name from its table entry and the same item list.
        SetUpBox(*hours[i], page, core::PowerHourBoxes()[i].control, Items(core::PowerHourItems()));
        // An hour: the number's reader judges what is typed.
        ListHelpsTyping({hours[i]});
    }
    for (int day = 0; day < 7; ++day) {
        // Row 0 holds the check box, so day d sits on row 1 + d with boxes 2d and 2d + 1: day 2 is
        // row 3 with ComboBox73 and ComboBox74.
        const int row = 1 + day;
        grid->addWidget(new QLabel(QString::fromUtf8(days[day]), &page), row, 0);
        grid->addWidget(hours[static_cast<size_t>(day) * 2], row, 1);
        grid->addWidget(new QLabel(QString::fromUtf8("点   到"), &page), row, 2);
        grid->addWidget(hours[static_cast<size_t>(day) * 2 + 1], row, 3);
        grid->addWidget(new QLabel(QString::fromUtf8("点"), &page), row, 4);
    }
    // Row 8 and column 5 take the spare space, keeping the rows packed at the top left.
    grid->setRowStretch(8, 1);
    grid->setColumnStretch(5, 1);

    // Using CheckBox15 as the connection's context ends the connection when the box is destroyed.
    QObject::connect(&CheckBox15, &QCheckBox::toggled, &CheckBox15, [this] { CheckBox15Click(); });
    const std::array<void (PowerPage::*)(), 14> handlers = {
        &PowerPage::ComboBox69Change, &PowerPage::ComboBox70Change, &PowerPage::ComboBox71Change,
        &PowerPage::ComboBox72Change, &PowerPage::ComboBox73Change, &PowerPage::ComboBox74Change,
        &PowerPage::ComboBox75Change, &PowerPage::ComboBox76Change, &PowerPage::ComboBox77Change,
        &PowerPage::ComboBox78Change, &PowerPage::ComboBox79Change, &PowerPage::ComboBox80Change,
        &PowerPage::ComboBox81Change, &PowerPage::ComboBox82Change};
    for (size_t i = 0; i < handlers.size(); ++i)
        OnBoxChange(*hours[i], [this, handler = handlers[i]] { (this->*handler)(); });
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
    // The boxes' enabled state follows the stored flag, so a screen loaded with the schedule off
    // shows its hours disabled.
    ShowChecked(CheckBox15, screen.kg_en != 0);
    ShowSchedule(screen.kg_en != 0);
    const std::array<QComboBox*, 14> hours = Hours();
    for (size_t i = 0; i < hours.size(); ++i)
        ShowNumber(*hours[i], screen.*core::PowerHourBoxes()[i].field);
}

// --- handlers: each stores its control's current value ---

void PowerPage::StoreHour(size_t index) {
    StoreNumber(*this, *Hours()[index], core::PowerHourBoxes()[index].field);
}

void PowerPage::CheckBox15Click() {
    const bool on = CheckBox15.isChecked();
    EditScreen(*this, [&](core::Scrn& s) { core::SetPowerSchedule(s, on); });
    ShowSchedule(on);
}

void PowerPage::ComboBox69Change() {
    StoreHour(0);
}
void PowerPage::ComboBox70Change() {
    StoreHour(1);
}
void PowerPage::ComboBox71Change() {
    StoreHour(2);
}
void PowerPage::ComboBox72Change() {
    StoreHour(3);
}
void PowerPage::ComboBox73Change() {
    StoreHour(4);
}
void PowerPage::ComboBox74Change() {
    StoreHour(5);
}
void PowerPage::ComboBox75Change() {
    StoreHour(6);
}
void PowerPage::ComboBox76Change() {
    StoreHour(7);
}
void PowerPage::ComboBox77Change() {
    StoreHour(8);
}
void PowerPage::ComboBox78Change() {
    StoreHour(9);
}
void PowerPage::ComboBox79Change() {
    StoreHour(10);
}
void PowerPage::ComboBox80Change() {
    StoreHour(11);
}
void PowerPage::ComboBox81Change() {
    StoreHour(12);
}
void PowerPage::ComboBox82Change() {
    StoreHour(13);
}

}  // namespace ui
