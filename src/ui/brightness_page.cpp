/*
 * Builds the brightness page's controls into one grid and wires each to a handler that stores its
 * value in the bound screen. Fill and ShowMode show the screen's values, with the radio and slider
 * signals blocked, and the handlers edit the screen through EditScreen, StorePeriod and
 * StorePosition. The twelve period boxes are addressed by index through Periods(). That order must
 * match core::BrightnessPeriodBoxes(), which gives each box's control name and screen field.
 */
#include "ui/brightness_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

#include "ui/box_kind.h"
#include "ui/screen_page_controls.h"
#include "ui/settings_page_store.h"

namespace ui {

BrightnessPage::BrightnessPage(QWidget& page, core::ProjectDocument& document)
    : NodeBinding(document, core::fields::kSettings) {
    auto* grid = new QGridLayout(&page);  // owned by the page
    Name(RadioButton11, page, "RadioButton11", "手动");
    Name(RadioButton12, page, "RadioButton12", "定时");
    // The group makes the two radios exclusive, so checking one unchecks the other.
    modes_.addButton(&RadioButton11);
    modes_.addButton(&RadioButton12);
    auto* radios = new QHBoxLayout;  // owned by the grid
    radios->addWidget(&RadioButton11);
    radios->addWidget(&RadioButton12);
    radios->addStretch();
    grid->addLayout(radios, 0, 0, 1, 6);

    TrackBar4.setParent(&page);
    TrackBar4.setObjectName("TrackBar4");
    // The slider's range comes from the screen field LD_SD_Z, the value it stores.
    const core::SliderRange range = core::RangeOf(&core::Scrn::LD_SD_Z);
    TrackBar4.setRange(range.minimum, range.maximum);
    TrackBar4.setPageStep(1);
    grid->addWidget(new QLabel(QString::fromUtf8("亮"), &page), 1, 0);
    grid->addWidget(&TrackBar4, 1, 1, 1, 4);
    grid->addWidget(new QLabel(QString::fromUtf8("暗"), &page), 1, 5);

    const std::array<QComboBox*, 12> boxes = Periods();
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Every third box (i = 2, 5, 8, 11) is a level; the others are hours.
        const bool level = i % 3 == 2;
        SetUpBox(*boxes[i], page, core::BrightnessPeriodBoxes()[i].control,
                 level ? Items(core::BrightnessLevelItems()) : Items(core::BrightnessHourItems()));
        // Three boxes per row from row 2, in columns 0, 2 and 4, each followed by its label: i = 4
        // lands at row 3, column 2, with the label "点".
        const int row = 2 + static_cast<int>(i / 3);
        const int column = static_cast<int>(i % 3) * 2;
        grid->addWidget(boxes[i], row, column);
        // An hour or a level: the number's reader judges what is typed.
        ListHelpsTyping({boxes[i]});
        const char* after = i % 3 == 0 ? "点 到" : i % 3 == 1 ? "点" : "级亮度";
        grid->addWidget(new QLabel(QString::fromUtf8(after), &page), row, column + 1);
    }
    // Stretch on the row and column past the controls keeps them packed at the top left.
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(6, 1);

    OnSliderChange(TrackBar4, [this] { TrackBar4Change(); });
    OnChecked(RadioButton11, [this] { RadioButton11Click(); });
    OnChecked(RadioButton12, [this] { RadioButton12Click(); });
    const std::array<void (BrightnessPage::*)(), 12> handlers = {
        &BrightnessPage::ComboBox57Change, &BrightnessPage::ComboBox58Change,
        &BrightnessPage::ComboBox59Change, &BrightnessPage::ComboBox60Change,
        &BrightnessPage::ComboBox61Change, &BrightnessPage::ComboBox62Change,
        &BrightnessPage::ComboBox63Change, &BrightnessPage::ComboBox64Change,
        &BrightnessPage::ComboBox65Change, &BrightnessPage::ComboBox66Change,
        &BrightnessPage::ComboBox67Change, &BrightnessPage::ComboBox68Change};
    // handlers[i] is bound to boxes[i], so ComboBox57 runs ComboBox57Change, which stores period
    // index 0.
    for (size_t i = 0; i < handlers.size(); ++i)
        OnBoxChange(*boxes[i], [this, handler = handlers[i]] { (this->*handler)(); });
}

