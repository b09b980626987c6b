#include "ui/main_window_access.h"

namespace ui {

namespace {

// The widgets that make up `main` itself: its direct children that are not
// windows of their own.
std::vector<QWidget*> PartsOf(const QWidget& main) {
    std::vector<QWidget*> parts;
    for (QWidget* child : main.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow()) parts.push_back(child);
    return parts;
}

}  // namespace

void WidgetMainWindowAccess::SetMainWindowEnabled(bool enabled) {
    if (main_ == nullptr || enabled == !locked_) return;
    locked_ = !enabled;
    if (!enabled) {
        for (QWidget* part : PartsOf(*main_)) {
            if (!part->isEnabled()) continue;
            part->setEnabled(false);
            lockedParts_.emplace_back(part);
        }
        return;
    }
    for (const QPointer<QWidget>& part : lockedParts_)
        if (part != nullptr) part->setEnabled(true);
    lockedParts_.clear();
}

bool MainWindowPartsEnabled(const QWidget& main) {
    if (!main.isEnabled()) return false;
    for (const QWidget* part : PartsOf(main))
        if (!part->isEnabled()) return false;
    return true;
}

}  // namespace ui
