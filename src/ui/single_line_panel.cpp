/*
 * SingleLinePanel edits a single-line text window, hosted in `panel5` and bound through
 * NodeBinding to one window's DHWenb record. The constructor builds the controls and layouts, then
 * Wire connects each control to a handler that writes one record field through `record.Write`
 * under a content, style or effect mask. Fill binds a window, and Refill shows its record. The
 * radio buttons and the effect list are filled under QSignalBlocker, so filling them does not
 * write back. The radio buttons choose between the memo and a file as text source, and Button7
 * imports a file whose text the memo then stores through Memo1Change.
 */
#include "ui/single_line_panel.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <functional>

#include "core/conversion_messages.h"
#include "core/document_limits.h"
#include "core/file_io.h"
#include "platform/dialogs.h"
#include "platform/files/file_messages.h"
#include "render/effect_lists.h"
#include "render/single_line_renderer.h"
#include "ui/box_kind.h"
#include "ui/limit_refusals.h"
#include "ui/number_box.h"

namespace ui {

namespace {

// A caption and a pattern separated by '|', as platform::OpenFileDialog takes them.
constexpr const char* kTextFilter = "文本文件|*.txt";
using core::DHWenb;
namespace fields = core::fields;

// 0, then 10 to 100 by 10, 200 to 1000 by 100 and 2000 to 9000 by 1000: 28 entries.
QStringList StayTexts() {
    QStringList texts{"0"};
    for (int n = 10; n <= 100; n += 10) texts << QString::number(n);
    for (int n = 200; n <= 1000; n += 100) texts << QString::number(n);
    for (int n = 2000; n <= 9000; n += 1000) texts << QString::number(n);
    return texts;
}

// 0, then each magnitude from 1 to 9 with its negative first: "-1", "1", …, "-9", "9", 19 entries.
QStringList OffsetTexts() {
    QStringList texts{"0"};
    for (int n = 1; n <= 9; ++n) texts << QString::number(-n) << QString::number(n);
    return texts;
}

QStringList SpeedTexts() {
    return ColourTexts(
        {"一级", "二级", "三级", "四级", "五级", "六级", "七级", "八级", "九级", "十级"});
}

// Parented to the panel so the panel deletes it.
QLabel* Caption(const char* text, QWidget* parent) {
    return new QLabel(QString::fromUtf8(text), parent);  // owned by the panel
}

}  // namespace

SingleLinePanel::SingleLinePanel(core::ProjectDocument& document, QComboBox& effects,
                                 QWidget& panel5)
    : QWidget(&panel5), NodeBinding(document, kKindPanelFields), ComboBox18(effects) {
    setObjectName("SingleLinePanel");
    RadioButton3.setObjectName("RadioButton3");
    RadioButton4.setObjectName("RadioButton4");
    Edit10.setObjectName("Edit10");
    Button7.setObjectName("Button7");
    Memo1.setObjectName("Memo1");
    Memo1.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Edit10.setReadOnly(true);
    // The memo is the starting source, matching the ShowTextSource(0) below.
    RadioButton4.setChecked(true);
    SetUpKindBox(ComboBox84, "ComboBox84", OffsetTexts(), "0", true);
    SetUpKindBox(ComboBox15, "ComboBox15", {}, "宋体", false);
    SetUpKindBox(ComboBox16, "ComboBox16", {}, "12", false);
    SetUpKindBox(ComboBox17, "ComboBox17", ColourTexts({"黄", "绿", "红", "黑"}), "黄", false);
    SetUpStyleButton(SpeedButton28, "SpeedButton28", "B");
    SetUpStyleButton(SpeedButton29, "SpeedButton29", "I");
    SetUpStyleButton(SpeedButton30, "SpeedButton30", "U");
    SetUpKindBox(ComboBox18, "ComboBox18", {}, "随机", false);
    SetUpKindBox(ComboBox19, "ComboBox19", SpeedTexts(), "三级", false);
    SetUpKindBox(ComboBox20, "ComboBox20", StayTexts(), "10", true);
    // Limits what may be typed into the stay box by core::kStayNumber.
    TakeOnlyNumbers(ComboBox20, core::kStayNumber);
    SetUpKindBox(ComboBox21, "ComboBox21", ColourTexts({"黑", "红", "绿", "黄"}), "黑", false);
    // A font is any the system has, a size and an offset are numbers: their
    // readers judge what is typed.
    ListHelpsTyping({&ComboBox15, &ComboBox16, &ComboBox84});
    // Source 0 enables the memo and disables the file path and its button.
    ShowTextSource(0);

    auto* grid = new QGridLayout;  // owned by the panel's layout
    grid->addWidget(&RadioButton3, 0, 0);
    // The file path spans three columns, between its radio button and Button7.
    grid->addWidget(&Edit10, 0, 1, 1, 3);
    grid->addWidget(&Button7, 0, 4);
    grid->addWidget(&RadioButton4, 1, 0);
    grid->addWidget(Caption("上下偏移：", this), 1, 1);
    grid->addWidget(&ComboBox84, 1, 2);
    auto* font = new QHBoxLayout;  // owned by the panel's layout
    font->addWidget(Caption("字体：", this));
    font->addWidget(&ComboBox15, 2);
    font->addWidget(&ComboBox16, 1);
    font->addWidget(&ComboBox17, 1);
    for (QToolButton* button : {&SpeedButton28, &SpeedButton29, &SpeedButton30})
        font->addWidget(button);
    auto* effect = new QHBoxLayout;  // owned by the panel's layout
    effect->addWidget(Caption("特技：", this));
    // The borrowed box must belong to this panel before the panel's layout can place it.
    ComboBox18.setParent(this);
    effect->addWidget(&ComboBox18, 2);
    effect->addWidget(Caption("速度：", this));
    effect->addWidget(&ComboBox19, 1);
    auto* stay = new QHBoxLayout;  // owned by the panel's layout
    stay->addWidget(Caption("停留：", this));
    stay->addWidget(&ComboBox20, 1);
    stay->addWidget(Caption("背景：", this));
    stay->addWidget(&ComboBox21, 1);
    auto* layout = new QVBoxLayout(this);  // owned by the panel
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(grid);
    layout->addWidget(&Memo1, 1);
    layout->addLayout(font);
    layout->addLayout(effect);
    layout->addLayout(stay);
    // The panel fills Panel5 with no margins.
    auto* host = new QVBoxLayout(&panel5);  // owned by Panel5
    host->setContentsMargins(0, 0, 0, 0);
    host->addWidget(this);
    // Wired last, once every control exists, so no handler runs against a half-built panel.
    Wire();
}

void SingleLinePanel::FillLists(const QStringList& fonts) {
    // Fonts come from the caller; sizes are the numbers 1 to 500.
    for (auto [box, items] : {std::pair{&ComboBox15, fonts}, {&ComboBox16, NumberTexts(1, 500)}}) {
        RefillItems(*box, items);
    }
}

void SingleLinePanel::Wire() {
    connect(&RadioButton3, &QRadioButton::clicked, this, [this] { RadioButton3Click(); });
    connect(&RadioButton4, &QRadioButton::clicked, this, [this] { RadioButton4Click(); });
    connect(&Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    connect(&Memo1, &QPlainTextEdit::textChanged, this, [this] { Memo1Change(); });
    // The shared handler for boxes stored as plain text. When `number` is given, the text is
    // judged as that kind of number first.
    const auto store = [this](QComboBox& box, std::string DHWenb::*field, core::FieldMask mask,
                              std::optional<render::NumberField> number = {}) {
        OnTextChange(box, [this, shown = &box, field, mask, number](const QString& text) {
            // A refused number leaves the record as it is.
            if (number && !AcceptNumberText(*shown, text, *number, KeptText(record, field))) return;
            // ShowsWholeValue is false for a box left emptied.
            if (!ShowsWholeValue(*shown)) {
                // Left emptied: nothing to store, the kept value shows again.
                ShowStoredText(*shown, KeptText(record, field));
                return;
            }
            record.Write(mask, [&](DHWenb& r) { r.*field = text.toStdString(); });
        });
    };
    store(ComboBox15, &DHWenb::zit, fields::kStyle);
    store(ComboBox16, &DHWenb::dax, fields::kStyle, render::NumberField::FontSize);
    store(ComboBox17, &DHWenb::yans, fields::kStyle);
    // The stay box has a handler of its own, because its refusal message names the window and the
    // field.
    OnTextChange(ComboBox20, [this](const QString& text) {
        const core::DocumentNode* node = record.Node();
        // With nothing bound there is no window to name and no record to write.
        if (node == nullptr) return;
        const auto named = [node](const std::string& message) {
            return core::WindowFieldMessage(node->Window()->Name, core::kStayNumber.name, message);
        };
        const std::string kept = KeptText(record, &DHWenb::tl);
        // False both when the number is refused and when the box was left empty; either way the
        // kept text shows again.
        if (!TypedBoxNumber(ComboBox20, core::kStayNumber, named, Qt8(kept))) {
            ShowStoredText(ComboBox20, kept);  // refused, or left emptied
            return;
        }
        // The stay time is stored under the effect mask, not the style one.
        record.Write(fields::kEffect, [&](DHWenb& r) { r.tl = text.toStdString(); });
    });
    store(ComboBox21, &DHWenb::bj, fields::kStyle);
    OnTextChange(ComboBox18, [this](const QString&) { ComboBox18Change(); });
    OnTextChange(ComboBox19, [this](const QString&) { ComboBox19Change(); });
    OnTextChange(ComboBox84, [this](const QString&) { ComboBox84Change(); });
    const std::pair<QToolButton*, uint8_t DHWenb::*> styles[] = {
        {&SpeedButton28, &DHWenb::b}, {&SpeedButton29, &DHWenb::i}, {&SpeedButton30, &DHWenb::u}};
    for (const auto& [button, flag] : styles)
        connect(button, &QToolButton::clicked, this, [this, flag = flag] {
            record.Write(fields::kStyle, [&](DHWenb& r) { r.*flag = render::Flipped(r.*flag); });
        });
}

// render::TextSourceFor decides, from the source number, which controls are enabled and how they
// are coloured.
void SingleLinePanel::ShowTextSource(uint8_t wbFile) {
    const render::TextSourceControls controls = render::TextSourceFor(wbFile);
    Edit10.setEnabled(controls.fileEnabled);
    Button7.setEnabled(controls.fileEnabled);
    PaintInput(Edit10, controls.fileColour);
    Memo1.setEnabled(controls.memoEnabled);
    PaintInput(Memo1, controls.memoColour);
}

// Bind comes first, so `record` refers to the new window before StartAfresh and Refill touch the
// memo.
void SingleLinePanel::Fill(core::DocumentNode& window) {
    Bind(window);
    StartAfresh(Memo1);
    Refill(window);
}

void SingleLinePanel::Refill(core::DocumentNode& window) {
    // No record bound: the controls keep what they show.
    if (record.Get() == nullptr) return;
    const DHWenb& r = *record.Get();
    {
        const QSignalBlocker file(&RadioButton3);
        const QSignalBlocker text(&RadioButton4);
        (r.wbFile == 0 ? RadioButton4 : RadioButton3).setChecked(true);
        // The memo shows this window's own text, also an imported one: the
        // text of the window shown before never reaches this record. A text
        // past what the window draws (a project's) is shown as far as the
        // window would draw it, and cannot be typed into: the memo would lay
        // out the whole for minutes, and what it shows is not the record's.
        const bool tooLong = render::SingleLineTooLong(r.stream).has_value();
        // A too-long stream shows only the start render::SingleLineStart gives, and the memo is
        // made read-only.
        const std::string shown(tooLong ? render::SingleLineStart(r.stream) : r.stream);
        ShowStoredText(Memo1, ShownText(render::MemoTextOf(shown)));
        Memo1.setReadOnly(tooLong);
        ShowStoredText(Edit10, Qt8(r.FileName));
    }
    // Any non-zero wbFile is shown as source 1.
    ShowTextSource(r.wbFile == 0 ? 0 : 1);
    // The effect list depends on the screen's MS and Type, so it is rebuilt for each window.
    const core::Scrn& screen = *window.ScreenNode().Screen();
    {
        // Blocked so that clearing and refilling does not reach ComboBox18Change and overwrite
        // `tj`.
        const QSignalBlocker blocker(&ComboBox18);
        ComboBox18.clear();
        for (std::string_view effect : render::ChooseEffectList(screen.MS, screen.Type))
            ComboBox18.addItem(Qt8(std::string(effect)));
    }
    // Each box is paired with the record field it shows.
    const std::pair<QComboBox*, const std::string*> boxes[] = {
        {&ComboBox15, &r.zit}, {&ComboBox16, &r.dax},   {&ComboBox17, &r.yans},
        {&ComboBox18, &r.tj},  {&ComboBox19, &r.sd},    {&ComboBox20, &r.tl},
        {&ComboBox21, &r.bj},  {&ComboBox84, &r.offset}};
    for (const auto& [box, text] : boxes) ShowStoredText(*box, *text);
}

void SingleLinePanel::RadioButton3Click() {
    // Only the source flag changes; the stored path and stream stay.
    record.Write(fields::kContent, [](DHWenb& r) { r.wbFile = 1; });
    ShowTextSource(1);
}

void SingleLinePanel::RadioButton4Click() {
    record.Write(fields::kContent, [](DHWenb& r) { r.wbFile = 0; });
    ShowTextSource(0);
}

// Reads the picked file and refuses it when the window could not draw it. Otherwise it stores the
// path and puts the text in the memo, whose change handler then stores the stream.
void SingleLinePanel::Button7Click() {
    if (record.Node() == nullptr) return;
    const std::optional<std::string> path = platform::OpenFileDialog(kTextFilter);
    // A cancelled dialog or an empty path changes nothing.
    if (!path || path->empty()) return;
    // Reads no more than core::kMaxTextFileBytes.
    auto read = core::ReadWholeFile(*path, core::kMaxTextFileBytes);
    if (!read.ok()) {
        // The path, the memo and the picture stay as they were.
        platform::ShowMessage(read.failure().message);
        return;
    }
    const std::string imported = render::ImportedText(read.value());
    if (const auto tooLong = render::SingleLineTooLong(imported)) {
        // Refused before the memo takes it: the window could not draw it.
        platform::ShowRefusal(
            platform::FileErrorMessage(platform::FileAction::Open, *path, *tooLong));
        return;
    }
    // The path is stored before the memo changes; the memo's textChanged then runs Memo1Change,
    // which stores the stream.
    record.Write(fields::kContent, [&](DHWenb& r) { r.FileName = *path; });
    Edit10.setText(Qt8(*path));
    const QString text = ShownText(render::MemoTextOf(imported));
    // Refill may have left the memo read-only for a too-long text.
    Memo1.setReadOnly(false);  // the text it takes is one the window draws
    // An unchanged text is no change: nothing is stored or drawn.
    if (text != Memo1.toPlainText()) Memo1.setPlainText(text);
}

void SingleLinePanel::Memo1Change() {
    // Each change converts the memo's whole text back into the stream.
    const std::string stream = render::TextStreamOf(Memo1.toPlainText().toStdString());
    record.Write(fields::kContent, [&](DHWenb& r) { r.stream = stream; });
}

void SingleLinePanel::ComboBox18Change() {
    const std::string effect = ComboBox18.currentText().toStdString();
    // A write that returns false stops here, so no forced speed is applied either.
    if (!record.Write(fields::kEffect, [&](DHWenb& r) { r.tj = effect; })) return;
    // When the effect forces a speed, the speed box shows it and ComboBox19Change stores it
    // directly.
    if (const auto speed = render::SpeedForcedBy(effect)) {
        ShowStoredText(ComboBox19, *speed);
        ComboBox19Change();
    }
}

void SingleLinePanel::ComboBox19Change() {
    const std::string speed = ComboBox19.currentText().toStdString();
    // The speed is stored as the box's text, under the effect mask.
    record.Write(fields::kEffect, [&](DHWenb& r) { r.sd = speed; });
}

void SingleLinePanel::ComboBox84Change() {
    const QString text = ComboBox84.currentText();
    // Judged as an offset against the stored value; a refused text is not written.
    if (!AcceptNumberText(ComboBox84, text, render::NumberField::Offset,
                          KeptText(record, &DHWenb::offset)))
        return;
    record.Write(fields::kStyle, [&](DHWenb& r) { r.offset = text.toStdString(); });
}

}  // namespace ui
