/*
 * Binds a page to one node by id; Write edits that node through the document, and NodeChanged
 * refills the page only on changes from elsewhere.
 */
#include "ui/node_binding.h"

namespace ui {

NodeBinding::NodeBinding(core::ProjectDocument& document, core::FieldMask interest)
    : document_(document), interest_(interest), hearing_(document.Subscribe(*this)) {}

NodeBinding::~NodeBinding() = default;

bool NodeBinding::Write(core::FieldMask changed,
                        const std::function<void(core::DocumentNode&)>& change) {
    core::DocumentNode* node = Node();
    if (node == nullptr) return false;
    // Only the outermost Write clears the flag, so a nested Write keeps notifications ignored
    // until the outer edit ends.
    const bool outer = !writing_;
    writing_ = true;
    document_.Edit(*node, changed, change);
    if (outer) writing_ = false;
    return true;
}

void NodeBinding::NodeChanged(core::DocumentNode& node, core::FieldMask changed) {
    if (writing_ || node.Id() != bound_ || (changed & interest_) == 0) return;
    Refill(node);
}

}  // namespace ui
