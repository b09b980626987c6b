#include "ui/finished_entry.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <string>
#include <utility>
#include <vector>

#include "ui/box_entry.h"
#include "ui/box_kind.h"
#include "ui/refused_value.h"

namespace ui {

namespace {

constexpr const char* kEntryName = "finishedEntry";

bool IsEnter(const QEvent& event) {
    if (event.type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent&>(event).key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Focus that goes to the box's own list, or to a menu opened over it, comes
// back: the user has not left.
bool IsLeaving(const QEvent& event) {
    return event.type() == QEvent::FocusOut &&
           static_cast<const QFocusEvent&>(event).reason() != Qt::PopupFocusReason;
}

}  // namespace

FinishedEntry::FinishedEntry(QWidget& control, std::function<void()> finish)
    : QObject(&control) {
    setObjectName(kEntryName);
    if (finish) connect(this, &FinishedEntry::Finished, this, std::move(finish));
    kept_ = ShownText();
}

QString FinishedEntry::ShownText() const {
    if (auto* box = qobject_cast<QComboBox*>(parent())) return box->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(parent())) return edit->text();
    return {};
}

bool FinishedEntry::Refused() {
    auto* box = qobject_cast<QComboBox*>(parent());
    if (box == nullptr) return false;
    const BoxVerdict verdict = JudgeBox(*box);
    if (verdict.kind == BoxVerdict::Kind::Refuse) RefuseValue(*box, verdict.message, kept_);
    if (verdict.kind == BoxVerdict::Kind::Keep) ShowEntry(*box, kept_);
    return verdict.kind != BoxVerdict::Kind::Commit;
}

FinishedEntry& FinishedEntry::Attach(QComboBox& box, std::function<void()> finish) {
    auto* entry = new FinishedEntry(box, std::move(finish));  // owned by the box
    box.setInsertPolicy(QComboBox::NoInsert);
    box.installEventFilter(entry);
    if (QLineEdit* line = box.lineEdit()) {
        box.setCompleter(nullptr);
        line->installEventFilter(entry);
        QObject::connect(line, &QLineEdit::textEdited, entry, [entry] { entry->Typed(); });
        QObject::connect(line, &QLineEdit::editingFinished, entry, [entry] { entry->Finish(); });
    }
    // A pick from the list, the arrow keys and the wheel.
    QObject::connect(&box, &QComboBox::textActivated, entry, [entry] { entry->Picked(); });
    return *entry;
}

FinishedEntry& FinishedEntry::Attach(QLineEdit& edit, std::function<void()> finish) {
    auto* entry = new FinishedEntry(edit, std::move(finish));  // owned by the edit
    edit.installEventFilter(entry);
    QObject::connect(&edit, &QLineEdit::textEdited, entry, [entry] { entry->Typed(); });
    QObject::connect(&edit, &QLineEdit::editingFinished, entry, [entry] { entry->Finish(); });
    return *entry;
}

FinishedEntry& FinishedEntry::Attach(QAbstractSlider& slider, std::function<void()> finish) {
    auto* entry = new FinishedEntry(slider, std::move(finish));  // owned by the slider
    // A step of the arrows or the keys moves it at once; a drag of the handle
    // is finished when the handle is let go.
    QObject::connect(&slider, &QAbstractSlider::valueChanged, entry, [entry, &slider] {
        if (slider.isSliderDown())
            entry->Typed();
        else
            entry->Picked();
    });
    QObject::connect(&slider, &QAbstractSlider::sliderReleased, entry,
                     [entry] { entry->Finish(); });
    return *entry;
}

FinishedEntry* FinishedEntry::Of(QWidget* widget) {
    for (int level = 0; widget != nullptr && level < 2; ++level) {
        if (auto* entry = widget->findChild<FinishedEntry*>(kEntryName, Qt::FindDirectChildrenOnly))
            return entry;
        // A box's line hands its keys to the box.
        widget = qobject_cast<QComboBox*>(widget->parentWidget());
    }
    return nullptr;
}

void FinishedEntry::Picked() {
    pending_ = true;
    Finish();
}

void FinishedEntry::Finish() {
    if (!pending_ || finishing_) return;
    // Cleared first: a refusal's message takes the focus away from the box,
    // which must not finish it again.
    pending_ = false;
    finishing_ = true;
    if (!Refused()) emit Finished();
    finishing_ = false;
    kept_ = ShownText();
}

bool FinishedEntry::eventFilter(QObject* watched, QEvent* event) {
    // Every key, paste or drop reaches the filter before the box: until the
    // user changes it, what it shows is the kept value.
    if (!pending_ && !finishing_) kept_ = ShownText();
    if (IsEnter(*event) || IsLeaving(*event)) Finish();
    return QObject::eventFilter(watched, event);
}

void FinishTyping() {
    std::vector<QWidget*> focused;
    if (QWidget* active = QApplication::focusWidget()) focused.push_back(active);
    // An inactive window keeps the control that gets its keys when it is
    // active again; a signal may end the program while no window is.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (QWidget* focus = window->focusWidget()) focused.push_back(focus);
    for (QWidget* widget : focused)
        if (FinishedEntry* entry = FinishedEntry::Of(widget)) entry->Finish();
}

}  // namespace ui
