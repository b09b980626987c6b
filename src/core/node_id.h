#pragma once
// The identity of a node of the document tree. It never changes while the node
// lives and is never reused, so views and images can refer to a node by it.

#include <cstdint>

namespace core {

using NodeId = uint64_t;

// No node.
inline constexpr NodeId kNoNode = 0;

}  // namespace core
