/*
 * Builds the countdown window's property panel inside Panel11 and keeps it in step with the bound
 * window's Jis record. The constructor creates and lays out the controls. Wire then connects each
 * control to a handler that checks the typed value and writes one field through record.Write with
 * a field mask. Fill binds the panel to a window node, and Refill copies the record back into the
 * controls with their signals blocked. The six target boxes are checked together as one date and
 * time: a candidate record is built and handed to CheckCountdownTarget.
 */
#include "ui/countdown_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/conversion_messages.h"
#include "render/countdown_renderer.h"
#include "render/window_values.h"
#include "ui/box_kind.h"
#include "ui/limit_refusals.h"
#include "ui/refused_value.h"
#include "ui/shapeable_input.h"

namespace ui {

namespace {

// Matches the member pointer against the six target date and time fields. Wire's handler uses this
// to send only those boxes through TakesTarget.
bool IsTargetField(std::string core::Jis::*field) {
    using core::Jis;
    for (auto target : {&Jis::daod_nian, &Jis::daod_yue, &Jis::daod_ri, &Jis::daod_shi,
                        &Jis::daod_fen, &Jis::daod_miao})
        if (field == target) return true;
    return false;
}

}  // namespace

namespace {

using core::Jis;
namespace fields = core::fields;

QLabel* Caption(const char* text, QWidget* parent) {
    return new QLabel(QString::fromUtf8(text), parent);  // owned by the panel
}

}  // namespace

CountdownPanel::CountdownPanel(core::ProjectDocument& document, QWidget& panel11)
    : QWidget(&panel11), NodeBinding(document, kKindPanelFields) {
    setObjectName("CountdownPanel");
    Edit20.setObjectName("Edit20");
    KeepShapeable(Edit20);
    // The font and size boxes start with only their default text; FillLists later supplies the
    // fonts and the sizes 1 to 500.
    SetUpKindBox(ComboBox42, "ComboBox42", {}, "宋体", true);
    SetUpKindBox(ComboBox43, "ComboBox43", {}, "12", true);
    SetUpKindBox(ComboBox44, "ComboBox44", ColourTexts({"黄", "红", "绿"}), "黄", true);
    SetUpStyleButton(SpeedButton38, "SpeedButton38", "B");
    SetUpStyleButton(SpeedButton39, "SpeedButton39", "U");
    SetUpStyleButton(SpeedButton40, "SpeedButton40", "I");
    // The target starts as year 2009, month 10, day 20, and 00 for hour, minute and second. The
    // years offered run from 2009 to 2019.
    SetUpKindBox(ComboBox45, "ComboBox45", NumberTexts(2009, 2019), "2009", true);
    SetUpKindBox(ComboBox46, "ComboBox46", NumberTexts(1, 12), "10", true);
    SetUpKindBox(ComboBox47, "ComboBox47", NumberTexts(1, 31), "20", true);
    SetUpKindBox(ComboBox48, "ComboBox48", NumberTexts(0, 23), "00", true);
    SetUpKindBox(ComboBox49, "ComboBox49", NumberTexts(0, 59), "00", true);
    SetUpKindBox(ComboBox50, "ComboBox50", NumberTexts(0, 59), "00", true);
    // A font is any the system has, a size a number, the target any date and
    // time: their readers judge what is typed.
    ListHelpsTyping({&ComboBox42, &ComboBox43, &ComboBox45, &ComboBox46, &ComboBox47, &ComboBox48,
                     &ComboBox49, &ComboBox50});
    ComboBox44.setAccessibleName(QString::fromUtf8("颜色"));
    const std::pair<QCheckBox*, const char*> checks[] = {{&CheckBox10, "CheckBox10"},
                                                         {&CheckBox11, "CheckBox11"},
                                                         {&CheckBox12, "CheckBox12"},
                                                         {&CheckBox13, "CheckBox13"},
                                                         {&CheckBox14, "CheckBox14"}};
    for (const auto& [check, name] : checks) check->setObjectName(name);

    // Captions sit in column 0, followed by box and unit pairs. Row 2 puts the year in 1, 年 in 2,
    // the month in 3, 月 in 4, the day in 5 and 日 in 6. That is why the text and font rows span 6
    // columns from column 1 and the check-box row spans all 7.
    auto* grid = new QGridLayout(this);  // owned by the panel
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(Caption("固定文字：", this), 0, 0);
    grid->addWidget(&Edit20, 0, 1, 1, 6);
    grid->addWidget(Caption("字体：", this), 1, 0);
    auto* font = new QHBoxLayout;  // owned by the grid
    font->addWidget(&ComboBox42, 2);
    font->addWidget(&ComboBox43, 1);
    font->addWidget(&ComboBox44, 1);
    for (QToolButton* button : {&SpeedButton38, &SpeedButton39, &SpeedButton40})
        font->addWidget(button);
    grid->addLayout(font, 1, 1, 1, 6);
    const auto row = [&](int at, const char* caption,
                         std::initializer_list<std::pair<QComboBox*, const char*>> boxes) {
        grid->addWidget(Caption(caption, this), at, 0);
        int column = 1;
        for (const auto& [box, unit] : boxes) {
            grid->addWidget(box, at, column++);
            grid->addWidget(Caption(unit, this), at, column++);
        }
    };
    row(2, "起始日期：", {{&ComboBox45, "年"}, {&ComboBox46, "月"}, {&ComboBox47, "日"}});
    row(3, "起始时间：", {{&ComboBox48, "时"}, {&ComboBox49, "分"}, {&ComboBox50, "秒"}});
    auto* units = new QHBoxLayout;  // owned by the grid
    for (QCheckBox* check : {&CheckBox10, &CheckBox11, &CheckBox12, &CheckBox13, &CheckBox14})
        units->addWidget(check);
    grid->addLayout(units, 4, 0, 1, 7);
    // The empty row 5 takes the spare height, which keeps the filled rows at the top.
    grid->setRowStretch(5, 1);
    // The layout is installed on Panel11, so Panel11 must not have a layout of its own yet.
    auto* host = new QVBoxLayout(&panel11);  // owned by Panel11
    host->setContentsMargins(0, 0, 0, 0);
    host->addWidget(this);
    Wire();
}

void CountdownPanel::FillLists(const QStringList& fonts) {
    for (auto [box, items] : {std::pair{&ComboBox42, fonts}, {&ComboBox43, NumberTexts(1, 500)}}) {
        RefillItems(*box, items);
    }
}

void CountdownPanel::Wire() {
    // textEdited fires only on user edits, so text set by code does not write back into the
    // record.
    connect(&Edit20, &QLineEdit::textEdited, this, [this] { Edit20Change(); });
    // Dates and times are stored as typed: the renderer converts them.
    const std::tuple<QComboBox*, std::string Jis::*, bool> boxes[] = {
        {&ComboBox42, &Jis::zit, false},      {&ComboBox43, &Jis::dax, true},
        {&ComboBox44, &Jis::yans, false},     {&ComboBox45, &Jis::daod_nian, false},
        {&ComboBox46, &Jis::daod_yue, false}, {&ComboBox47, &Jis::daod_ri, false},
        {&ComboBox48, &Jis::daod_shi, false}, {&ComboBox49, &Jis::daod_fen, false},
        {&ComboBox50, &Jis::daod_miao, false}};
    for (const auto& [box, field, isSize] : boxes)
        OnTextChange(*box, [this, box = box, field = field, isSize = isSize](const QString& text) {
            // Only the size box is checked as a number. A refused size is not written, and
            // KeptText gives the record's value to fall back on.
            if (isSize && !AcceptNumberText(*box, text, render::NumberField::FontSize,
                                            KeptText(record, field)))
                return;
            if (IsTargetField(field) && !TakesTarget(*box, field, text)) return;
            // For example, a month typed in ComboBox46 is written with kTiming | kContent, while
            // font, size and colour are written as kStyle.
            const core::FieldMask mask = isSize || field == &Jis::zit || field == &Jis::yans
                                             ? fields::kStyle
                                             : fields::kTiming | fields::kContent;
            record.Write(mask, [&](Jis& r) { r.*field = text.toStdString(); });
        });
    const std::pair<QToolButton*, uint8_t Jis::*> styles[] = {
        {&SpeedButton38, &Jis::b}, {&SpeedButton39, &Jis::u}, {&SpeedButton40, &Jis::i}};
    for (const auto& [button, flag] : styles)
        connect(button, &QToolButton::clicked, this, [this, flag = flag] {
            // The flag flips from the stored value, not from the button's look.
            record.Write(fields::kStyle, [&](Jis& r) { r.*flag = render::Flipped(r.*flag); });
        });
    const std::pair<QCheckBox*, uint8_t Jis::*> checks[] = {{&CheckBox10, &Jis::tians},
                                                            {&CheckBox11, &Jis::xiaos},
                                                            {&CheckBox12, &Jis::fenz},
                                                            {&CheckBox13, &Jis::miao},
                                                            {&CheckBox14, &Jis::duoh}};
    for (const auto& [check, flag] : checks)
        connect(check, &QCheckBox::clicked, this, [this, flag = flag](bool ticked) {
            // clicked comes only from the user, never from setChecked, so Refill's setChecked does
            // not write the flag back.
            record.Write(fields::kStyle, [&](Jis& r) { r.*flag = ticked ? 1 : 0; });
        });
}

// The six boxes of the target are read as one date and time whichever of
// them the user leaves: a text that makes no date or time is refused naming
// the window, and the box shows what the record keeps.
bool CountdownPanel::TakesTarget(QComboBox& box, std::string Jis::*field, const QString& text) {
    const core::DocumentNode* node = record.Node();
    // With no bound node, the text is refused without a message.
    if (node == nullptr) return false;
    // The candidate is the stored record with only this box's field replaced. The other five
    // target fields therefore come from the record, not from their boxes.
    Jis target = *record.Get();
    target.*field = text.toStdString();
    // The window's name is passed so that a refusal can name the window.
    const core::Result<void> taken = render::CheckCountdownTarget(node->Window()->Name, target);
    if (taken.ok()) return true;
    RefuseValue(box, taken.failure().message, Qt8(KeptText(record, field)));
    return false;
}

void CountdownPanel::Fill(core::DocumentNode& window) {
    // Bind comes first so the record refers to the new window before Refill reads it.
    Bind(window);
    StartAfresh(Edit20);
    Refill(window);
}

void CountdownPanel::Refill(core::DocumentNode& /*window*/) {
    // With no record bound, the controls keep what they already show.
    if (record.Get() == nullptr) return;
    const Jis& r = *record.Get();
    const std::pair<QCheckBox*, uint8_t> checks[] = {{&CheckBox10, r.tians},
                                                     {&CheckBox11, r.xiaos},
                                                     {&CheckBox12, r.fenz},
                                                     {&CheckBox13, r.miao},
                                                     {&CheckBox14, r.duoh}};
    for (const auto& [check, flag] : checks) {
        const QSignalBlocker blocker(check);
        check->setChecked(flag != 0);
    }
    ShowStoredText(Edit20, ShownText(r.gud));
    const std::pair<QComboBox*, const std::string*> boxes[] = {
        {&ComboBox42, &r.zit},       {&ComboBox43, &r.dax},      {&ComboBox44, &r.yans},
        {&ComboBox45, &r.daod_nian}, {&ComboBox46, &r.daod_yue}, {&ComboBox47, &r.daod_ri},
        {&ComboBox48, &r.daod_shi},  {&ComboBox49, &r.daod_fen}, {&ComboBox50, &r.daod_miao}};
    for (const auto& [box, text] : boxes) ShowStoredText(*box, *text);
}

void CountdownPanel::Edit20Change() {
    const Jis* stored = record.Get();
    // Nothing is written when no record is bound or when TakesText refuses the text, judged
    // against the stored gud as shown.
    if (stored == nullptr || !TakesText(Edit20, ShownText(stored->gud))) return;
    const std::string text = Edit20.text().toStdString();
    record.Write(fields::kContent, [&](Jis& r) { r.gud = text; });
}

}  // namespace ui
