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

// Adds or drops `holder`; true when the set went from empty to held (`take`)
// or from held to empty (give back).
bool Turned(std::set<const void*>& holders, bool take, const void* holder) {
    if (take) return holders.insert(holder).second && holders.size() == 1;
    return holders.erase(holder) == 1 && holders.empty();
}

}  // namespace

void WidgetMainWindowAccess::SetMainWindowEnabled(bool enabled, const void* holder) {
    if (!Turned(mainHolders_, !enabled, holder)) return;
    if (!enabled) {
        if (main_ == nullptr) return;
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

void WidgetMainWindowAccess::SetPreviewEnabled(bool enabled, const void* holder) {
    if (!Turned(previewHolders_, !enabled, holder)) return;
    if (!enabled) {
        previewTaken_ = preview_ != nullptr && preview_->isEnabled();
        if (previewTaken_) preview_->setEnabled(false);
        return;
    }
    if (previewTaken_ && preview_ != nullptr) preview_->setEnabled(true);
    previewTaken_ = false;
}

bool MainWindowPartsEnabled(const QWidget& main) {
    if (!main.isEnabled()) return false;
    for (const QWidget* part : PartsOf(main))
        if (!part->isEnabled()) return false;
    return true;
}

}  // namespace ui