std::array<QComboBox*, 12> BrightnessPage::Periods() {
    return {&ComboBox57, &ComboBox58, &ComboBox59, &ComboBox60, &ComboBox61, &ComboBox62,
            &ComboBox63, &ComboBox64, &ComboBox65, &ComboBox66, &ComboBox67, &ComboBox68};
}

void BrightnessPage::ShowMode(core::BrightnessMode mode) {
    QRadioButton& radio = mode == core::BrightnessMode::Timed ? RadioButton12 : RadioButton11;
    {
        const QSignalBlocker blocker(&radio);
        // Blocked so that checking the radio does not run RadioButton11Click or RadioButton12Click
        // and store the mode back.
        radio.setChecked(true);
    }
    const core::BrightnessEnables enables = core::BrightnessEnableSet(mode);
    TrackBar4.setEnabled(enables.slider);
    for (QComboBox* box : Periods()) box->setEnabled(enables.periods);
}

void BrightnessPage::Fill(const core::Scrn& screen) {
    // The mode comes from LD_SD; the slider shows LD_SD_Z and each box its own field, whichever
    // mode is shown.
    ShowMode(core::BrightnessModeOf(screen.LD_SD));
    {
        const QSignalBlocker blocker(&TrackBar4);
        TrackBar4.setValue(screen.LD_SD_Z);
    }
    const std::array<QComboBox*, 12> boxes = Periods();
    for (size_t i = 0; i < boxes.size(); ++i)
        ShowNumber(*boxes[i], screen.*core::BrightnessPeriodBoxes()[i].field);
}

// --- handlers: each stores its control's current value ---

void BrightnessPage::SetMode(core::BrightnessMode mode) {
    // The screen is edited first, then the radio and the enabled controls follow the new mode.
    EditScreen(*this, [&](core::Scrn& s) { core::SetBrightnessMode(s, mode); });
    ShowMode(mode);
}

void BrightnessPage::StorePeriod(size_t index) {
    // The index picks the box and its screen field from the two arrays at the same position; 11 is
    // ComboBox68 and the last field.
    StoreNumber(*this, *Periods()[index], core::BrightnessPeriodBoxes()[index].field);
}

void BrightnessPage::TrackBar4Change() {
    // Stores the slider's position into LD_SD_Z, the field Fill shows it from.
    StorePosition(*this, TrackBar4, &core::Scrn::LD_SD_Z);
}

void BrightnessPage::RadioButton11Click() {
    SetMode(core::BrightnessMode::Manual);
}

void BrightnessPage::RadioButton12Click() {
    SetMode(core::BrightnessMode::Timed);
}

void BrightnessPage::ComboBox57Change() {
    StorePeriod(0);
}
void BrightnessPage::ComboBox58Change() {
    StorePeriod(1);
}
void BrightnessPage::ComboBox59Change() {
    StorePeriod(2);
}
void BrightnessPage::ComboBox60Change() {
    StorePeriod(3);
}
void BrightnessPage::ComboBox61Change() {
    StorePeriod(4);
}
void BrightnessPage::ComboBox62Change() {
    StorePeriod(5);
}
void BrightnessPage::ComboBox63Change() {
    StorePeriod(6);
}
void BrightnessPage::ComboBox64Change() {
    StorePeriod(7);
}
void BrightnessPage::ComboBox65Change() {
    StorePeriod(8);
}
void BrightnessPage::ComboBox66Change() {
    StorePeriod(9);
}
void BrightnessPage::ComboBox67Change() {
    StorePeriod(10);
}
void BrightnessPage::ComboBox68Change() {
    StorePeriod(11);
}

}  // namespace ui
