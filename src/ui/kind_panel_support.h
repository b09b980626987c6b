#pragma once
// What the kind panels of single-line text, static text, date/time and
// countdown share: the record of the window a panel is bound to, written
// through the document, and the set-up of their boxes and buttons.

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>

#include "core/project_document.h"
#include "render/text_panel_rules.h"
#include "ui/node_binding.h"
#include "ui/shaped_memo.h"

namespace ui {

// The typed record of the window a kind panel is bound to (the panel is the
// binding: it shows the window again when it changes elsewhere). Bound when
// the panel is filled, it stays bound until the panel is filled for another
// window. A released window is written no more.
template <class Record>
class BoundRecord {
  public:
    explicit BoundRecord(NodeBinding& binding) : binding_(binding) {}

    core::DocumentNode* Node() const {
        core::DocumentNode* node = binding_.Node();
        if (node == nullptr || node->Window() == nullptr) return nullptr;
        return node->Window()->Content<Record>() != nullptr ? node : nullptr;
    }
    const Record* Get() const {
        const core::DocumentNode* node = Node();
        return node != nullptr ? node->Window()->Content<Record>() : nullptr;
    }
    // Applies `change` to the bound record through the document; false when
    // none is bound. The window's picture follows by itself.
    bool Write(core::FieldMask fields, const std::function<void(Record&)>& change) {
        if (Node() == nullptr) return false;
        return binding_.Write(
            fields, [&](core::DocumentNode& n) { change(*n.Window()->Content<Record>()); });
    }

  private:
    NodeBinding& binding_;
};

// What a kind panel shows of its window's record: the content, the style, the
// effect and the timing fields.
inline constexpr core::FieldMask kKindPanelFields = core::fields::kContent | core::fields::kStyle |
                                                    core::fields::kEffect | core::fields::kTiming |
                                                    core::fields::kItemFile;

// The bound record's text in `field`; empty with none bound.
template <class Record>
std::string KeptText(const BoundRecord<Record>& record, std::string Record::*field) {
    const Record* r = record.Get();
    return r != nullptr ? r->*field : std::string();
}

QString Qt8(const std::string& utf8);
// A record's text as an editor shows it: without the characters the text
// layout cannot shape.
QString ShownText(const std::string& utf8);
QStringList NumberTexts(int first, int last);
// The colour lists of the panels.
QStringList ColourTexts(std::initializer_list<const char*> names);

// A box with its items and start text. A pick-only box drops typed keys: it
// changes only by choosing an item, yet shows a stored text outside its list.
void SetUpKindBox(QComboBox& box, const char* name, const QStringList& items, const char* start,
                  bool typed);
// Replaces the box's items, keeping the text it shows; signals blocked.
void RefillItems(QComboBox& box, const QStringList& items);
// Shows a stored text, signals blocked. A box that shows the text already is
// left alone, so a box being typed in keeps its caret and selection; so is a
// number box the user is typing in and has not finished.
void ShowStoredText(QComboBox& box, const std::string& text);
// The same for a record's text shown in a text box: one that shows it
// already keeps its caret, selection, scroll position and an input method's
// pending text.
void ShowStoredText(ShapedMemo& memo, const QString& text);
void ShowStoredText(QLineEdit& edit, const QString& text);
// Empties a text box and its undo history, signals blocked: a panel filled
// for a window shows that window's text afresh, whatever the box held.
void StartAfresh(QPlainTextEdit& memo);
void StartAfresh(QLineEdit& edit);
// Runs `change` with the box's text when the user finished changing it
// (FinishedEntry): typed and then Enter or left, or chosen from the list; a
// text shown by ShowStoredText is no change.
void OnTextChange(QComboBox& box, const std::function<void(const QString&)>& change);
// A plain push button with a style glyph (B, I or U) that never stays pressed.
void SetUpStyleButton(QAbstractButton& button, const char* name, const char* glyph);
// Window colour when it takes input, button-face colour when it does not.
void PaintInput(QWidget& input, render::InputColour colour);

// A finished number text checked; true when it may be stored. A refused one
// shows its message, and it or an unfinished one (emptied) leaves the control
// showing `kept`, the record's text, again.
bool AcceptNumberText(QComboBox& box, const QString& text, render::NumberField field,
                      const std::string& kept);
bool AcceptNumberText(QLineEdit& edit, const QString& text, render::NumberField field,
                      const std::string& kept);

}  // namespace ui
