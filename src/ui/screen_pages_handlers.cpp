// The handlers of the pages "基本" and "高级" and the wiring presets.

#include <QAbstractSlider>
#include <QEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <functional>

#include "border/editor_rules.h"
#include "compile/offline_build.h"
#include "core/mac_text.h"
#include "core/record_texts.h"
#include "encode/screen_format.h"
#include "link/card_discovery.h"
#include "render/wiring_rules.h"
#include "ui/digit_key_filter.h"
#include "ui/finished_entry.h"
#include "ui/globals.h"
#include "ui/limit_refusals.h"
#include "ui/refused_value.h"
#include "ui/screen_pages.h"
#include "ui/tform2.h"

namespace ui {

namespace {

// Both overloads hand the control's current text to the std::string fields of core::Scrn.
std::string TextOf(const QLineEdit& edit) {
    return edit.text().toStdString();
}

std::string TextOf(const QComboBox& box) {
    return box.currentText().toStdString();
}

// Runs a key-press handler for each character typed into a control; the
// handler drops the character by setting it to 0. Shortcuts, keys without
// text (so pasting reaches the control) and Tab, the way out, pass untouched.
class KeyPressFilter : public QObject {
  public:
    // Parented to the control it watches, so Qt deletes the filter together with that control; the
    // handler is kept for the filter's life.
    KeyPressFilter(QObject* parent, std::function<void(char16_t&)> handler)
        : QObject(parent), handler_(std::move(handler)) {}

  protected:
    // Returning true swallows the key press so the control never sees it, and only a handler that
    // zeroed the character does that. For example, typing 'x' into ComboBox52 gives typed = 'x',
    // ComboBox52KeyPress sets it to 0, and the filter returns true.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Every other event type goes to the base filter, which lets it through.
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning false passes these keys to the control without calling the handler.
        if (key->text().isEmpty() || (key->modifiers() & Qt::ControlModifier) || IsFocusKey(*key))
            return false;
        // The handler sees only the first UTF-16 unit of the text and answers by writing through
        // the reference.
        char16_t typed = key->text().at(0).unicode();
        handler_(typed);
        return typed == 0;
    }

  private:
    std::function<void(char16_t&)> handler_;
};

}  // namespace

// TabbedNotebook2 is the context of the connections, so Qt drops them when the notebook is
// destroyed; each lambda calls its handler through a member pointer on this.
void ScreenPages::WireHandlers() {
    QObject* context = &TabbedNotebook2;
    // textEdited fires on user edits only, not on setText, so ShowText's refills of Edit8 and
    // Edit22 do not write back.
    for (auto [edit, handler] : {std::pair{&Edit8, &ScreenPages::Edit8Change},
                                 std::pair{&Edit22, &ScreenPages::Edit22Change}})
        QObject::connect(edit, &QLineEdit::textEdited, context,
                         [this, handler = handler] { (this->*handler)(); });
    const std::pair<QComboBox*, void (ScreenPages::*)()> boxes[] = {
        {&ComboBox53, &ScreenPages::ComboBox53Change},
        {&ComboBox56, &ScreenPages::ComboBox56Change},
        {&ComboBox11, &ScreenPages::ComboBox11Change},
        {&ComboBox12, &ScreenPages::ComboBox12Change},
        {&ComboBox51, &ScreenPages::ComboBox51Change},
        {&ComboBox9, &ScreenPages::ComboBox9Change},
        {&ComboBox10, &ScreenPages::ComboBox10Change},
        {&ComboBox83, &ScreenPages::ComboBox83Change},
        {&ComboBox7, &ScreenPages::ComboBox7Change},
        {&ComboBox8, &ScreenPages::ComboBox8Change}};
    // Each combo box's handler is attached through FinishedEntry rather than to a change signal of
    // the box.
    for (const auto& [box, handler] : boxes)
        FinishedEntry::Attach(*box, [this, handler = handler] { (this->*handler)(); });
    // textActivated fires only when the user picks an item, so ShowSearchOutcome clearing the list
    // and resetting it binds no card.
    QObject::connect(&ComboBox52, &QComboBox::textActivated, context,
                     [this] { ComboBox52Change(); });
    // The filters are owned by their controls.
    Edit12.installEventFilter(
        new KeyPressFilter(&Edit12, [this](char16_t& key) { Edit12KeyPress(key); }));
    Edit13.installEventFilter(
        new KeyPressFilter(&Edit13, [this](char16_t& key) { Edit13KeyPress(key); }));
    ComboBox52.installEventFilter(
        new KeyPressFilter(&ComboBox52, [this](char16_t& key) { ComboBox52KeyPress(key); }));
    // A size is taken once it is typed whole: its rule rounds the value, and
    // the document places the windows. Attached after the key filters, so that Enter,
    // which they drop, still finishes the box.
    FinishedEntry::Attach(Edit12, [this] { Edit12Change(); });
    FinishedEntry::Attach(Edit13, [this] { Edit13Change(); });
    // The order matches PresetButtons, so buttons[i] gets presets[i]: Button4 gets row 0 and
    // Button11 gets row 5.
    const std::array<void (ScreenPages::*)(), 6> presets = {
        &ScreenPages::Button4Click, &ScreenPages::Button13Click, &ScreenPages::Button5Click,
        &ScreenPages::Button9Click, &ScreenPages::Button6Click,  &ScreenPages::Button11Click};
    const auto buttons = PresetButtons();
    for (size_t i = 0; i < presets.size(); ++i)
        QObject::connect(buttons[i], &QPushButton::clicked, context,
                         [this, handler = presets[i]] { (this->*handler)(); });
}

