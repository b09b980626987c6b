// The program page's handlers: each writes the bound program through the
// document, the page's own writes leaving its controls as the user left them.

#include <stdexcept>
#include <utility>

#include "core/program_rules.h"
#include "platform/dialogs.h"
#include "render/play_numbers.h"
#include "ui/box_entry.h"
#include "ui/box_kind.h"
#include "ui/finished_entry.h"
#include "ui/globals.h"
#include "ui/item_list_panel.h"
#include "ui/limit_refusals.h"
#include "ui/program_page.h"
#include "ui/refused_value.h"
#include "ui/tform9.h"

namespace ui {

namespace {

// A typed decimal integer, or nothing: the conversion message is shown and
// the box shows `kept`, the record's value, again.
std::optional<int32_t> TypedInteger(QComboBox& box, const QString& text, int32_t kept) {
    // Only std::runtime_error is caught, so any other exception from StrToInt reaches the caller.
    // When the text is refused, the record is not touched.
    try {
        return render::StrToInt(text.toStdString());
    } catch (const std::runtime_error& error) {
        RefuseValue(box, NamedRefusal(box, error.what()), QString::number(kept));
        return std::nullopt;
    }
}

}  // namespace

// Edit6 reacts on each keystroke through textEdited, which Qt does not emit for setText, so Fill's
// writes do not come back here. Edit7 goes through FinishedEntry instead.
void ProgramPage::Wire() {
    QObject::connect(&Edit6, &QLineEdit::textEdited, &Edit6, [this] { Edit6Change(); });
    FinishedEntry::Attach(Edit7, [this] { Edit7Change(); });
    const std::pair<QCheckBox*, void (ProgramPage::*)()> checks[] = {
        {&CheckBox2, &ProgramPage::CheckBox2Click},   {&CheckBox16, &ProgramPage::CheckBox16Click},
        {&CheckBox17, &ProgramPage::CheckBox17Click}, {&CheckBox18, &ProgramPage::CheckBox18Click},
        {&CheckBox19, &ProgramPage::CheckBox19Click}, {&CheckBox20, &ProgramPage::CheckBox20Click}};
    // `handler = handler` copies the member pointer into the lambda, because a structured binding
    // cannot be captured by name before C++20. Each connection uses its box as the context object.
    for (const auto& [box, handler] : checks)
        QObject::connect(box, &QCheckBox::clicked, box,
                         [this, handler = handler] { (this->*handler)(); });
    const std::pair<QComboBox*, void (ProgramPage::*)()> boxes[] = {
        {&ComboBox85, &ProgramPage::ComboBox85Change},
        {&ComboBox96, &ProgramPage::ComboBox96Change},
        {&ComboBox86, &ProgramPage::ComboBox86Change},
        {&ComboBox87, &ProgramPage::ComboBox87Change},
        {&ComboBox88, &ProgramPage::ComboBox88Change},
        {&ComboBox89, &ProgramPage::ComboBox89Change},
        {&ComboBox90, &ProgramPage::ComboBox90Change},
        {&ComboBox91, &ProgramPage::ComboBox91Change},
        {&ComboBox92, &ProgramPage::ComboBox92Change},
        {&ComboBox93, &ProgramPage::ComboBox93Change},
        {&ComboBox95, &ProgramPage::ComboBox95Change}};
    for (const auto& [box, handler] : boxes)
        OnUserText(*box, [this, handler = handler] { (this->*handler)(); });
    QObject::connect(&Button18, &QPushButton::clicked, &Button18, [this] { Button18Click(); });
    QObject::connect(&ComboBoxEx1, &QComboBox::activated, &ComboBoxEx1,
                     [this] { ComboBoxEx1Click(); });
}

// A node that is bound but carries no Program record counts as unbound, so every write path below
// becomes a no-op.
core::DocumentNode* ProgramPage::BoundProgram() const {
    core::DocumentNode* node = Node();
    return node != nullptr && node->Program() != nullptr ? node : nullptr;
}

// Because of this check, the lambda given to Write can dereference n.Program() without testing it.
// `mask` goes with the change to name the fields that are edited.
void ProgramPage::EditProgram(core::FieldMask mask,
                              const std::function<void(core::Prgrm&)>& change) {
    if (BoundProgram() == nullptr) return;
    Write(mask, [&](core::DocumentNode& n) { change(*n.Program()); });
}

// The box state is read once, and the same value feeds the enable rule. So the rule still runs
// when no program is bound and the write is skipped.
void ProgramPage::StoreFlag(uint8_t core::Prgrm::*field, const QCheckBox& box,
                            std::optional<core::ProgramCheck> rule) {
    const bool checked = box.isChecked();
    EditProgram(core::fields::kTiming, [&](core::Prgrm& p) { p.*field = checked ? 1 : 0; });
    if (rule) AfterCheck(*rule, checked);
}

// With no program bound, `kept` is 0, so a refused text puts "0" back. A valid text is then
// dropped by EditProgram.
void ProgramPage::StoreScheduleBox(QComboBox& box, int32_t core::Prgrm::*field) {
    const core::DocumentNode* node = BoundProgram();
    const int32_t kept = node != nullptr ? node->Program()->*field : 0;
    const std::optional<int32_t> value = TypedInteger(box, box.currentText(), kept);
    if (!value) return;
    EditProgram(core::fields::kTiming, [&](core::Prgrm& p) { p.*field = *value; });
}

void ProgramPage::Edit6Change() {
    const core::DocumentNode* node = BoundProgram();
    // TakesText compares against the record's current name, and when it refuses the edit nothing
    // is written.
    if (node == nullptr || !TakesText(Edit6, QString::fromStdString(node->Program()->Name))) return;
    const std::string name = Edit6.text().toStdString();
    EditProgram(core::fields::kName, [&](core::Prgrm& p) { p.Name = name; });
}

void ProgramPage::Edit7Change() {
    const core::DocumentNode* node = BoundProgram();
    if (node == nullptr || !TakesText(Edit7, QString::fromStdString(node->Program()->Time))) return;
    const std::string time = Edit7.text().toStdString();
    EditProgram(core::fields::kTiming, [&](core::Prgrm& p) { p.Time = time; });
}

void ProgramPage::CheckBox2Click() {
    StoreFlag(&core::Prgrm::Over, CheckBox2, core::ProgramCheck::WaitUntilPlayed);
}

// Any text, even one not in the style list, is stored as the border style.
void ProgramPage::ComboBox85Change() {
    const std::string style = ComboBox85.currentText().toStdString();
    EditProgram(core::fields::kBorder, [&](core::Prgrm& p) { p.bk = style; });
}

void ProgramPage::ComboBox96Change() {
    // The margin and the windows follow the new style within the edit.
    const std::string style = ComboBox96.currentText().toStdString();
    EditProgram(core::fields::kBorder, [&](core::Prgrm& p) { p.bk = style; });
}

void ProgramPage::ComboBox86Change() {
    const QString text = ComboBox86.currentText();
    const core::DocumentNode* node = BoundProgram();
    const int32_t kept = node != nullptr ? node->Program()->bk_sd : 0;
    // An emptied box is no speed: the kept one shows again.
    if (text.isEmpty()) return ShowEntry(ComboBox86, QString::number(kept));
    // A nonempty text is checked like a schedule box but written under the border mask. For
    // example, typing 20 over a kept 15 stores bk_sd = 20.
    const std::optional<int32_t> speed = TypedInteger(ComboBox86, text, kept);
    if (!speed) return;
    EditProgram(core::fields::kBorder, [&](core::Prgrm& p) { p.bk_sd = *speed; });
}

// There is no enable rule here: bfqqc is stored and nothing is enabled or disabled.
void ProgramPage::CheckBox16Click() {
    StoreFlag(&core::Prgrm::bfqqc, CheckBox16, std::nullopt);
}

void ProgramPage::CheckBox17Click() {
    StoreFlag(&core::Prgrm::dsbf, CheckBox17, core::ProgramCheck::Schedule);
}

void ProgramPage::CheckBox18Click() {
    StoreFlag(&core::Prgrm::arq, CheckBox18, core::ProgramCheck::ByDate);
}

void ProgramPage::CheckBox19Click() {
    StoreFlag(&core::Prgrm::axq, CheckBox19, core::ProgramCheck::ByWeekday);
}

void ProgramPage::CheckBox20Click() {
    StoreFlag(&core::Prgrm::asj, CheckBox20, core::ProgramCheck::ByTime);
}

// Each box maps to one int32 field, and these pairs must match the ones Fill shows, so ComboBox95
// both shows and stores miao1.
void ProgramPage::ComboBox87Change() {
    StoreScheduleBox(ComboBox87, &core::Prgrm::nian);
}
void ProgramPage::ComboBox88Change() {
    StoreScheduleBox(ComboBox88, &core::Prgrm::yue);
}
void ProgramPage::ComboBox89Change() {
    StoreScheduleBox(ComboBox89, &core::Prgrm::ri);
}
void ProgramPage::ComboBox90Change() {
    StoreScheduleBox(ComboBox90, &core::Prgrm::xq);
}
void ProgramPage::ComboBox91Change() {
    StoreScheduleBox(ComboBox91, &core::Prgrm::shi);
}
void ProgramPage::ComboBox92Change() {
    StoreScheduleBox(ComboBox92, &core::Prgrm::fen);
}
void ProgramPage::ComboBox93Change() {
    StoreScheduleBox(ComboBox93, &core::Prgrm::miao);
}
void ProgramPage::ComboBox95Change() {
    StoreScheduleBox(ComboBox95, &core::Prgrm::miao1);
}

void ProgramPage::ComboBoxEx1Click() {
    platform::ShowNotice("ok");
}

// Without a border editor the click does nothing. Fill enables Button18 only for models that are
// not fixed.
void ProgramPage::Button18Click() {
    if (Form9 != nullptr) Form9->ShowEditor();
}

}  // namespace ui
