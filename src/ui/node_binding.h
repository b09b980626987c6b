#pragma once
// What a page of the main window shares with every other page: the one node
// it shows and writes, and its ear on the document. A page binds to a node
// when it is shown for it, writes its record only through Write(), and fills
// itself again (Refill) whenever the node changes by any other path: another
// page, an editor, a load, a script. Its own writes do not refill it, so the
// control the user is typing into keeps its cursor.

#include <functional>

#include "core/project_document.h"

namespace ui {

class NodeBinding : private core::DocumentListener {
  public:
    // `refill` runs with the bound node after a change of it from elsewhere;
    // `interest` limits the fields that count as a change of the page.
    NodeBinding(core::ProjectDocument& document, core::FieldMask interest);
    ~NodeBinding() override;
    NodeBinding(const NodeBinding&) = delete;
    NodeBinding& operator=(const NodeBinding&) = delete;

    core::ProjectDocument& Document() const { return document_; }
    void Bind(const core::DocumentNode& node) { bound_ = node.Id(); }
    void Unbind() { bound_ = core::kNoNode; }
    core::NodeId BoundId() const { return bound_; }
    // The bound node while it is in the tree; null otherwise.
    core::DocumentNode* Node() const { return document_.Find(bound_); }

    // Applies `change` to the bound node through the document; false (nothing
    // written) when no node is bound or it has gone.
    bool Write(core::FieldMask changed, const std::function<void(core::DocumentNode&)>& change);

  protected:
    // Shows the node's record again, signals blocked.
    virtual void Refill(core::DocumentNode& node) = 0;

  private:
    void NodeChanged(core::DocumentNode& node, core::FieldMask changed) override;

    core::ProjectDocument& document_;
    core::FieldMask interest_;
    core::NodeId bound_ = core::kNoNode;
    bool writing_ = false;
    core::ProjectDocument::Subscription hearing_;
};

}  // namespace ui
