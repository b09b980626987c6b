// The screen pages "帧速率", "亮度", "通讯" and "开关机", and the settings password.
//
// Every handler runs at any time on its control's current value and writes
// the screen the pages are bound to, nothing else. The fills show a record
// with signals blocked; the settings read calls the handlers itself.

#include <QKeyEvent>
#include <QSignalBlocker>

#include "core/screen_page_rules.h"
#include "core/settings_password.h"
#include "platform/dialogs.h"
#include "ui/refused_value.h"
#include "ui/screen_page_controls.h"
#include "ui/tform1.h"

namespace ui {

namespace {

using core::Scrn;

// Applies `change` to the bound screen through the document.
void EditBound(TForm1& form, const std::function<void(Scrn&)>& change) {
    // A stale id, or a node with no screen record, makes the edit a no-op; every change is tagged
    // as a settings change.
    core::DocumentNode* node = form.document.Find(form.settingsPages->bound);
    if (node == nullptr || node->Screen() == nullptr) return;
    form.document.Edit(*node, core::fields::kSettings,
                       [&](core::DocumentNode& n) { change(*n.Screen()); });
}

void StorePosition(TForm1& form, const QSlider& slider, int32_t Scrn::*field) {
    // The slider's raw position is passed on; how it maps to the field is left to
    // core::StorePosition.
    const int position = slider.value();
    EditBound(form, [&](Scrn& s) { core::StorePosition(s, field, position); });
}

void StoreText(TForm1& form, const QString& text, std::string Scrn::*field) {
    // The text is passed whole to core::StoreText for the named field.
    const std::string value = text.toStdString();
    EditBound(form, [&](Scrn& s) { core::StoreText(s, field, value); });
}

// A box's text as a decimal integer; a text that is not one leaves the field
// as it was and shows the conversion message.
void StoreNumber(TForm1& form, QComboBox& box, int32_t Scrn::*field) {
    // A failed conversion with no bound screen only shows the message; otherwise RefuseValue
    // reverts the box to the stored number, e.g. when the field holds 8, the box shows 8 again.
    const auto number = core::BoxNumber(box.currentText().toStdString());
    if (!number.ok()) {
        const core::DocumentNode* node = form.document.Find(form.settingsPages->bound);
        if (node == nullptr || node->Screen() == nullptr) return platform::ShowMessage(number.failure().message);
        RefuseValue(box, number.failure().message, QString::number(node->Screen()->*field));
        return;
    }
    const int32_t value = number.value();
    // A converted number is stored as it is, with no range check here.
    EditBound(form, [&](Scrn& s) { s.*field = value; });
}

void StorePeriod(TForm1& form, size_t index) {
    // The index picks the box and its field from two parallel tables; there are 12 period boxes,
    // so the index runs from 0 to 11.
    StoreNumber(form, *form.settingsPages->brightness.Periods()[index],
                core::BrightnessPeriodBoxes()[index].field);
}

void StorePowerHour(TForm1& form, size_t index) {
    // Works as StorePeriod does, over the 14 power-hour boxes, so the index runs from 0 to 13.
    StoreNumber(form, *form.settingsPages->power.Hours()[index],
                core::PowerHourBoxes()[index].field);
}

void SetLinkMode(TForm1& form, core::LinkMode mode) {
    // The record is changed first, then the page shows the mode's controls; the page updates even
    // with no bound screen.
    EditBound(form, [&](Scrn& s) { core::SetLinkMode(s, mode); });
    form.settingsPages->link.ShowMode(mode);
}

void SetBrightnessMode(TForm1& form, core::BrightnessMode mode) {
    EditBound(form, [&](Scrn& s) { core::SetBrightnessMode(s, mode); });
    form.settingsPages->brightness.ShowMode(mode);
}

// An editable box stores its whole text on every keystroke and every pick.
void OnBoxChange(TForm1& form, QComboBox& box, void (TForm1::*handler)()) {
    // Neither signal fires on a programmatic set, so the fills, which use setEditText, store
    // nothing.
    QObject::connect(&box, &QComboBox::textActivated, &form,
                     [&form, handler] { (form.*handler)(); });
    QObject::connect(box.lineEdit(), &QLineEdit::textEdited, &form,
                     [&form, handler] { (form.*handler)(); });
}

void OnEdit(TForm1& form, QLineEdit& edit, void (TForm1::*handler)()) {
    QObject::connect(&edit, &QLineEdit::textEdited, &form, [&form, handler] { (form.*handler)(); });
}

// A radio runs its handler when it becomes checked.
void OnChecked(TForm1& form, QAbstractButton& radio, void (TForm1::*handler)()) {
    // toggled also fires for the radio losing its check; only the one becoming checked runs its
    // handler, so a switch between radios stores once.
    QObject::connect(&radio, &QAbstractButton::toggled, &form, [&form, handler](bool checked) {
        if (checked) (form.*handler)();
    });
}

// Watches the code box for Enter.
class EnterKeyWatcher : public QObject {
  public:
    EnterKeyWatcher(TForm1& form, QObject* parent) : QObject(parent), form_(form) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            form_.MaskEdit4KeyDown(static_cast<QKeyEvent*>(event)->key());
        // Every key press is reported, Enter or not, and the event is never consumed, so the box
        // still gets the key.
        return QObject::eventFilter(watched, event);
    }

