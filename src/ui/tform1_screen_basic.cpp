// The screen pages "基本" and "高级" and the wiring presets.

#include <QAbstractSlider>
#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <functional>

#include "border/editor_rules.h"
#include "compile/offline_build.h"
#include "core/record_texts.h"
#include "core/screen_settings_rules.h"
#include "encode/screen_format.h"
#include "platform/dialogs.h"
#include "render/effect_lists.h"
#include "render/wiring_rules.h"
#include "ui/globals.h"
#include "ui/refused_value.h"
#include "ui/tform1.h"
#include "ui/tform11.h"
#include "ui/tform2.h"
#include "ui/tform5.h"

namespace ui {

namespace {

// Both TextOf overloads read the control's current text as a std::string.
std::string TextOf(const QLineEdit& edit) {
    return edit.text().toStdString();
}

std::string TextOf(const QComboBox& box) {
    return box.currentText().toStdString();
}

// Shows a text without running the box's handlers; an equal text leaves the box untouched.
void ShowText(QComboBox& box, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    if (box.currentText() == shown) return;
    const QSignalBlocker blocker(&box);
    box.setEditText(shown);
}

void ShowText(QLineEdit& edit, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    if (edit.text() == shown) return;
    const QSignalBlocker blocker(&edit);
    edit.setText(shown);
}

// The screen node the pages are bound to; null when there is none.
core::DocumentNode* BoundScreen(const TForm1& form) {
    // A stale id, or a node that is not at screen level, gives null, so edits made through
    // EditScreen become no-ops.
    core::DocumentNode* node = form.document.Find(form.screenPages.boundScreen);
    return node != nullptr && node->Level() == core::NodeLevel::Screen ? node : nullptr;
}

// Changes the bound screen's record; false when no screen is bound.
bool EditScreen(TForm1& form, core::FieldMask changed,
                const std::function<void(core::Scrn&)>& change) {
    core::DocumentNode* node = BoundScreen(form);
    if (node == nullptr) return false;
    // The change is applied to the node's screen record through the document's Edit, tagged with
    // the given field mask.
    form.document.Edit(*node, changed, [&](core::DocumentNode& n) { change(*n.Screen()); });
    return true;
}

void StoreText(TForm1& form, std::string core::Scrn::*field, const std::string& text) {
    // Stores the whole text in the given field under the settings mask; with no bound screen
    // nothing happens.
    EditScreen(form, core::fields::kSettings, [&](core::Scrn& s) { s.*field = text; });
}

void OfferEffects(QComboBox& box, render::EffectList list) {
    // Signals stay blocked through the clear and the refill so the box's handlers do not run, and
    // the text shown before is put back afterwards.
    const QSignalBlocker blocker(&box);
    const QString text = box.currentText();
    box.clear();
    for (const std::string_view name : list)
        box.addItem(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
    box.setEditText(text);
}

// The program page shows the border-style box of the model's kind.
void ShowBorderStyleBox(ProgramPage& page, bool fixed) {
    QWidget* panel = page.ComboBox85.parentWidget();
    // In a form layout the whole row, label included, is hidden; otherwise only the two boxes
    // themselves are.
    if (auto* form = panel != nullptr ? qobject_cast<QFormLayout*>(panel->layout()) : nullptr) {
        form->setRowVisible(&page.ComboBox85, fixed);
        form->setRowVisible(&page.ComboBox96, !fixed);
        return;
    }
    page.ComboBox85.setVisible(fixed);
    page.ComboBox96.setVisible(!fixed);
}

void ResizePreview(const core::Scrn& screen) {
    // The preview window is sized to the screen's w by h, if that window exists.
    if (Form2 != nullptr) Form2->resize(screen.w, screen.h);
}

// The width or height rule on the edit's text: the edit ends with the rule's
// text and the record with its value. Bad input keeps both and says why.
void SizeRule(TForm1& form, QLineEdit& edit, core::SizeAxis axis) {
    if (BoundScreen(form) == nullptr) return;
    const auto outcome = core::ScreenSizeRule(TextOf(edit), axis);
    // A rejected text is reverted by RefuseValue to the stored width or height, with the rule's
    // message.
    if (!outcome.ok()) {
        const core::Scrn& kept = *BoundScreen(form)->Screen();
        RefuseValue(edit, outcome.failure().message,
                    QString::number(axis == core::SizeAxis::Width ? kept.w : kept.h));
        return;
    }
    const auto& size = outcome.value();
    // The edit then shows the rule's text, which may differ from what was typed.
    ShowText(edit, size.text);
    bool refreshReset = false;
    EditScreen(form, core::fields::kGeometry | core::fields::kSettings, [&](core::Scrn& s) {
        // StoreScreenSize may change the refresh field sx_sd; comparing it with its value before
        // the store tells whether it did.
        const int32_t refresh = s.sx_sd;
        core::StoreScreenSize(s, axis, size.value);
        refreshReset = s.sx_sd != refresh;
    });
    ResizePreview(*BoundScreen(form)->Screen());
    // When the refresh was reset, the slider named TrackBar3 goes to 0 with its signals blocked,
    // so TrackBar3Change does not write the record again.
    if (refreshReset)
        if (auto* slider = form.findChild<QAbstractSlider*>("TrackBar3")) {
            const QSignalBlocker blocker(slider);
            slider->setValue(0);
        }
    form.UpdateFormatWarning();
}

// Runs a key-press handler for each character typed into a control; the
// handler drops the character by setting it to 0. Shortcuts and keys without
// text pass untouched (so pasting reaches the control).
class KeyPressFilter : public QObject {
  public:
    KeyPressFilter(QObject* parent, std::function<void(char16_t&)> handler)
        : QObject(parent), handler_(std::move(handler)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->text().isEmpty() || (key->modifiers() & Qt::ControlModifier)) return false;
        // Only the first character of the key's text goes to the handler.
        char16_t typed = key->text().at(0).unicode();
        handler_(typed);
        // Returning true swallows the key: a character that SizeKeyPasses rejects in Edit12
        // becomes 0 and never reaches the edit.
        return typed == 0;
    }

  private:
    std::function<void(char16_t&)> handler_;
};

}  // namespace

void TForm1::WireScreenBasic() {
    ScreenPages& p = screenPages;
    const auto onEdit = [this](QLineEdit& edit, void (TForm1::*handler)()) {
        // textEdited fires only on user edits, not on setText, so the fills do not trigger these
        // handlers.
        QObject::connect(&edit, &QLineEdit::textEdited, this,
                         [this, handler] { (this->*handler)(); });
    };
    onEdit(p.Edit8, &TForm1::Edit8Change);
    onEdit(p.Edit12, &TForm1::Edit12Change);
    onEdit(p.Edit13, &TForm1::Edit13Change);
    onEdit(p.Edit22, &TForm1::Edit22Change);
    const std::pair<QComboBox*, void (TForm1::*)()> boxes[] = {
        {&p.ComboBox53, &TForm1::ComboBox53Change}, {&p.ComboBox56, &TForm1::ComboBox56Change},
        {&p.ComboBox11, &TForm1::ComboBox11Change}, {&p.ComboBox12, &TForm1::ComboBox12Change},
        {&p.ComboBox51, &TForm1::ComboBox51Change}, {&p.ComboBox9, &TForm1::ComboBox9Change},
        {&p.ComboBox10, &TForm1::ComboBox10Change}, {&p.ComboBox83, &TForm1::ComboBox83Change},
        {&p.ComboBox7, &TForm1::ComboBox7Change},   {&p.ComboBox8, &TForm1::ComboBox8Change}};
    for (const auto& [box, handler] : boxes) {
        // Each keystroke and each pick runs the handler on the whole text.
        QObject::connect(box->lineEdit(), &QLineEdit::textEdited, this,
                         [this, handler = handler] { (this->*handler)(); });
        // textActivated covers a pick from the drop-down list, which textEdited does not report.
        QObject::connect(box, &QComboBox::textActivated, this,
                         [this, handler = handler] { (this->*handler)(); });
    }
    // The filters are owned by their controls.
    p.Edit12.installEventFilter(
        new KeyPressFilter(&p.Edit12, [this](char16_t& key) { Edit12KeyPress(key); }));
    p.Edit13.installEventFilter(
        new KeyPressFilter(&p.Edit13, [this](char16_t& key) { Edit13KeyPress(key); }));
    // ComboBox52's filter sits on its line edit, where the typing arrives; its handler drops every
    // character.
    p.ComboBox52.lineEdit()->installEventFilter(
        new KeyPressFilter(&p.ComboBox52, [this](char16_t& key) { ComboBox52KeyPress(key); }));
    // Position in this array is the preset row: the i-th of PresetButtons runs the i-th handler,
    // e.g. the second, Button13Click, applies row 1.
    const std::array<void (TForm1::*)(), 6> presets = {
        &TForm1::Button4Click, &TForm1::Button13Click, &TForm1::Button5Click,
        &TForm1::Button9Click, &TForm1::Button6Click,  &TForm1::Button11Click};
    const auto buttons = p.PresetButtons();
    for (size_t i = 0; i < presets.size(); ++i)
        QObject::connect(buttons[i], &QPushButton::clicked, this,
                         [this, handler = presets[i]] { (this->*handler)(); });
    // A project read chooses the effect lists by each screen it reads (the
    // last one decides), after any earlier hook.
    core::ProjectFileHooks& hooks = document.Hooks();
    // The earlier hook is kept and run first, so hooks installed before this one still see every
    // screen read.
    hooks.screenRead = [earlier = hooks.screenRead,
                        form = QPointer<TForm1>(this)](const core::Scrn& screen) {
        if (earlier) earlier(screen);
        if (form) form->ChooseEffectList(screen);
    };
}

void TForm1::Edit8Change() {
    const std::string name = TextOf(screenPages.Edit8);
    EditScreen(*this, core::fields::kName, [&](core::Scrn& s) { s.Name = name; });
}

void TForm1::ComboBox53Change() {
    const std::string mode = TextOf(screenPages.ComboBox53);
    // With no bound screen, the effect list, the preview mode and the warning are left alone.
    if (!EditScreen(*this, core::fields::kSettings, [&](core::Scrn& s) { s.MS = mode; })) return;
    // The effect list depends on both mode and model, so both this handler and ComboBox56Change
    // rebuild it.
    ChooseEffectList(*BoundScreen(*this)->Screen());
    if (Form2 != nullptr) Form2->SetScreenMode(mode);
    UpdateFormatWarning();
}

void TForm1::ComboBox56Change() {
    const std::string model = TextOf(screenPages.ComboBox56);
    if (!EditScreen(*this, core::fields::kSettings, [&](core::Scrn& s) { s.Type = model; })) return;
    // The program page switches between its two border-style boxes by whether the model is a
    // fixed-border one.
    ShowBorderStyleBox(programPage, FixedBorderModel(model));
    if (Form5 != nullptr) Form5->SetModel(model);
    ChooseEffectList(*BoundScreen(*this)->Screen());
    // A picture is shown only when the model has one and the picture window exists.
    if (const auto picture = core::ModelPicturePath(model); picture && Form11 != nullptr)
        Form11->ShowPicture(*picture);
    UpdateFormatWarning();
}

void TForm1::Edit12Change() {
    SizeRule(*this, screenPages.Edit12, core::SizeAxis::Width);
}

void TForm1::Edit13Change() {
    SizeRule(*this, screenPages.Edit13, core::SizeAxis::Height);
}

void TForm1::Edit12KeyPress(char16_t& key) {
    // Both size edits share one key rule; a rejected key is set to 0 and the filter swallows it.
    if (!border::SizeKeyPasses(key)) key = 0;
}

void TForm1::Edit13KeyPress(char16_t& key) {
    if (!border::SizeKeyPasses(key)) key = 0;
}

void TForm1::Edit22Change() {
    StoreText(*this, &core::Scrn::BD, TextOf(screenPages.Edit22));
}

void TForm1::ComboBox52KeyPress(char16_t& key) {
    // Typing never changes this box; picks and Ctrl shortcuts still pass.
    key = 0;
}

void TForm1::ComboBox11Change() {
    StoreText(*this, &core::Scrn::SN, TextOf(screenPages.ComboBox11));
}

void TForm1::ComboBox12Change() {
    StoreText(*this, &core::Scrn::SC, TextOf(screenPages.ComboBox12));
}

void TForm1::ComboBox51Change() {
    StoreText(*this, &core::Scrn::SJ, TextOf(screenPages.ComboBox51));
}

void TForm1::ComboBox9Change() {
    StoreText(*this, &core::Scrn::RG, TextOf(screenPages.ComboBox9));
}

void TForm1::ComboBox10Change() {
    StoreText(*this, &core::Scrn::DPL, TextOf(screenPages.ComboBox10));
}

void TForm1::ComboBox83Change() {
    StoreText(*this, &core::Scrn::JX, TextOf(screenPages.ComboBox83));
}

void TForm1::ComboBox7Change() {
    std::string picture;
    const std::string scan = TextOf(screenPages.ComboBox7);
    if (!EditScreen(*this, core::fields::kSettings, [&](core::Scrn& s) {
            // ScanRule works on the record and returns the wiring picture to show, given the one
            // shown now.
            picture = render::ScanRule(s, scan, screenPages.WiringPicture());
        }))
        return;
    // "16扫" sets the fold box too; otherwise it keeps whatever it shows.
    if (scan == core::texts::kScan16)
        ShowText(screenPages.ComboBox8, std::string(core::texts::kFoldStraight));
    screenPages.ShowWiringPicture(picture);
    UpdateFormatWarning();
}

void TForm1::ComboBox8Change() {
    std::string picture;
    const std::string fold = TextOf(screenPages.ComboBox8);
    if (!EditScreen(*this, core::fields::kSettings, [&](core::Scrn& s) {
            // FoldRule returns the picture to show in the same way ScanRule does.
            picture = render::FoldRule(s, fold, screenPages.WiringPicture());
        }))
        return;
    screenPages.ShowWiringPicture(picture);
    UpdateFormatWarning();
}

void TForm1::ApplyWiringPreset(size_t row) {
    // An out-of-range row or no bound screen leaves every box and the record as they are.
    if (row >= render::kWiringPresets.size() || BoundScreen(*this) == nullptr) return;
    const render::WiringPreset& preset = render::kWiringPresets[row];
    ScreenPages& p = screenPages;
    const std::pair<QComboBox*, std::string_view> boxes[] = {
        {&p.ComboBox11, preset.oe},         {&p.ComboBox51, preset.data},
        {&p.ComboBox9, preset.colourOrder}, {&p.ComboBox12, preset.latch},
        {&p.ComboBox10, preset.clock},      {&p.ComboBox7, preset.scan},
        {&p.ComboBox8, preset.fold}};
    // All seven boxes are shown first with signals blocked, so none of their handlers runs; the
    // preset then goes into the record in a single edit.
    for (const auto& [box, text] : boxes) ShowText(*box, std::string(text));
    std::string picture;
    EditScreen(*this, core::fields::kSettings, [&](core::Scrn& s) {
        picture = render::ApplyWiringPreset(s, preset, p.WiringPicture());
    });
    p.ShowWiringPicture(picture);
    // checkedPreset records which preset row was applied last.
    p.checkedPreset = row;
    UpdateFormatWarning();
}

void TForm1::Button4Click() {
    ApplyWiringPreset(0);
}

void TForm1::Button13Click() {
    ApplyWiringPreset(1);
}

void TForm1::Button5Click() {
    ApplyWiringPreset(2);
}

void TForm1::Button9Click() {
    ApplyWiringPreset(3);
}

void TForm1::Button6Click() {
    ApplyWiringPreset(4);
}

void TForm1::Button11Click() {
    ApplyWiringPreset(5);
}

void TForm1::ChooseEffectList(const core::Scrn& screen) {
    // Both effect boxes get the same list, chosen from the screen's mode and model.
    const render::EffectList list = render::ChooseEffectList(screen.MS, screen.Type);
    OfferEffects(ComboBox4, list);
    OfferEffects(ComboBox18, list);
}

void TForm1::UpdateFormatWarning() {
    const core::DocumentNode* node = BoundScreen(*this);
    if (node == nullptr) {
        screenPages.FormatWarning.clear();
        return;
    }
    // Checked as a send would: a synchronous screen is sent as frames.
    const core::Scrn& screen = *node->Screen();
    const bool frames = compile::ModeClassOf(screen.MS) == compile::ModeClass::Synchronous;
    const auto check =
        encode::ScreenFormat(screen, frames ? encode::PlaneUse::Frames : encode::PlaneUse::Pages);
    // The label shows the check's reason text as it is.
    screenPages.FormatWarning.setText(QString::fromStdString(check.reason));
}

void TForm1::FillScreenBasic(core::DocumentNode& node) {
    // The pages are bound first, since UpdateFormatWarning at the end finds the screen through
    // this id.
    screenPages.boundScreen = node.Id();
    // The size edits run their rules on the stored size: it is rounded and
    // capped as typing it would be, but the refresh rate stays.
    const core::Scrn& stored = *node.Screen();
    const int32_t w = core::FitStoredSize(stored.w, core::SizeAxis::Width);
    const int32_t h = core::FitStoredSize(stored.h, core::SizeAxis::Height);
    // The record is edited only when fitting changed a size, and under the geometry mask alone;
    // StoreFittedSize is used here rather than StoreScreenSize.
    if (w != stored.w || h != stored.h)
        document.Edit(node, core::fields::kGeometry, [&](core::DocumentNode& n) {
            core::StoreFittedSize(*n.Screen(), core::SizeAxis::Width, w);
            core::StoreFittedSize(*n.Screen(), core::SizeAxis::Height, h);
        });
    // Read again after the fit so the pages show the fitted size.
    const core::Scrn& screen = *node.Screen();
    screenPages.Fill(screen);
    ResizePreview(screen);
    ChooseEffectList(screen);
    // The picture comes from the stored scan and fold, with kNoWiringPicture when they name none.
    screenPages.ShowWiringPicture(std::string(
        render::WiringPictureOf(screen.SM, screen.ZL).value_or(render::kNoWiringPicture)));
    // checkedPreset changes only when the record matches a preset; otherwise it keeps its earlier
    // row.
    if (const auto preset = render::MatchWiringPreset(screen)) screenPages.checkedPreset = preset;
    UpdateFormatWarning();
}

}  // namespace ui