// Null when nothing is bound or the bound node is not at the screen level, so each handler does
// nothing on other nodes.
const core::Scrn* ScreenPages::BoundScreen() const {
    const core::DocumentNode* node = Node();
    return node != nullptr && node->Level() == core::NodeLevel::Screen ? node->Screen() : nullptr;
}

bool ScreenPages::WriteScreen(core::FieldMask changed,
                              const std::function<void(core::Scrn&)>& change) {
    // Checked before Write so that the change is never run without a screen.
    if (BoundScreen() == nullptr) return false;
    Write(changed, [&](core::DocumentNode& node) { change(*node.Screen()); });
    // Any written field may change whether the screen encodes, so the warning is recomputed after
    // every write.
    UpdateFormatWarning();
    return true;
}

// A member pointer lets the six polarity, order, clock and mirror boxes share one path. When
// TakesText refuses the box's text against the stored value, nothing is written.
void ScreenPages::StoreText(std::string core::Scrn::*field, QComboBox& box) {
    const core::Scrn* screen = BoundScreen();
    if (screen == nullptr || !TakesText(box, QString::fromStdString(screen->*field))) return;
    const std::string text = TextOf(box);
    WriteScreen(core::fields::kSettings, [&](core::Scrn& s) { s.*field = text; });
}

void ScreenPages::Edit8Change() {
    const core::Scrn* screen = BoundScreen();
    // The name is written only when TakesText accepts the edit's text against the stored name; the
    // kName flag marks the write as a rename.
    if (screen == nullptr || !TakesText(Edit8, QString::fromStdString(screen->Name))) return;
    const std::string name = TextOf(Edit8);
    WriteScreen(core::fields::kName, [&](core::Scrn& s) { s.Name = name; });
}

void ScreenPages::ComboBox53Change() {
    // Mode, model and bound card are written as shown, without a TakesText check.
    const std::string mode = TextOf(ComboBox53);
    WriteScreen(core::fields::kSettings, [&](core::Scrn& s) { s.MS = mode; });
}

void ScreenPages::ComboBox56Change() {
    const std::string model = TextOf(ComboBox56);
    WriteScreen(core::fields::kSettings, [&](core::Scrn& s) { s.Type = model; });
}

