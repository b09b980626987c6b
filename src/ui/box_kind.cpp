#include "ui/box_kind.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <utility>

#include "core/conversion_messages.h"
#include "ui/node_binding.h"

namespace ui {

namespace {

constexpr const char* kTypingHelp = "listHelpsTyping";
constexpr const char* kNamerName = "fieldNamer";

// Held by the root of a page: it names the fields of the boxes below.
class FieldNamerHolder : public QObject {
  public:
    FieldNamerHolder(QObject& root, FieldNamer namer) : QObject(&root), namer(std::move(namer)) {
        setObjectName(kNamerName);
    }
    FieldNamer namer;
};

// The label a form layout above the box gives it.
QString FormLabel(const QWidget& box) {
    for (const QWidget* parent = box.parentWidget(); parent != nullptr;
         parent = parent->parentWidget()) {
        for (auto* form : parent->findChildren<QFormLayout*>()) {
            if (QWidget* label = form->labelForField(const_cast<QWidget*>(&box)))
                if (auto* text = qobject_cast<QLabel*>(label)) return text->text();
        }
        if (parent->isWindow()) break;
    }
    return {};
}

// A box that takes only numbers, or whose list is numbers to pick from.
bool IsNumberBox(const QComboBox& box) {
    if (box.validator() != nullptr) return true;
    for (int i = 0; i < box.count(); ++i) {
        bool number = false;
        box.itemText(i).toLongLong(&number);
        if (!number) return false;
    }
    return box.count() > 0;
}

}  // namespace

void ListHelpsTyping(std::initializer_list<QComboBox*> boxes) {
    for (QComboBox* box : boxes) box->setProperty(kTypingHelp, true);
}

bool ListIsFieldValues(const QComboBox& box) {
    const QLineEdit* line = box.lineEdit();
    return line != nullptr && !line->isReadOnly() && box.validator() == nullptr &&
           !box.property(kTypingHelp).toBool();
}

std::string FieldName(const QWidget& box) {
    QString name = box.accessibleName();
    if (name.isEmpty()) name = FormLabel(box);
    name = name.trimmed();
    while (name.endsWith(QChar(u'：')) || name.endsWith(QChar(u':'))) name.chop(1);
    return name.trimmed().toStdString();
}

void NameFieldsUnder(QWidget& root, FieldNamer namer) {
    new FieldNamerHolder(root, std::move(namer));  // owned by the root
}

void NameFieldsOfBoundNode(QWidget& root, const NodeBinding& binding) {
    NameFieldsUnder(root, [&binding](std::string_view field, const std::string& message) {
        const core::DocumentNode* node = binding.Node();
        if (node != nullptr && node->Window() != nullptr)
            return core::WindowFieldMessage(node->Window()->Name, field, message);
        if (node != nullptr && node->Screen() != nullptr)
            return core::ScreenFieldMessage(node->Screen()->Name, field, message);
        return core::ForField(field, message);
    });
}

std::string NamedRefusal(const QWidget& box, const std::string& message) {
    const std::string field = FieldName(box);
    for (const QWidget* owner = &box; owner != nullptr; owner = owner->parentWidget()) {
        auto* holder = owner->findChild<FieldNamerHolder*>(kNamerName, Qt::FindDirectChildrenOnly);
        if (holder != nullptr && holder->namer) return holder->namer(field, message);
    }
    return core::ForField(field, message);
}

BoxVerdict JudgeBox(const QComboBox& box) {
    using Kind = BoxVerdict::Kind;
    const QString text = box.currentText();
    // A number box's own handler says why a text is no number of its range,
    // naming its field, an emptied one included.
    if (IsNumberBox(box)) return {};
    const bool values = ListIsFieldValues(box);
    if (text.trimmed().isEmpty() && !values) return {Kind::Keep, {}};
    if (!values || box.findText(text) >= 0) return {};
    return {Kind::Refuse, NamedRefusal(box, core::NotAChoice(text.toStdString()))};
}

}  // namespace ui
