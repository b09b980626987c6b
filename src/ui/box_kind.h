#pragma once
// What kind of value an editable box gives, decided in one place for every
// box of every page and dialog. A box whose list is its field's values
// commits only an entry of that list: a text that is none is refused by name
// and the box shows the kept value again (FinishedEntry runs the rule before
// any handler). A box whose list only helps typing (font names, sizes, the
// numbers of a date) says so where it is built, and its field's reader
// judges what is typed; a box that takes only numbers has its validator.

#include <QComboBox>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

class NodeBinding;

// The boxes' lists are a help to typing, not the values of their fields.
void ListHelpsTyping(std::initializer_list<QComboBox*> boxes);

// Whether the box's list is its field's values: an editable box the user may
// type in, with no number validator, not marked as a typing help.
bool ListIsFieldValues(const QComboBox& box);

// The name of the field a box gives: its accessible name where set, else the
// label its form gives it (without the colon); empty when neither says.
std::string FieldName(const QWidget& box);

// How the owner of the boxes under `root` names a field in a message
// (窗口“名”的边框颜色：…): the window or the screen the page shows.
using FieldNamer = std::function<std::string(std::string_view field, const std::string& message)>;
void NameFieldsUnder(QWidget& root, FieldNamer namer);

// The boxes under `root` give fields of the node `binding` is bound to: a
// window's or a screen's fields are named with its name.
void NameFieldsOfBoundNode(QWidget& root, const NodeBinding& binding);

// `message` about the box's field, named by the nearest owner above it;
// with none, prefixed with the field's name only.
std::string NamedRefusal(const QWidget& box, const std::string& message);

// What the box may do with its text when the user finished it.
struct BoxVerdict {
    enum class Kind {
        Commit,  // the text is a value of the box's kind
        Keep,    // an emptied box, a lone sign: no value; the kept one shows again
        Refuse,  // no value of its kind: `message` says why, naming the field
    } kind = Kind::Commit;
    std::string message;
};

// The rule for every box: a box whose list is its field's values takes an
// entry of its list; any other emptied box gives no value. A number box's
// validator and handler keep its range and say why.
BoxVerdict JudgeBox(const QComboBox& box);

}  // namespace ui
