/*
 * Builds the static text panel inside `Panel6` and ties each control to one field of the bound
 * `JZWenb`. The constructor sets up the memo and boxes, lays them out in rows and connects the
 * handlers last. `Fill` binds a window and resets the memo, then `Refill` copies the record into
 * the controls. Each handler writes its field back through `record.Write`: text edits go under
 * `fields::kContent`, while font, spacing, alignment, colour and the style buttons go under
 * `fields::kStyle`.
 */
#include "ui/static_text_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/box_kind.h"

namespace ui {

namespace {

using core::JZWenb;
namespace fields = core::fields;

QLabel* Caption(const char* text, QWidget* parent) {
    return new QLabel(QString::fromUtf8(text), parent);  // owned by the panel
}

}  // namespace

StaticTextPanel::StaticTextPanel(core::ProjectDocument& document, QWidget& panel6)
    : QWidget(&panel6), NodeBinding(document, kKindPanelFields) {
    setObjectName("StaticTextPanel");
    Memo2.setObjectName("Memo2");
    // Every line of the memo is a line of the text: no wrapping on screen.
    Memo2.setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo2.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SetUpKindBox(ComboBox26, "ComboBox26", {}, "宋体", true);
    SetUpKindBox(ComboBox27, "ComboBox27", {}, "12", true);
    SetUpKindBox(ComboBox28, "ComboBox28", ColourTexts({"黄", "红", "绿", "黑"}), "黄", true);
    SetUpStyleButton(SpeedButton31, "SpeedButton31", "B");
    SetUpStyleButton(SpeedButton32, "SpeedButton32", "I");
    SetUpStyleButton(SpeedButton33, "SpeedButton33", "U");
    SetUpKindBox(ComboBox22, "ComboBox22", {}, "10", true);
    SetUpKindBox(ComboBox23, "ComboBox23", {}, "5", true);
    SetUpKindBox(ComboBox24, "ComboBox24", ColourTexts({"左对齐", "右对齐", "居中", "平分"}),
                 "居中", true);
    // A font is any the system has, sizes and spacings are numbers: their
    // readers judge what is typed.
    ListHelpsTyping({&ComboBox26, &ComboBox27, &ComboBox22, &ComboBox23});
    SetUpKindBox(ComboBox25, "ComboBox25", ColourTexts({"黑", "红", "绿", "黄"}), "黑", true);

    auto* font = new QHBoxLayout;  // owned by the panel's layout
    font->addWidget(Caption("字体：", this));
    // Stretch factors 2:1:1 give the font name half the row's spare width, and the size and colour
    // boxes a quarter each.
    font->addWidget(&ComboBox26, 2);
    font->addWidget(&ComboBox27, 1);
    font->addWidget(&ComboBox28, 1);
    for (QToolButton* button : {&SpeedButton31, &SpeedButton32, &SpeedButton33})
        font->addWidget(button);
    auto* spacing = new QHBoxLayout;  // owned by the panel's layout
    spacing->addWidget(Caption("行距：", this));
    spacing->addWidget(&ComboBox22, 1);
    spacing->addWidget(Caption("字距：", this));
    spacing->addWidget(&ComboBox23, 1);
    auto* alignment = new QHBoxLayout;  // owned by the panel's layout
    alignment->addWidget(Caption("对齐：", this));
    alignment->addWidget(&ComboBox24, 1);
    alignment->addWidget(Caption("背景：", this));
    alignment->addWidget(&ComboBox25, 1);
    auto* layout = new QVBoxLayout(this);  // owned by the panel
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the memo all the vertical space the three rows of boxes leave.
    layout->addWidget(&Memo2, 1);
    layout->addLayout(font);
    layout->addLayout(spacing);
    layout->addLayout(alignment);
    // The panel fills `Panel6` edge to edge; `Panel6` holds no other widget through this layout.
    auto* host = new QVBoxLayout(&panel6);  // owned by Panel6
    host->setContentsMargins(0, 0, 0, 0);
    host->addWidget(this);
    // Connected only after every box has its items and default text, so the setup above writes
    // nothing to a record.
    Wire();
}

void StaticTextPanel::FillLists(const QStringList& fonts) {
    // Sizes start at 1 but spacings at 0: a zero line or character spacing is offered, a zero font
    // size is not.
    const std::pair<QComboBox*, QStringList> lists[] = {{&ComboBox26, fonts},
                                                        {&ComboBox27, NumberTexts(1, 500)},
                                                        {&ComboBox22, NumberTexts(0, 500)},
                                                        {&ComboBox23, NumberTexts(0, 500)}};
    for (const auto& [box, items] : lists) {
        RefillItems(*box, items);
    }
}

void StaticTextPanel::Wire() {
    connect(&Memo2, &QPlainTextEdit::textChanged, this, [this] { Memo2Change(); });
    // A box with a `NumberField` passes its text through `AcceptNumberText` first, which is given
    // the record's kept text for that field. A rejected text returns before any write, so the
    // record keeps its last value.
    const auto store = [this](QComboBox& box, std::string JZWenb::*field,
                              std::optional<render::NumberField> number = {}) {
        OnTextChange(box, [this, shown = &box, field, number](const QString& text) {
            if (number && !AcceptNumberText(*shown, text, *number, KeptText(record, field))) return;
            record.Write(fields::kStyle, [&](JZWenb& r) { r.*field = text.toStdString(); });
        });
    };
    store(ComboBox26, &JZWenb::zit);
    store(ComboBox27, &JZWenb::dax, render::NumberField::FontSize);
    store(ComboBox28, &JZWenb::yans);
    store(ComboBox22, &JZWenb::hangj, render::NumberField::Spacing);
    store(ComboBox23, &JZWenb::zij, render::NumberField::Spacing);
    store(ComboBox24, &JZWenb::duiq);
    store(ComboBox25, &JZWenb::bj);
    const std::pair<QToolButton*, uint8_t JZWenb::*> styles[] = {
        {&SpeedButton31, &JZWenb::b}, {&SpeedButton32, &JZWenb::i}, {&SpeedButton33, &JZWenb::u}};
    // Each button flips only its own flag (`b`, `i` or `u`) with `render::Flipped`, reading the
    // record's current value inside the write rather than the button's state.
    for (const auto& [button, flag] : styles)
        connect(button, &QToolButton::clicked, this, [this, flag = flag] {
            record.Write(fields::kStyle, [&](JZWenb& r) { r.*flag = render::Flipped(r.*flag); });
        });
}

void StaticTextPanel::Fill(core::DocumentNode& window) {
    Bind(window);
    StartAfresh(Memo2);
    Refill(window);
}

void StaticTextPanel::Refill(core::DocumentNode& /*window*/) {
    // With no record bound, the controls keep whatever they showed before.
    if (record.Get() == nullptr) return;
    const JZWenb& r = *record.Get();
    // The stored stream is turned back into memo text by `MemoTextOf`, then into its shown form,
    // before it replaces the memo's contents.
    ShowStoredText(Memo2, ShownText(render::MemoTextOf(r.stream)));
    const std::pair<QComboBox*, const std::string*> boxes[] = {
        {&ComboBox26, &r.zit},   {&ComboBox27, &r.dax}, {&ComboBox28, &r.yans},
        {&ComboBox22, &r.hangj}, {&ComboBox23, &r.zij}, {&ComboBox24, &r.duiq},
        {&ComboBox25, &r.bj}};
    for (const auto& [box, text] : boxes) ShowStoredText(*box, *text);
}

void StaticTextPanel::Memo2Change() {
    // A cleared memo stores an empty text; the picture keeps its last text.
    const std::string stream = render::TextStreamOf(Memo2.toPlainText().toStdString());
    record.Write(fields::kContent, [&](JZWenb& r) { r.stream = stream; });
}

}  // namespace ui
