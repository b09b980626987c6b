/*
 * Registers controls with a predicate and undoes any enabling the predicate forbids. Actions are
 * watched through their changed signal and widgets through EnabledChange events. EnableAllowed
 * turns on only the permitted controls.
 */
#include "ui/enable_gate.h"

#include <QEvent>

namespace ui {

void EnableGate::Guard(QAction* action, std::function<bool()> allowed) {
    entries_.push_back({action, allowed});
    // Fires for any property change; disabling raises it again, but the action is then disabled,
    // so it stops.
    QObject::connect(action, &QAction::changed, this, [action, allowed] {
        if (action->isEnabled() && !allowed()) action->setEnabled(false);
    });
    if (!allowed()) action->setEnabled(false);
}

void EnableGate::Guard(QWidget* widget, std::function<bool()> allowed) {
    entries_.push_back({widget, std::move(allowed)});
    widget->installEventFilter(this);
    // Reads the predicate from the stored entry because `allowed` was moved into it.
    if (!entries_.back().allowed()) widget->setEnabled(false);
}

void EnableGate::EnableAllowed() {
    for (const Entry& entry : entries_) {
        if (!entry.allowed()) continue;
        // An entry holds either an action or a widget; the cast for the other kind yields null.
        if (auto* action = qobject_cast<QAction*>(entry.control)) action->setEnabled(true);
        if (auto* widget = qobject_cast<QWidget*>(entry.control)) widget->setEnabled(true);
    }
}

const EnableGate::Entry* EnableGate::Find(const QObject* control) const {
    for (const Entry& entry : entries_)
        if (entry.control == control) return &entry;
    return nullptr;
}

bool EnableGate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const Entry* entry = Find(watched);
        // Disabling raises another EnabledChange, which sees the widget disabled and stops.
        if (widget != nullptr && entry != nullptr && widget->isEnabled() && !entry->allowed())
            widget->setEnabled(false);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
