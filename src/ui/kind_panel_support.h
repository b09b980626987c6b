#pragma once
// What the kind panels of single-line text, static text, date/time and
// countdown share: the record of the window a panel is bound to, written
// through the document, and the set-up of their boxes and buttons.

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>

#include "core/project_document.h"
#include "render/text_panel_rules.h"

namespace ui {

// The window a panel shows and writes: bound when the panel is filled, it
// stays bound until the panel is filled for another window. A released
// window is written no more.
template <class Record>
class BoundRecord {
  public:
    explicit BoundRecord(core::ProjectDocument& document) : document_(document) {}

    void Bind(const core::DocumentNode& window) { id_ = window.Id(); }
    core::DocumentNode* Node() const {
        core::DocumentNode* node = document_.Find(id_);
        if (node == nullptr || node->Window() == nullptr) return nullptr;
        return node->Window()->Content<Record>() != nullptr ? node : nullptr;
    }
    const Record* Get() const {
        const core::DocumentNode* node = Node();
        return node != nullptr ? node->Window()->Content<Record>() : nullptr;
    }
    // Applies `change` to the bound record; false when none is bound.
    bool Write(core::FieldMask fields, const std::function<void(Record&)>& change) {
        core::DocumentNode* node = Node();
        if (node == nullptr) return false;
        document_.Edit(*node, fields,
                       [&](core::DocumentNode& n) { change(*n.Window()->Content<Record>()); });
        return true;
    }
    // Draws the bound window again through the renderer the main window
    // installs.
    void Redraw() const {
        if (core::DocumentNode* node = Node(); node != nullptr && redraw) redraw(*node);
    }

    std::function<void(core::DocumentNode&)> redraw;

  private:
    core::ProjectDocument& document_;
    core::NodeId id_ = core::kNoNode;
};

// The bound record's text in `field`; empty with none bound.
template <class Record>
std::string KeptText(const BoundRecord<Record>& record, std::string Record::*field) {
    const Record* r = record.Get();
    return r != nullptr ? r->*field : std::string();
}

QString Qt8(const std::string& utf8);
QStringList NumberTexts(int first, int last);
// The colour lists of the panels.
QStringList ColourTexts(std::initializer_list<const char*> names);

// A box with its items and start text. A pick-only box drops typed keys: it
// changes only by choosing an item, yet shows a stored text outside its list.
void SetUpKindBox(QComboBox& box, const char* name, const QStringList& items, const char* start,
                  bool typed);
// Replaces the box's items, keeping the text it shows; signals blocked.
void RefillItems(QComboBox& box, const QStringList& items);
// Shows a stored text, signals blocked.
void ShowStoredText(QComboBox& box, const std::string& text);
// Runs `change` with the box's text once for each change of it, typed, chosen
// from the list or put there by a script; a text shown by ShowStoredText is no
// change.
void OnTextChange(QComboBox& box, const std::function<void(const QString&)>& change);
// A plain push button with a style glyph (B, I or U) that never stays pressed.
void SetUpStyleButton(QAbstractButton& button, const char* name, const char* glyph);
// Window colour when it takes input, button-face colour when it does not.
void PaintInput(QWidget& input, render::InputColour colour);

// A number text checked as typed; true when it may be stored. A refused one
// shows its message and the control shows `kept`, the record's text, again.
bool AcceptNumberText(QComboBox& box, const QString& text, render::NumberField field,
                      const std::string& kept);
bool AcceptNumberText(QLineEdit& edit, const QString& text, render::NumberField field,
                      const std::string& kept);

}  // namespace ui
