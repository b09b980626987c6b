/*
 * Builds the property panel of a date and time window across three host widgets. The head (style,
 * fixed text, font button) goes in Panel8, AnalogClockPart in Panel9 and DigitalClockPart in
 * Panel10. Only one of Panel9 and Panel10 is visible at a time, chosen by whether the style is
 * analog. The two parts only lay out their controls; DateTimePanel wires them, and each handler
 * writes one Shiz field through record.Write. Fill binds a window node, and Refill copies the
 * record back into every control with signals blocked and picks the visible part.
 */
#include "ui/date_time_panel.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/box_kind.h"
#include "ui/digit_key_filter.h"
#include "ui/finished_entry.h"
#include "ui/limit_refusals.h"
#include "ui/shapeable_input.h"

namespace ui {

namespace {

using core::Shiz;
namespace fields = core::fields;

// The label is parented to the given widget, so Qt deletes it together with that widget.
QLabel* Caption(const char* text, QWidget* parent) {
    return new QLabel(QString::fromUtf8(text), parent);  // owned by its parent
}

// Built once on the first call and shared by the five mark and hand colour boxes.
const QStringList& MarkColours() {
    static const QStringList colours = ColourTexts({"黄", "红", "绿"});
    return colours;
}

// Built once on the first call with the same helper and shared by the two shape boxes.
const QStringList& Shapes() {
    static const QStringList shapes = ColourTexts({"圆形", "方形", "圆角形"});
    return shapes;
}

// Colour, width, height and shape of a kind of marks, one row.
void LayOutMarks(QGroupBox& group, QComboBox& colour, QLineEdit& x, QLineEdit& y,
                 QComboBox& shape) {
    // The row becomes the group's layout. The colour box, the two size edits and the shape box
    // each have stretch 1, so they share the spare width equally.
    auto* row = new QHBoxLayout(&group);  // owned by the group
    row->addWidget(&colour, 1);
    row->addWidget(Caption("X", &group));
    row->addWidget(&x, 1);
    row->addWidget(Caption("Y", &group));
    row->addWidget(&y, 1);
    row->addWidget(Caption("形", &group));
    row->addWidget(&shape, 1);
}

void SetUpMarkEdit(QLineEdit& edit, const char* name, const char* start) {
    edit.setObjectName(name);
    edit.setText(start);
    // The key filter is parented to the edit, so it is deleted together with the edit.
    edit.installEventFilter(new DigitKeyFilter(&edit));  // owned by the edit
}

}  // namespace

AnalogClockPart::AnalogClockPart(QWidget& panel9) : QWidget(&panel9) {
    setObjectName("AnalogClockPart");
    // Defaults: hour marks are yellow, 8 by 8 and round; minute marks are red, 2 by 2 and square;
    // the hour, minute and second hands are yellow, red and green.
    SetUpKindBox(ComboBox33, "ComboBox33", MarkColours(), "黄", true);
    SetUpMarkEdit(Edit11, "Edit11", "8");
    SetUpMarkEdit(Edit16, "Edit16", "8");
    SetUpKindBox(ComboBox34, "ComboBox34", Shapes(), "圆形", true);
    SetUpKindBox(ComboBox32, "ComboBox32", MarkColours(), "红", true);
    SetUpMarkEdit(Edit18, "Edit18", "2");
    SetUpMarkEdit(Edit19, "Edit19", "2");
    SetUpKindBox(ComboBox35, "ComboBox35", Shapes(), "方形", true);
    SetUpKindBox(ComboBox36, "ComboBox36", MarkColours(), "黄", true);
    SetUpKindBox(ComboBox37, "ComboBox37", MarkColours(), "红", true);
    SetUpKindBox(ComboBox38, "ComboBox38", MarkColours(), "绿", true);
    LayOutMarks(hourMarks, ComboBox33, Edit11, Edit16, ComboBox34);
    LayOutMarks(minuteMarks, ComboBox32, Edit18, Edit19, ComboBox35);
    // Each hand gets one caption and one box, and each box stretches.
    auto* handRow = new QHBoxLayout(&hands);  // owned by the group
    for (auto [caption, box] :
         {std::pair{"时针", &ComboBox36}, {"分针", &ComboBox37}, {"秒针", &ComboBox38}}) {
        handRow->addWidget(Caption(caption, &hands));
        handRow->addWidget(box, 1);
    }
    auto* layout = new QVBoxLayout(this);  // owned by the part
    layout->setContentsMargins(0, 0, 0, 0);
    for (QGroupBox* group : {&hourMarks, &minuteMarks, &hands}) layout->addWidget(group);
    layout->addStretch();
    // The part fills Panel9's layout, so Panel9 must not have a layout yet.
    auto* host = new QVBoxLayout(&panel9);  // owned by Panel9
    host->setContentsMargins(0, 0, 0, 0);
    host->addWidget(this);
}

DigitalClockPart::DigitalClockPart(QWidget& panel10) : QWidget(&panel10) {
    setObjectName("DigitalClockPart");
    const std::pair<QAbstractButton*, const char*> named[] = {
        {&RadioButton5, "RadioButton5"}, {&RadioButton6, "RadioButton6"},
        {&RadioButton7, "RadioButton7"}, {&RadioButton8, "RadioButton8"},
        {&RadioButton9, "RadioButton9"}, {&RadioButton10, "RadioButton10"},
        {&CheckBox3, "CheckBox3"},       {&CheckBox4, "CheckBox4"},
        {&CheckBox5, "CheckBox5"},       {&CheckBox6, "CheckBox6"},
        {&CheckBox7, "CheckBox7"},       {&CheckBox8, "CheckBox8"},
        {&CheckBox9, "CheckBox9"}};
    for (const auto& [button, name] : named) button->setObjectName(name);
    // Each pair starts on its second choice: 12-hour, four-digit year and multi-line. These match
    // the values WireDigital writes for RadioButton6, 8 and 10.
    RadioButton6.setChecked(true);
    RadioButton8.setChecked(true);
    RadioButton10.setChecked(true);
    SetUpKindBox(ComboBox39, "ComboBox39", {}, "宋体", true);
    SetUpKindBox(ComboBox40, "ComboBox40", {}, "12", true);
    // The digital text's colours add black to the three mark colours.
    SetUpKindBox(ComboBox41, "ComboBox41", ColourTexts({"黄", "红", "绿", "黑"}), "黄", true);
    // A font is any the system has, a size a number: their readers judge.
    ListHelpsTyping({&ComboBox39, &ComboBox40});
    // The order here is bold, italic, underline; WireDigital maps 36 to i and 37 to u to match.
    SetUpStyleButton(SpeedButton35, "SpeedButton35", "B");
    SetUpStyleButton(SpeedButton36, "SpeedButton36", "I");
    SetUpStyleButton(SpeedButton37, "SpeedButton37", "U");

    // Each group box holds one pair of alternatives, and the three groups sit side by side in one
    // row.
    const std::tuple<QGroupBox*, QRadioButton*, QRadioButton*> pairs[] = {
        {&hourStyle, &RadioButton5, &RadioButton6},
        {&yearStyle, &RadioButton7, &RadioButton8},
        {&lines, &RadioButton9, &RadioButton10}};
    auto* styles = new QHBoxLayout;  // owned by the part's layout
    for (const auto& [group, first, second] : pairs) {
        auto* row = new QHBoxLayout(group);  // owned by the group
        row->addWidget(first);
        row->addWidget(second);
        styles->addWidget(group);
    }
    // The seven boxes go in rows of four. For example, n 0 to 3 fill row 0, and n 4 to 6 fill
    // columns 0 to 2 of row 1.
    auto* grid = new QGridLayout(&parts);  // owned by the group
    int n = 0;
    for (QCheckBox* box :
         {&CheckBox3, &CheckBox4, &CheckBox5, &CheckBox6, &CheckBox7, &CheckBox8, &CheckBox9}) {
        grid->addWidget(box, n / 4, n % 4);
        ++n;
    }
    auto* fontRow = new QHBoxLayout(&font);  // owned by the group
    fontRow->addWidget(&ComboBox39, 2);
    fontRow->addWidget(&ComboBox40, 1);
    fontRow->addWidget(&ComboBox41, 1);
    for (QToolButton* button : {&SpeedButton35, &SpeedButton36, &SpeedButton37})
        fontRow->addWidget(button);
    auto* layout = new QVBoxLayout(this);  // owned by the part
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(styles);
    layout->addWidget(&parts);
    layout->addWidget(&font);
    layout->addStretch();
    auto* host = new QVBoxLayout(&panel10);  // owned by Panel10
    host->setContentsMargins(0, 0, 0, 0);
    host->addWidget(this);
}

// analog and digital are created with new and parented to Panel9 and Panel10, so Qt owns them; the
// panel keeps only references.
DateTimePanel::DateTimePanel(core::ProjectDocument& document, QWidget& panel8, QWidget& panel9,
                             QWidget& panel10)
    : QWidget(&panel8),
      NodeBinding(document, kKindPanelFields),
      analog(*new AnalogClockPart(panel9)),     // owned by Panel9
      digital(*new DigitalClockPart(panel10)),  // owned by Panel10
      panel9_(panel9),
      panel10_(panel10) {
    setObjectName("DateTimePanel");
    SetUpKindBox(ComboBox31, "ComboBox31",
                 ColourTexts({"模拟时钟", "2009年01月01号", "2009/01/01", "2009-01-01"}),
                 "模拟时钟", true);
    Edit17.setObjectName("Edit17");
    KeepShapeable(Edit17);
    Button10.setObjectName("Button10");
    auto* head = new QFormLayout(this);  // owned by the panel
    head->setContentsMargins(0, 0, 0, 0);
    head->addRow(QString::fromUtf8("显示风格："), &ComboBox31);
    auto* text = new QHBoxLayout;  // owned by the form
    text->addWidget(&Edit17, 1);
    text->addWidget(&Button10);
    head->addRow(QString::fromUtf8("固定文字："), text);
    // Panel8's layout stacks the head above Panel9 and Panel10, and adding them reparents both
    // into Panel8.
    auto* layout = new QVBoxLayout(&panel8);  // owned by Panel8
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(this);
    layout->addWidget(&panel9);
    layout->addWidget(&panel10);
    layout->addStretch();
    // Starts with the analog part shown, matching the default style text.
    ShowPartOf(true);

    // Handlers are connected only after every control has its starting text, so the setup writes
    // nothing.
    OnTextChange(ComboBox31, [this](const QString&) { ComboBox31Change(); });
    connect(&Edit17, &QLineEdit::textEdited, this, [this] { Edit17Change(); });
    connect(&Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
    WireAnalog();
    WireDigital();
}

// The fonts go to the digital font box and the sizes 1 to 500 to its size box; the analog part has
// neither box.
void DateTimePanel::FillLists(const QStringList& fonts) {
    for (auto [box, items] :
         {std::pair{&digital.ComboBox39, fonts}, {&digital.ComboBox40, NumberTexts(1, 500)}}) {
        RefillItems(*box, items);
    }
}

// After each call exactly one of Panel9 and Panel10 is visible.
void DateTimePanel::ShowPartOf(bool analogStyle) {
    panel9_.setVisible(analogStyle);
    panel10_.setVisible(!analogStyle);
}

void DateTimePanel::WireAnalog() {
    // Mark colours, shapes and hand colours are stored as picked, with no check.
    const std::pair<QComboBox*, std::string Shiz::*> boxes[] = {
        {&analog.ComboBox33, &Shiz::shib_yans}, {&analog.ComboBox34, &Shiz::shib_xing},
        {&analog.ComboBox32, &Shiz::fenb_yans}, {&analog.ComboBox35, &Shiz::fenb_xing},
        {&analog.ComboBox36, &Shiz::shiz_yans}, {&analog.ComboBox37, &Shiz::fenz_yans},
        {&analog.ComboBox38, &Shiz::miaoz_yans}};
    for (const auto& [box, field] : boxes)
        OnTextChange(*box, [this, field = field](const QString& text) {
            record.Write(fields::kStyle, [&](Shiz& r) { r.*field = text.toStdString(); });
        });
    const std::pair<QLineEdit*, std::string Shiz::*> sizes[] = {{&analog.Edit11, &Shiz::shib_x},
                                                                {&analog.Edit16, &Shiz::shib_y},
                                                                {&analog.Edit18, &Shiz::fenb_x},
                                                                {&analog.Edit19, &Shiz::fenb_y}};
    // The four mark sizes go through FinishedEntry, which reads the edit's text when the callback
    // runs, and are checked as MarkSize. A refused size writes nothing, and KeptText supplies the
    // stored value.
    for (const auto& [edit, field] : sizes)
        FinishedEntry::Attach(*edit, [this, edit = edit, field = field] {
            const QString text = edit->text();
            if (!AcceptNumberText(*edit, text, render::NumberField::MarkSize,
                                  KeptText(record, field)))
                return;
            record.Write(fields::kStyle, [&](Shiz& r) { r.*field = text.toStdString(); });
        });
}

void DateTimePanel::WireDigital() {
    // Each radio writes its fixed text: xiaos gets "24" or "12", nianf gets "2" or "4", and fenh
    // gets 单行 or 多行.
    const std::tuple<QRadioButton*, std::string Shiz::*, const char*> radios[] = {
        {&digital.RadioButton5, &Shiz::xiaos, "24"},
        {&digital.RadioButton6, &Shiz::xiaos, "12"},
        {&digital.RadioButton7, &Shiz::nianf, "2"},
        {&digital.RadioButton8, &Shiz::nianf, "4"},
        {&digital.RadioButton9, &Shiz::fenh, "单行"},
        {&digital.RadioButton10, &Shiz::fenh, "多行"}};
    for (const auto& [radio, field, value] : radios)
        connect(radio, &QRadioButton::clicked, this, [this, field = field, value = value] {
            record.Write(fields::kStyle, [&](Shiz& r) { r.*field = value; });
        });
    const std::pair<QCheckBox*, std::string Shiz::*> checks[] = {
        {&digital.CheckBox3, &Shiz::gouc_n}, {&digital.CheckBox4, &Shiz::gouc_y},
        {&digital.CheckBox5, &Shiz::gouc_r}, {&digital.CheckBox6, &Shiz::gouc_xq},
        {&digital.CheckBox7, &Shiz::gouc_s}, {&digital.CheckBox8, &Shiz::gouc_f},
        {&digital.CheckBox9, &Shiz::gouc_m}};
    for (const auto& [check, field] : checks)
        connect(check, &QCheckBox::clicked, this, [this, field = field](bool ticked) {
            // The field takes YesNo's text for the tick state, while Refill treats only "y" as
            // ticked.
            record.Write(fields::kStyle, [&](Shiz& r) { r.*field = render::YesNo(ticked); });
        });
    // Of these three boxes, only the size box, ComboBox40, is checked as a number.
    const std::tuple<QComboBox*, std::string Shiz::*, bool> boxes[] = {
        {&digital.ComboBox39, &Shiz::zit, false},
        {&digital.ComboBox40, &Shiz::dax, true},
        {&digital.ComboBox41, &Shiz::yans, false}};
    for (const auto& [box, field, isSize] : boxes)
        OnTextChange(*box, [this, box = box, field = field, isSize = isSize](const QString& text) {
            if (isSize && !AcceptNumberText(*box, text, render::NumberField::FontSize,
                                            KeptText(record, field)))
                return;
            record.Write(fields::kStyle, [&](Shiz& r) { r.*field = text.toStdString(); });
        });
    const std::pair<QToolButton*, uint8_t Shiz::*> styles[] = {{&digital.SpeedButton35, &Shiz::b},
                                                               {&digital.SpeedButton36, &Shiz::i},
                                                               {&digital.SpeedButton37, &Shiz::u}};
    for (const auto& [button, flag] : styles)
        connect(button, &QToolButton::clicked, this, [this, flag = flag] {
            // The flag flips from its stored value, not from the button's look.
            record.Write(fields::kStyle, [&](Shiz& r) { r.*flag = render::Flipped(r.*flag); });
        });
}

void DateTimePanel::Fill(core::DocumentNode& window) {
    // Bind comes first so that Refill reads the new window's record.
    Bind(window);
    StartAfresh(Edit17);
    Refill(window);
}

void DateTimePanel::Refill(core::DocumentNode& /*window*/) {
    // With no record bound, the controls keep what they show.
    if (record.Get() == nullptr) return;
    const Shiz& r = *record.Get();
    ShowStoredText(ComboBox31, r.fengg);
    ShowStoredText(Edit17, ShownText(r.gud));
    const std::pair<QComboBox*, const std::string*> boxes[] = {
        {&analog.ComboBox33, &r.shib_yans},  {&analog.ComboBox34, &r.shib_xing},
        {&analog.ComboBox32, &r.fenb_yans},  {&analog.ComboBox35, &r.fenb_xing},
        {&analog.ComboBox36, &r.shiz_yans},  {&analog.ComboBox37, &r.fenz_yans},
        {&analog.ComboBox38, &r.miaoz_yans}, {&digital.ComboBox39, &r.zit},
        {&digital.ComboBox40, &r.dax},       {&digital.ComboBox41, &r.yans}};
    for (const auto& [box, text] : boxes) ShowStoredText(*box, *text);
    const std::pair<QLineEdit*, const std::string*> edits[] = {{&analog.Edit11, &r.shib_x},
                                                               {&analog.Edit16, &r.shib_y},
                                                               {&analog.Edit18, &r.fenb_x},
                                                               {&analog.Edit19, &r.fenb_y}};
    for (const auto& [edit, text] : edits) ShowStoredText(*edit, Qt8(*text));
    // The first button is chosen when the stored value matches the tested one; any other text,
    // empty included, picks the second. So an xiaos other than "24" shows 12-hour. The year pair
    // lists RadioButton8 first because "4" is the value tested.
    const std::tuple<QRadioButton*, QRadioButton*, bool> radios[] = {
        {&digital.RadioButton5, &digital.RadioButton6, r.xiaos == "24"},
        {&digital.RadioButton8, &digital.RadioButton7, r.nianf == "4"},
        {&digital.RadioButton10, &digital.RadioButton9, r.fenh == "多行"}};
    for (const auto& [first, second, firstChosen] : radios) {
        // Both buttons are blocked, because checking one can uncheck the other.
        const QSignalBlocker a(first);
        const QSignalBlocker b(second);
        (firstChosen ? first : second)->setChecked(true);
    }
    const std::pair<QCheckBox*, const std::string*> checks[] = {
        {&digital.CheckBox3, &r.gouc_n}, {&digital.CheckBox4, &r.gouc_y},
        {&digital.CheckBox5, &r.gouc_r}, {&digital.CheckBox6, &r.gouc_xq},
        {&digital.CheckBox7, &r.gouc_s}, {&digital.CheckBox8, &r.gouc_f},
        {&digital.CheckBox9, &r.gouc_m}};
    for (const auto& [check, text] : checks) {
        const QSignalBlocker blocker(check);
        // Only the exact text "y" ticks a box.
        check->setChecked(*text == "y");
    }
    // Visibility follows the stored style, just as ComboBox31Change does for a newly picked one.
    ShowPartOf(render::IsAnalogStyle(r.fengg));
}

void DateTimePanel::ComboBox31Change() {
    const std::string style = ComboBox31.currentText().toStdString();
    // The visible part switches only when the write succeeds. With no record bound, or when the
    // write is refused, the shown part stays.
    if (!record.Write(fields::kStyle, [&](Shiz& r) { r.fengg = style; })) return;
    ShowPartOf(render::IsAnalogStyle(style));
}

void DateTimePanel::Edit17Change() {
    const Shiz* stored = record.Get();
    // Nothing is written when no record is bound or when TakesText refuses the text, judged
    // against the stored gud as shown.
    if (stored == nullptr || !TakesText(Edit17, ShownText(stored->gud))) return;
    const std::string text = Edit17.text().toStdString();
    record.Write(fields::kContent, [&](Shiz& r) { r.gud = text; });
}

void DateTimePanel::Button10Click() {
    // With no node bound, no dialog opens.
    if (record.Node() == nullptr) return;
    // The dialog starts from the last choice made here, and cancelling it changes nothing.
    const std::optional<platform::FontChoice> chosen = platform::FontDialog(lastFont_);
    if (!chosen) return;
    lastFont_ = *chosen;
    record.Write(fields::kStyle, [&](Shiz& r) {
        r.gud_zit = chosen->face;
        r.gud_yans = render::FontColourName(chosen->colour);
        // The point size is stored as decimal text, so 12 points becomes "12".
        r.gud_dax = std::to_string(chosen->points);
        // The face text keeps its own style, apart from the digital text's.
        r.gud_b = chosen->bold ? 1 : 0;
        r.gud_i = chosen->italic ? 1 : 0;
        r.gud_u = chosen->underline ? 1 : 0;
    });
}

}  // namespace ui