  private:
    TForm1& form_;
};

}  // namespace

void TForm1::WireScreenPages() {
    // The pages are created here; every handler below dereferences settingsPages, so this must run
    // before any of them can fire.
    settingsPages = std::make_unique<ScreenSettingsPages>(XSP, screenPages);
    ScreenSettingsPages& p = *settingsPages;

    const std::pair<QSlider*, void (TForm1::*)()> sliders[] = {
        {&p.frameRate.TrackBar1, &TForm1::TrackBar1Change},
        {&p.frameRate.TrackBar2, &TForm1::TrackBar2Change},
        {&p.frameRate.TrackBar3, &TForm1::TrackBar3Change},
        {&p.brightness.TrackBar4, &TForm1::TrackBar4Change}};
    // valueChanged also fires on setValue from code, which is why the settings read blocks the
    // sliders' signals while setting them.
    for (const auto& [slider, handler] : sliders)
        QObject::connect(slider, &QSlider::valueChanged, this,
                         [this, handler = handler] { (this->*handler)(); });

    OnChecked(*this, p.brightness.RadioButton11, &TForm1::RadioButton11Click);
    OnChecked(*this, p.brightness.RadioButton12, &TForm1::RadioButton12Click);
    // ComboBox57 to ComboBox68, in order, match period boxes 0 to 11.
    const std::array<void (TForm1::*)(), 12> periods = {
        &TForm1::ComboBox57Change, &TForm1::ComboBox58Change, &TForm1::ComboBox59Change,
        &TForm1::ComboBox60Change, &TForm1::ComboBox61Change, &TForm1::ComboBox62Change,
        &TForm1::ComboBox63Change, &TForm1::ComboBox64Change, &TForm1::ComboBox65Change,
        &TForm1::ComboBox66Change, &TForm1::ComboBox67Change, &TForm1::ComboBox68Change};
    for (size_t i = 0; i < periods.size(); ++i)
        OnBoxChange(*this, *p.brightness.Periods()[i], periods[i]);

    OnChecked(*this, p.link.RadioButton1, &TForm1::RadioButton1Click);
    OnChecked(*this, p.link.RadioButton2, &TForm1::RadioButton2Click);
    OnChecked(*this, p.link.RadioButton19, &TForm1::RadioButton19Click);
    const std::array<void (TForm1::*)(), 8> edits = {
        &TForm1::Edit14Change, &TForm1::Edit15Change, &TForm1::Edit21Change, &TForm1::Edit9Change,
        &TForm1::Edit23Change, &TForm1::Edit24Change, &TForm1::Edit25Change, &TForm1::Edit26Change};
    // Edits()[i] gets edits[i], so this array's order must follow the order link.Edits() returns.
    for (size_t i = 0; i < edits.size(); ++i) OnEdit(*this, *p.link.Edits()[i], edits[i]);
    OnBoxChange(*this, p.link.ComboBox13, &TForm1::ComboBox13Change);
    OnBoxChange(*this, p.link.ComboBox14, &TForm1::ComboBox14Change);

    // Both checking and unchecking store the schedule flag.
    QObject::connect(&p.power.CheckBox15, &QCheckBox::toggled, this, [this] { CheckBox15Click(); });
    // ComboBox69 to ComboBox82, in order, match hour boxes 0 to 13.
    const std::array<void (TForm1::*)(), 14> hours = {
        &TForm1::ComboBox69Change, &TForm1::ComboBox70Change, &TForm1::ComboBox71Change,
        &TForm1::ComboBox72Change, &TForm1::ComboBox73Change, &TForm1::ComboBox74Change,
        &TForm1::ComboBox75Change, &TForm1::ComboBox76Change, &TForm1::ComboBox77Change,
        &TForm1::ComboBox78Change, &TForm1::ComboBox79Change, &TForm1::ComboBox80Change,
        &TForm1::ComboBox81Change, &TForm1::ComboBox82Change};
    for (size_t i = 0; i < hours.size(); ++i) OnBoxChange(*this, *p.power.Hours()[i], hours[i]);

    // The settings password.
    QObject::connect(&p.password.BitBtn4, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    // BitBtn4 runs the check handler BitBtn3Click; the Enter watcher is owned by the code box.
    p.password.MaskEdit4.installEventFilter(new EnterKeyWatcher(*this, &p.password.MaskEdit4));
    const auto unlocked = [this] { return SettingsUnlocked(); };
    // Two menu items and ToolButton13 follow the lock state's commands flag; Button24 follows
    // settingsWrite.
    p.gate.Guard(menu.N25, unlocked);
    p.gate.Guard(menu.N37, unlocked);
    p.gate.Guard(menu.ToolButton13, unlocked);
    p.gate.Guard(&p.Button24,
                 [this] { return core::LockStateOf(settingsPages->access).settingsWrite; });

    // Read settings reach the pages through this hook.
    hooks.showReadSettings = [this](const encode::CardSettings& settings) {
        ShowReadSettings(settings);
    };
}

void TForm1::FillScreenSettings(core::DocumentNode& node) {
    // The id is set before the fill, so handlers fired later write this screen.
    settingsPages->bound = node.Id();
    settingsPages->Fill(*node.Screen());
}

// --- 帧速率, 亮度 ---

void TForm1::TrackBar1Change() {
    // The three frame-rate sliders store into tj_sd, tb_sd and sx_sd.
    StorePosition(*this, settingsPages->frameRate.TrackBar1, &Scrn::tj_sd);
}

void TForm1::TrackBar2Change() {
    StorePosition(*this, settingsPages->frameRate.TrackBar2, &Scrn::tb_sd);
}

void TForm1::TrackBar3Change() {
    StorePosition(*this, settingsPages->frameRate.TrackBar3, &Scrn::sx_sd);
}

void TForm1::TrackBar4Change() {
    StorePosition(*this, settingsPages->brightness.TrackBar4, &Scrn::LD_SD_Z);
}

// Setting the mode also switches the brightness page between its manual and timed controls.
void TForm1::RadioButton11Click() {
    SetBrightnessMode(*this, core::BrightnessMode::Manual);
}

void TForm1::RadioButton12Click() {
    SetBrightnessMode(*this, core::BrightnessMode::Timed);
}

void TForm1::ComboBox57Change() {
    StorePeriod(*this, 0);
}
void TForm1::ComboBox58Change() {
    StorePeriod(*this, 1);
}
void TForm1::ComboBox59Change() {
    StorePeriod(*this, 2);
}
void TForm1::ComboBox60Change() {
    StorePeriod(*this, 3);
}
void TForm1::ComboBox61Change() {
    StorePeriod(*this, 4);
}
void TForm1::ComboBox62Change() {
    StorePeriod(*this, 5);
}
void TForm1::ComboBox63Change() {
    StorePeriod(*this, 6);
}
void TForm1::ComboBox64Change() {
    StorePeriod(*this, 7);
}
void TForm1::ComboBox65Change() {
    StorePeriod(*this, 8);
}
void TForm1::ComboBox66Change() {
    StorePeriod(*this, 9);
}
void TForm1::ComboBox67Change() {
    StorePeriod(*this, 10);
}
void TForm1::ComboBox68Change() {
    StorePeriod(*this, 11);
}

// --- 通讯 ---

void TForm1::RadioButton1Click() {
    // Each link radio stores its mode and shows that mode's controls.
    SetLinkMode(*this, core::LinkMode::IP);
}

void TForm1::RadioButton2Click() {
    SetLinkMode(*this, core::LinkMode::MAC);
}

void TForm1::RadioButton19Click() {
    SetLinkMode(*this, core::LinkMode::Relay);
}

// Each link edit stores its whole text in one record field; Edit15 writes BD, the same field that
// the basic page's Edit22 writes.
void TForm1::Edit14Change() {
    StoreText(*this, settingsPages->link.Edit14.text(), &Scrn::IP);
}
void TForm1::Edit15Change() {
    StoreText(*this, settingsPages->link.Edit15.text(), &Scrn::BD);
}
void TForm1::Edit21Change() {
    StoreText(*this, settingsPages->link.Edit21.text(), &Scrn::BDMAC);
}
void TForm1::Edit9Change() {
    StoreText(*this, settingsPages->link.Edit9.text(), &Scrn::TSMM);
}
void TForm1::Edit23Change() {
    StoreText(*this, settingsPages->link.Edit23.text(), &Scrn::WGMAC);
}
void TForm1::Edit24Change() {
    StoreText(*this, settingsPages->link.Edit24.text(), &Scrn::DNS);
}
void TForm1::Edit25Change() {
    StoreText(*this, settingsPages->link.Edit25.text(), &Scrn::USER);
}
void TForm1::Edit26Change() {
    StoreText(*this, settingsPages->link.Edit26.text(), &Scrn::USER_MM);
}

void TForm1::ComboBox13Change() {
    StoreText(*this, settingsPages->link.ComboBox13.currentText(), &Scrn::COM);
}

void TForm1::ComboBox14Change() {
    // The baud box must hold a decimal number; any other text is refused and reverted.
    StoreNumber(*this, settingsPages->link.ComboBox14, core::BaudRateBox().field);
}

// --- 开关机 ---

void TForm1::CheckBox15Click() {
    // The record and the page's schedule controls both follow the box's checked state.
    const bool on = settingsPages->power.CheckBox15.isChecked();
    EditBound(*this, [&](Scrn& s) { core::SetPowerSchedule(s, on); });
    settingsPages->power.ShowSchedule(on);
}

void TForm1::ComboBox69Change() {
    StorePowerHour(*this, 0);
}
void TForm1::ComboBox70Change() {
    StorePowerHour(*this, 1);
}
void TForm1::ComboBox71Change() {
    StorePowerHour(*this, 2);
}
void TForm1::ComboBox72Change() {
    StorePowerHour(*this, 3);
}
void TForm1::ComboBox73Change() {
    StorePowerHour(*this, 4);
}
void TForm1::ComboBox74Change() {
    StorePowerHour(*this, 5);
}
void TForm1::ComboBox75Change() {
    StorePowerHour(*this, 6);
}
void TForm1::ComboBox76Change() {
    StorePowerHour(*this, 7);
}
void TForm1::ComboBox77Change() {
    StorePowerHour(*this, 8);
}
void TForm1::ComboBox78Change() {
    StorePowerHour(*this, 9);
}
void TForm1::ComboBox79Change() {
    StorePowerHour(*this, 10);
}
void TForm1::ComboBox80Change() {
    StorePowerHour(*this, 11);
}
void TForm1::ComboBox81Change() {
    StorePowerHour(*this, 12);
}
void TForm1::ComboBox82Change() {
    StorePowerHour(*this, 13);
}

// --- the settings password ---

bool TForm1::SettingsUnlocked() const {
    // Commands are unlocked when the lock state of the current access level allows them.
    return core::LockStateOf(settingsPages->access).commands;
}

void TForm1::BitBtn3Click() {
    ScreenSettingsPages& p = *settingsPages;
    // The typed code is checked against the stored password codes.
    const core::SettingsAccess granted = core::CheckSettingsPassword(
        core::ReadSettingsPasswordCodes(), p.password.MaskEdit4.text().toStdString());
    // A wrong code, or a lower level than already open, changes nothing.
    const core::SettingsAccess now = core::AfterCheck(p.access, granted);
    // An unchanged level leaves the overlay, the buttons and the gate as they are.
    if (now == p.access) return;
    p.access = now;
    const core::SettingsLockState state = core::LockStateOf(now);
    // The overlay and the two card buttons follow the new level, then the gate re-enables whatever
    // its guards now allow.
    p.password.Panel15.setVisible(state.overlayShown);
    p.Button3.setEnabled(state.cardButtons);
    p.Button23.setEnabled(state.cardButtons);
    p.gate.EnableAllowed();
}

void TForm1::MaskEdit4KeyDown(int key) {
    // The check reads the box as it stands; a code is applied by Enter.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) BitBtn3Click();
}

// --- the settings read ---

void TForm1::ShowReadSettings(const encode::CardSettings& settings) {
    ScreenSettingsPages& p = *settingsPages;
    // The values shown first, as a fill does; the handlers store them below.
    ScreenPages& basic = screenPages;
    // held lasts to the end of the method, across every handler call below.
    const ScreenPages::HeldRefills held(basic);
    ShowText(basic.Edit8, settings.Name);
    basic.Edit8Change();  // the name also names the tree node
    // A read without a model leaves the model box as it is.
    if (settings.Type) ShowText(basic.ComboBox56, *settings.Type);
    // Width and height are shown as decimal text for the size rules to parse later.
    ShowText(basic.Edit12, std::to_string(settings.w));
    ShowText(basic.Edit13, std::to_string(settings.h));
    ShowText(basic.ComboBox53, settings.MS);
    ShowText(basic.ComboBox9, settings.RG);
    ShowText(basic.ComboBox83, settings.JX);
    ShowText(basic.ComboBox11, settings.SN);
    ShowText(basic.ComboBox12, settings.SC);
    ShowText(basic.ComboBox51, settings.SJ);
    ShowText(basic.ComboBox10, settings.DPL);
    // The size label gets the read text with KB appended, e.g. "512" shows as "512KB".
    basic.Label73.setText(QString::fromStdString(settings.sd_size) + "KB");
    // Scan and fold run their handlers once as they are set.
    if (settings.SM) {
        ShowText(basic.ComboBox7, *settings.SM);
        basic.ComboBox7Change();
    }
    if (settings.ZL) {
        ShowText(basic.ComboBox8, *settings.ZL);
        basic.ComboBox8Change();
    }
    {
        const QSignalBlocker blocker(&p.link.Edit14);
        p.link.Edit14.setText(QString::fromStdString(settings.IP));
    }
    Edit14Change();  // setting the edit's text stores it
    // TrackBar2 is not set here, so TrackBar2Change below stores whatever position it already
    // shows.
    for (const auto& [slider, value] : {std::pair{&p.frameRate.TrackBar1, settings.tj_sd},
                                        std::pair{&p.frameRate.TrackBar3, settings.sx_sd},
                                        std::pair{&p.brightness.TrackBar4, settings.LD_SD_Z}}) {
        const QSignalBlocker blocker(slider);
        // Signals are blocked so each slider stores only once, in the handler run below.
        slider->setValue(value);
    }
    // The mode handler is called directly, which writes the record and shows the mode's controls.
    const core::BrightnessMode mode = core::BrightnessModeOf(settings.LD_SD);
    if (mode == core::BrightnessMode::Timed)
        RadioButton12Click();
    else
        RadioButton11Click();
    const std::array<QComboBox*, 12> periods = p.brightness.Periods();
    // ShowNumber puts each read number into its box for the StorePeriod calls below.
    for (size_t i = 0; i < periods.size(); ++i)
        ShowNumber(*periods[i], settings.brightnessPeriods[i]);
    // A nonzero kg_en shows the schedule as on.
    ShowChecked(p.power.CheckBox15, settings.kg_en != 0);
    const std::array<QComboBox*, 14> hours = p.power.Hours();
    for (size_t i = 0; i < hours.size(); ++i) ShowNumber(*hours[i], settings.powerHours[i]);

    // The handlers in the order of the settings read.
    basic.ComboBox56Change();
    // The size rules run right after the model is stored, and ComboBox83Change runs last.
    basic.Edit12Change();
    basic.Edit13Change();
    Edit14Change();
    basic.ComboBox53Change();
    // ComboBox7Change runs again here even when a scan was read above.
    basic.ComboBox7Change();
    basic.ComboBox9Change();
    basic.ComboBox11Change();
    basic.ComboBox10Change();
    basic.ComboBox12Change();
    basic.ComboBox51Change();
    // ComboBox13 and ComboBox14 are stored from the link page's own boxes, which this method did
    // not set.
    ComboBox13Change();
    ComboBox14Change();
    TrackBar1Change();
    TrackBar2Change();
    TrackBar3Change();
    TrackBar4Change();
    // The twelve period handlers store in box order.
    ComboBox57Change();
    ComboBox58Change();
    ComboBox59Change();
    ComboBox60Change();
    ComboBox61Change();
    ComboBox62Change();
    ComboBox63Change();
    ComboBox64Change();
    ComboBox65Change();
    ComboBox66Change();
    ComboBox67Change();
    ComboBox68Change();
    // CheckBox15Click also shows or hides the schedule controls.
    CheckBox15Click();
    ComboBox69Change();
    ComboBox70Change();
    ComboBox71Change();
    ComboBox72Change();
    ComboBox73Change();
    ComboBox74Change();
    ComboBox75Change();
    ComboBox76Change();
    ComboBox77Change();
    ComboBox78Change();
    ComboBox79Change();
    ComboBox80Change();
    ComboBox81Change();
    ComboBox82Change();
    basic.ComboBox83Change();
}

}  // namespace ui
