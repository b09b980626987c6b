/*
 * Copies whichever record a node holds (screen, program or window, tried in that order) into a
 * variant, together with its image index. Holds then compares the node's present state against
 * that copy.
 */
#include "core/node_snapshot.h"

namespace core {

NodeSnapshot::NodeSnapshot(const DocumentNode& node) : imageIndex_(node.ImageIndex()) {
    // A node with none of the three records leaves the monostate, which Holds matches only against
    // another node with no record.
    if (const Scrn* screen = node.Screen())
        record_ = *screen;
    else if (const Prgrm* program = node.Program())
        record_ = *program;
    else if (const Neir* window = node.Window())
        record_ = CopyOfWindow(*window);
}

bool NodeSnapshot::Holds(const DocumentNode& node) const {
    if (node.ImageIndex() != imageIndex_) return false;
    if (const Scrn* screen = node.Screen())
        return std::holds_alternative<Scrn>(record_) && std::get<Scrn>(record_) == *screen;
    if (const Prgrm* program = node.Program())
        return std::holds_alternative<Prgrm>(record_) && std::get<Prgrm>(record_) == *program;
    if (const Neir* window = node.Window())
        return std::holds_alternative<Neir>(record_) && std::get<Neir>(record_) == *window;
    return std::holds_alternative<std::monostate>(record_);
}

}  // namespace core
