/*
 * Keeps the document as a three-level tree of owned nodes: screens, programs under screens, and
 * windows under programs, with each node holding one record in a variant. Add, Delete and Move all
 * edit the sibling vectors between the observer's before and after calls, so a view sees the old
 * tree first and then the new one. Removing a node also clears the picture and play state of every
 * released record. MoveUp, MoveDown and Find all walk NodesOfLevel, which lists one level in
 * display order.
 */
#include "core/document_tree.h"

#include <algorithm>
#include <utility>

#include "core/new_window.h"

namespace core {

// --- DocumentNode ---

DocumentNode::DocumentNode(Key, DocumentTree& tree, DocumentNode* parent, NodeId id, Record record,
                           int image)
    : tree_(&tree), parent_(parent), id_(id), imageIndex_(image), record_(std::move(record)) {}

NodeLevel DocumentNode::Level() const {
    // The variant declares its alternatives in the order Scrn, Prgrm, Neir, so its index 0, 1 or 2
    // is the NodeLevel value.
    return static_cast<NodeLevel>(record_.index());
}

size_t DocumentNode::Index() const {
    // A screen has no parent, so its siblings are the tree's screen list. A node that is not found
    // gets the list's size, one past the last row.
    const auto& siblings = parent_ != nullptr ? parent_->children_ : tree_->Screens();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    return siblings.size();
}

DocumentNode* DocumentNode::NextSibling() const {
    const auto& siblings = parent_ != nullptr ? parent_->children_ : tree_->Screens();
    const size_t next = Index() + 1;
    return next < siblings.size() ? siblings[next].get() : nullptr;
}

const std::string& DocumentNode::Caption() const {
    return std::visit([](const auto& record) -> const std::string& { return record.Name; },
                      record_);
}

Scrn* DocumentNode::Screen() {
    return std::get_if<Scrn>(&record_);
}
const Scrn* DocumentNode::Screen() const {
    return std::get_if<Scrn>(&record_);
}
Prgrm* DocumentNode::Program() {
    return std::get_if<Prgrm>(&record_);
}
const Prgrm* DocumentNode::Program() const {
    return std::get_if<Prgrm>(&record_);
}
Neir* DocumentNode::Window() {
    return std::get_if<Neir>(&record_);
}
const Neir* DocumentNode::Window() const {
    return std::get_if<Neir>(&record_);
}

DocumentNode& DocumentNode::ScreenNode() {
    DocumentNode* node = this;
    while (node->parent_ != nullptr) node = node->parent_;
    return *node;
}

// --- DocumentTree ---

DocumentTree::~DocumentTree() {
    // Cleared first so that the deletions Clear makes while the tree is destroyed notify no
    // observer.
    observer_ = nullptr;
    Clear();
}

std::vector<std::unique_ptr<DocumentNode>>& DocumentTree::SiblingsOf(DocumentNode* parent) {
    return parent != nullptr ? parent->children_ : screens_;
}

DocumentNode& DocumentTree::Insert(DocumentNode* parent, std::variant<Scrn, Prgrm, Neir> record,
                                   int image) {
    auto& siblings = SiblingsOf(parent);
    if (observer_ != nullptr) observer_->NodeAboutToBeAdded(parent, siblings.size());
    // Ids come from incrementing lastId_, so each node gets the next one and ids are not reused
    // within this tree.
    siblings.push_back(std::make_unique<DocumentNode>(DocumentNode::Key{}, *this, parent, ++lastId_,
                                                      std::move(record), image));
    DocumentNode& node = *siblings.back();
    if (const Neir* window = node.Window()) PlacePreviewImage(pictures_, *window, node.Id());
    if (observer_ != nullptr) observer_->NodeAdded(node);
    return node;
}

DocumentNode& DocumentTree::AddScreen(Scrn screen) {
    return Insert(nullptr, std::move(screen), kScreenImage);
}

DocumentNode& DocumentTree::AddProgram(DocumentNode& screenNode, Prgrm program) {
    return Insert(&screenNode, std::move(program), kProgramImage);
}

DocumentNode& DocumentTree::AddWindow(DocumentNode& programNode, std::unique_ptr<Neir> window) {
    // The image index is read from the window's kind before the record is moved out of the heap
    // object into the node. The emptied object is freed when `window` goes out of scope.
    const int image = WindowImageIndex(window->Kind());
    return Insert(&programNode, std::move(*window), image);
}

bool DocumentTree::Contains(const DocumentNode& root, const DocumentNode* node) {
    for (; node != nullptr; node = node->Parent())
        if (node == &root) return true;
    return false;
}

void DocumentTree::ForgetShownState(const DocumentNode& node) {
    for (const auto& child : node.Children()) ForgetShownState(*child);
    if (const Neir* window = node.Window()) {
        pictures_.ForgetWindow(*window);
        play_.ForgetWindow(*window);
    }
    if (const Prgrm* program = node.Program()) play_.ForgetProgram(*program);
    if (const Scrn* screen = node.Screen()) pictures_.ForgetScreen(*screen);
}

void DocumentTree::Delete(DocumentNode& node) {
    if (observer_ != nullptr) observer_->NodeAboutToBeRemoved(node);
    // Runs after NodeAboutToBeRemoved, while the subtree is whole, and before the erase, which
    // destroys the node and every descendant with their records.
    ForgetShownState(node);
    // The parent and row are saved here because the erase destroys `node`, and NodeRemoved still
    // needs them.
    DocumentNode* parent = node.Parent();
    auto& siblings = SiblingsOf(parent);
    const size_t row = node.Index();
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(row));
    if (observer_ != nullptr) observer_->NodeRemoved(parent, row);
}