// The width or height rule on the edit's text: the edit ends with the rule's
// text and the record with its value. Bad input keeps both and says why.
void ScreenPages::SizeRule(QLineEdit& edit, core::SizeAxis axis) {
    // The stored width or height is read before the rule runs, so a refused value can be set back
    // from it.
    const core::Scrn* kept = BoundScreen();
    if (kept == nullptr) return;
    const auto outcome = core::ScreenSizeRule(TextOf(edit), axis);
    if (!outcome.ok()) {
        // The record is left unwritten, and RefuseValue gets the rule's message and the stored
        // number. For example, with a stored w of 128, a refused width passes "128".
        RefuseValue(edit, outcome.failure().message,
                    QString::number(axis == core::SizeAxis::Width ? kept->w : kept->h));
        return;
    }
    const auto& size = outcome.value();
    // The edit takes the rule's text, which may differ from what was typed, before the record
    // takes its value.
    ShowText(edit, size.text);
    // Geometry is flagged along with settings, because the document places the windows after a
    // size change.
    WriteScreen(core::fields::kGeometry | core::fields::kSettings,
                [&](core::Scrn& s) { core::StoreScreenSize(s, axis, size.value); });
}

void ScreenPages::Edit12Change() {
    SizeRule(Edit12, core::SizeAxis::Width);
}

void ScreenPages::Edit13Change() {
    SizeRule(Edit13, core::SizeAxis::Height);
}

void ScreenPages::Edit12KeyPress(char16_t& key) {
    if (!border::SizeKeyPasses(key)) key = 0;
}

void ScreenPages::Edit13KeyPress(char16_t& key) {
    if (!border::SizeKeyPasses(key)) key = 0;
}

void ScreenPages::Edit22Change() {
    const std::string card = TextOf(Edit22);
    WriteScreen(core::fields::kSettings, [&](core::Scrn& s) { s.BD = card; });
}

void ScreenPages::ComboBox52KeyPress(char16_t& key) {
    key = 0;
}

void ScreenPages::ComboBox52Change() {
    // Only a card of the list binds, and only one that is a card's address:
    // the search's outcome is no card, whatever shows it.
    if (ComboBox52.currentIndex() < 0) return;
    const std::string card = TextOf(ComboBox52);
    // Text that ParseMac does not accept as an address binds nothing.
    if (!core::ParseMac(card)) return;
    core::ProjectDocument& document = Document();
    // The current screen node comes first; otherwise the screen of the selected node is taken,
    // whatever that node's level.
    core::DocumentNode* node = document.CurrentScreenNode();
    if (node == nullptr && document.Selected() != nullptr)
        node = &document.Selected()->ScreenNode();
    if (node == nullptr) return;
    std::string local;
    // Every reply line is scanned, and a later match overwrites an earlier one. With no match,
    // local stays empty and BDMAC keeps its old value.
    for (const QString& line : cardReplies_.toPlainText().split('\n'))
        if (core::SameMac(cardlink::CardMacOfLine(line.toStdString()), card))
            local = cardlink::LocalMacOfLine(line.toStdString());
    const auto bind = [&](core::DocumentNode& n) {
        n.Screen()->BD = card;
        if (!local.empty()) n.Screen()->BDMAC = local;
    };
    // A screen other than the bound one is edited through the document, and the pages are left as
    // they are.
    if (node->Id() != BoundId()) {
        document.Edit(*node, core::fields::kSettings, bind);
        return;
    }
    // For the bound screen, Edit22 is updated directly after the write, because the change came
    // from the card list and not from typing.
    Write(core::fields::kSettings, bind);
    ShowText(Edit22, card);
    UpdateFormatWarning();
}

void ScreenPages::ComboBox11Change() {
    StoreText(&core::Scrn::SN, ComboBox11);
}

void ScreenPages::ComboBox12Change() {
    StoreText(&core::Scrn::SC, ComboBox12);
}

void ScreenPages::ComboBox51Change() {
    StoreText(&core::Scrn::SJ, ComboBox51);
}

