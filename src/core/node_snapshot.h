#pragma once
// What a node held at one moment (its record, its playlist or content record
// with it, its tree image), kept so the document can tell afterwards whether
// an edit changed anything: a write of the values already held is no change.

#include <variant>

#include "core/document_tree.h"

namespace core {

class NodeSnapshot {
  public:
    explicit NodeSnapshot(const DocumentNode& node);

    // Whether `node` holds now what it held when the snapshot was taken.
    bool Holds(const DocumentNode& node) const;

  private:
    std::variant<std::monostate, Scrn, Prgrm, Neir> record_;
    int imageIndex_;
};

}  // namespace core