void DocumentTree::Clear() {
    while (!screens_.empty()) Delete(*screens_.back());
}

void DocumentTree::Move(DocumentNode& node, DocumentNode* newParent, DocumentNode* before) {
    if (before == &node || (before != nullptr && before->Parent() != newParent)) return;
    const int parentLevel = newParent != nullptr ? static_cast<int>(newParent->Level()) : -1;
    // The new parent must be exactly one level above the node. A screen needs level -1, which is
    // null; a program (1) needs a screen (0). A parent inside the node's own subtree is refused
    // too.
    if (parentLevel + 1 != static_cast<int>(node.Level()) || Contains(node, newParent)) return;
    auto& to = SiblingsOf(newParent);
    size_t destination = to.size();
    if (before != nullptr) destination = before->Index();
    if (observer_ != nullptr) observer_->NodeAboutToBeMoved(node, newParent, destination);

    auto& from = SiblingsOf(node.Parent());
    const auto at = from.begin() + static_cast<std::ptrdiff_t>(node.Index());
    std::unique_ptr<DocumentNode> owned = std::move(*at);
    from.erase(at);
    // Recomputed after the erase: when `from` and `to` are the same list, `before` may have
    // shifted down. Moving A before C in [A, B, C] reports row 2, then inserts at 1, giving [B, A,
    // C]. With a null `before`, to.size() is the end of the shortened list.
    const size_t insertAt = before != nullptr ? before->Index() : to.size();
    to.insert(to.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(owned));
    node.parent_ = newParent;
    if (observer_ != nullptr) observer_->NodeMoved(node);
}

std::vector<DocumentNode*> DocumentTree::NodesOfLevel(NodeLevel level) const {
    std::vector<DocumentNode*> nodes;
    // Depth first. For screens S1 [P1, P2] and S2 [P3], the Program level lists P1, P2, P3,
    // crossing screen boundaries.
    for (const auto& screen : screens_) {
        if (level == NodeLevel::Screen) {
            nodes.push_back(screen.get());
            continue;
        }
        for (const auto& program : screen->Children()) {
            if (level == NodeLevel::Program) {
                nodes.push_back(program.get());
                continue;
            }
            for (const auto& window : program->Children()) nodes.push_back(window.get());
        }
    }
    return nodes;
}

bool DocumentTree::MoveUp(DocumentNode& node) {
    const auto same = NodesOfLevel(node.Level());
    const auto at = std::find(same.begin(), same.end(), &node);
    if (at == same.end() || at == same.begin()) return false;
    // The target is the previous node of this level in display order, which may be the last child
    // of the previous parent. Inserting before it moves the node one place up in that order.
    DocumentNode& target = **(at - 1);
    Move(node, target.Parent(), &target);
    return true;
}

bool DocumentTree::MoveDown(DocumentNode& node) {
    const auto same = NodesOfLevel(node.Level());
    const auto at = std::find(same.begin(), same.end(), &node);
    if (at == same.end() || at + 1 == same.end()) return false;
    DocumentNode& target = **(at + 1);
    // Inserting before the target's next sibling, or at the end when it has none, puts the node
    // right after the target. When the target is the first child of the next parent, the node
    // becomes that parent's second child.
    Move(node, target.Parent(), target.NextSibling());
    return true;
}

DocumentNode* DocumentTree::Find(NodeId id) const {
    for (NodeLevel level : {NodeLevel::Screen, NodeLevel::Program, NodeLevel::Window})
        for (DocumentNode* node : NodesOfLevel(level))
            if (node->Id() == id) return node;
    return nullptr;
}

}  // namespace core
