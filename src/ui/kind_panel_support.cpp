/*
 * Helpers shared by the kind panels: setting up combo boxes and style buttons, showing stored
 * record texts without firing handlers, and checking finished number texts. ShowStoredText skips a
 * box or line edit while its FinishedEntry reports pending input, so a record change made
 * elsewhere does not overwrite unfinished typing. AcceptNumberText passes a finished text to
 * render::CheckNumberText. The caller then stores it, or the control shows a refusal, or the kept
 * record text is shown again.
 */
#include "ui/kind_panel_support.h"

#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>

#include "platform/dialogs.h"
#include "platform/shapeable_text.h"
#include "ui/box_entry.h"
#include "ui/finished_entry.h"
#include "ui/refused_value.h"

namespace ui {

QString Qt8(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QString ShownText(const std::string& utf8) {
    return platform::ShapeableText(Qt8(utf8));
}

// Inclusive at both ends: (1, 3) gives "1", "2", "3". A first value above last gives an empty
// list.
QStringList NumberTexts(int first, int last) {
    QStringList texts;
    for (int n = first; n <= last; ++n) texts << QString::number(n);
    return texts;
}

QStringList ColourTexts(std::initializer_list<const char*> names) {
    QStringList texts;
    for (const char* name : names) texts << QString::fromUtf8(name);
    return texts;
}

// A pick-only box stays editable but has a read-only line edit, so it can display a stored text
// that is not among its items. NoInsert keeps typed text out of the item list.
void SetUpKindBox(QComboBox& box, const char* name, const QStringList& items, const char* start,
                  bool typed) {
    box.setObjectName(name);
    box.setEditable(true);
    box.setInsertPolicy(QComboBox::NoInsert);
    box.lineEdit()->setReadOnly(!typed);
    // What is typed is stored as typed, never completed to an item.
    box.setCompleter(nullptr);
    // An empty list leaves the box's existing items alone. Filling is signal-blocked, so clear and
    // addItems report no change.
    if (!items.isEmpty()) {
        const QSignalBlocker blocker(&box);
        box.clear();
        box.addItems(items);
    }
    // The start text is shown last and goes through ShowStoredText, like any stored text.
    ShowStoredText(box, start);
}

namespace {

// The user is typing a number into the control: what they typed stays until
// they finish it, whatever else of the record changed meanwhile.
bool BeingTyped(QWidget& control) {
    // Of gives null for a control with no FinishedEntry attached, and such a control is never
    // treated as being typed in.
    const FinishedEntry* entry = FinishedEntry::Of(&control);
    return entry != nullptr && entry->Pending();
}

}  // namespace

void ShowStoredText(QComboBox& box, const std::string& text) {
    if (BeingTyped(box)) return;
    ShowEntry(box, Qt8(text));
}

// An equal text returns early, so the caret, selection and undo history stay. The memo path does
// not consult BeingTyped.
void ShowStoredText(ShapedMemo& memo, const QString& text) {
    if (memo.toPlainText() == text) return;
    const QSignalBlocker blocker(&memo);
    memo.setPlainText(text);
}

void ShowStoredText(QLineEdit& edit, const QString& text) {
    if (edit.text() == text || BeingTyped(edit)) return;
    const QSignalBlocker blocker(&edit);
    edit.setText(text);
}

void StartAfresh(QPlainTextEdit& memo) {
    const QSignalBlocker blocker(&memo);
    memo.setPlainText({});
}

void StartAfresh(QLineEdit& edit) {
    const QSignalBlocker blocker(&edit);
    edit.setText({});
}

// The shown text is read before the items are cleared, so it can be shown again even when it is
// not among the new items.
void RefillItems(QComboBox& box, const QStringList& items) {
    const QString shown = box.currentText();
    {
        const QSignalBlocker blocker(&box);
        box.clear();
        box.addItems(items);
    }
    ShowStoredText(box, shown.toStdString());
}

// The box is captured by reference, so it must outlive the attachment. Its text is read when the
// entry finishes, not when the handler is attached.
void OnTextChange(QComboBox& box, const std::function<void(const QString&)>& change) {
    FinishedEntry::Attach(box, [&box, change] { change(box.currentText()); });
}

void SetUpStyleButton(QAbstractButton& button, const char* name, const char* glyph) {
    button.setObjectName(name);
    button.setText(glyph);
    button.setCheckable(false);
    button.setFixedWidth(24);
    QFont font = button.font();
    // Only the glyph's first character decides the font: 'B' gives bold, 'I' italic and 'U'
    // underline, and any other character leaves all three off.
    font.setBold(glyph[0] == 'B');
    font.setItalic(glyph[0] == 'I');
    font.setUnderline(glyph[0] == 'U');
    button.setFont(font);
}

// The colour comes from a default QPalette, not from the input's own palette. It is set as Base in
// all three groups, so a disabled input shows it too, and auto-fill makes the widget paint it.
void PaintInput(QWidget& input, render::InputColour colour) {
    QPalette palette = input.palette();
    const QColor shown =
        QPalette().color(colour == render::InputColour::Window ? QPalette::Base : QPalette::Button);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, shown);
    input.setPalette(palette);
    input.setAutoFillBackground(true);
}

namespace {

void ShowKept(QComboBox& box, const std::string& kept) {
    ShowStoredText(box, kept);
}

void ShowKept(QLineEdit& edit, const std::string& kept) {
    ShowStoredText(edit, Qt8(kept));
}

// CheckNumberText has three outcomes. Store returns true and the caller writes the value. Refuse
// shows the message through RefuseValue and returns false. Wait quietly shows the kept text again.
// Only Store returns true.
template <class Control>
bool AcceptOrRefuse(Control& control, const QString& text, render::NumberField field,
                    const std::string& kept) {
    const render::NumberCheck check = render::CheckNumberText(text.toStdString(), field);
    if (check.kind == render::NumberCheck::Kind::Refuse)
        RefuseValue(control, check.message, Qt8(kept));
    // Finished while still unfinished (emptied, a lone sign): nothing is
    // stored and the kept value shows again.
    if (check.kind == render::NumberCheck::Kind::Wait) ShowKept(control, kept);
    return check.kind == render::NumberCheck::Kind::Store;
}

}  // namespace

bool AcceptNumberText(QComboBox& box, const QString& text, render::NumberField field,
                      const std::string& kept) {
    return AcceptOrRefuse(box, text, field, kept);
}

bool AcceptNumberText(QLineEdit& edit, const QString& text, render::NumberField field,
                      const std::string& kept) {
    return AcceptOrRefuse(edit, text, field, kept);
}

}  // namespace ui