void ScreenPages::ComboBox9Change() {
    StoreText(&core::Scrn::RG, ComboBox9);
}

void ScreenPages::ComboBox10Change() {
    StoreText(&core::Scrn::DPL, ComboBox10);
}

void ScreenPages::ComboBox83Change() {
    StoreText(&core::Scrn::JX, ComboBox83);
}

void ScreenPages::ComboBox7Change() {
    std::string picture;
    const std::string scan = TextOf(ComboBox7);
    // The scan rule runs inside the write, so it may change other fields of s as well; it returns
    // the picture name from the one now shown. With no bound screen, the picture and the fold box
    // stay as they are.
    if (!WriteScreen(core::fields::kSettings,
                     [&](core::Scrn& s) { picture = render::ScanRule(s, scan, WiringPicture()); }))
        return;
    // "16扫" sets the fold box too; otherwise it keeps whatever it shows.
    if (scan == core::texts::kScan16) ShowText(ComboBox8, std::string(core::texts::kFoldStraight));
    ShowWiringPicture(picture);
}

void ScreenPages::ComboBox8Change() {
    std::string picture;
    const std::string fold = TextOf(ComboBox8);
    // As with the scan, the fold rule picks the next picture from the current one, and nothing
    // changes when no screen is bound.
    if (!WriteScreen(core::fields::kSettings,
                     [&](core::Scrn& s) { picture = render::FoldRule(s, fold, WiringPicture()); }))
        return;
    ShowWiringPicture(picture);
}

void ScreenPages::ApplyWiringPreset(size_t row) {
    // An out-of-range row or a missing screen does nothing, so checkedPreset changes only when a
    // preset was applied.
    if (row >= render::kWiringPresets.size() || BoundScreen() == nullptr) return;
    const render::WiringPreset& preset = render::kWiringPresets[row];
    const std::pair<QComboBox*, std::string_view> boxes[] = {
        {&ComboBox11, preset.oe},    {&ComboBox51, preset.data},  {&ComboBox9, preset.colourOrder},
        {&ComboBox12, preset.latch}, {&ComboBox10, preset.clock}, {&ComboBox7, preset.scan},
        {&ComboBox8, preset.fold}};
    // The boxes are shown first with signals blocked, so their own handlers do not run and the
    // preset makes a single write.
    for (const auto& [box, text] : boxes) ShowText(*box, std::string(text));
    std::string picture;
    WriteScreen(core::fields::kSettings, [&](core::Scrn& s) {
        // render::ApplyWiringPreset writes the preset's fields into the record and returns the
        // picture to show.
        picture = render::ApplyWiringPreset(s, preset, WiringPicture());
    });
    ShowWiringPicture(picture);
    checkedPreset = row;
}

void ScreenPages::Button4Click() {
    ApplyWiringPreset(0);
}

void ScreenPages::Button13Click() {
    ApplyWiringPreset(1);
}

void ScreenPages::Button5Click() {
    ApplyWiringPreset(2);
}

void ScreenPages::Button9Click() {
    ApplyWiringPreset(3);
}

void ScreenPages::Button6Click() {
    ApplyWiringPreset(4);
}

void ScreenPages::Button11Click() {
    ApplyWiringPreset(5);
}

void ScreenPages::UpdateFormatWarning() {
    // Without a bound screen, the warning label is emptied.
    const core::Scrn* screen = BoundScreen();
    if (screen == nullptr) {
        FormatWarning.clear();
        return;
    }
    // Checked as a send would: a synchronous screen is sent as frames.
    const bool frames = compile::ModeClassOf(screen->MS) == compile::ModeClass::Synchronous;
    // Any other mode class is checked as pages; the label shows check.reason, which is empty when
    // the screen can be encoded.
    const auto check =
        encode::ScreenFormat(*screen, frames ? encode::PlaneUse::Frames : encode::PlaneUse::Pages);
    FormatWarning.setText(QString::fromStdString(check.reason));
}

}  // namespace ui
