#include "ui/box_kind.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <algorithm>
#include <utility>

#include "core/conversion_messages.h"
#include "ui/node_binding.h"
#include "ui/number_box.h"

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
    if (text.trimmed().isEmpty()) return {Kind::Keep, {}};
    if (const auto* numbers = dynamic_cast<const NumberValidator*>(box.validator())) {
        QString input = text;
        int position = 0;
        if (numbers->validate(input, position) == QValidator::Acceptable) return {};
        bool whole = false;
        input.toLongLong(&whole);
        const bool digits = !input.isEmpty() &&
                            std::all_of(input.begin(), input.end(),
                                        [](QChar c) { return c.isDigit() || c == QChar(u'-'); });
        if (!whole && !digits) return {Kind::Keep, {}};
        return {Kind::Refuse, NamedRefusal(box, core::OutOfRange(text.toStdString(), numbers->Low(),
                                                                 numbers->High()))};
    }
    if (!ListIsFieldValues(box) || box.findText(text) >= 0) return {};
    return {Kind::Refuse, NamedRefusal(box, core::NotAChoice(text.toStdString()))};
}

}  // namespace ui
