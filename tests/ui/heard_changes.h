#pragma once
// A listener that notes the record and item changes a document reports, for
// tests of what an editor writes through the document.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/project_document.h"

namespace testsupport {

class HeardChanges : public core::DocumentListener {
  public:
    struct NodeChange {
        core::NodeId node;
        core::FieldMask mask;
        bool operator==(const NodeChange&) const = default;
    };
    struct ItemChange {
        core::NodeId window;
        size_t row;
        core::FieldMask mask;
        bool operator==(const ItemChange&) const = default;
    };

    void NodeChanged(core::DocumentNode& node, core::FieldMask changed) override {
        nodes.push_back({node.Id(), changed});
    }
    void ItemChanged(core::DocumentNode& window, size_t row, core::FieldMask changed) override {
        items.push_back({window.Id(), row, changed});
    }
    void Clear() {
        nodes.clear();
        items.clear();
    }
    // The window pictures drawn anew.
    long Renders() const {
        return std::count_if(nodes.begin(), nodes.end(), [](const NodeChange& change) {
            return (change.mask & core::fields::kPicture) != 0;
        });
    }

    std::vector<NodeChange> nodes;
    std::vector<ItemChange> items;
};

}  // namespace testsupport
