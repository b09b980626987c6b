#pragma once
// The document: a tree of screens (level 0), their programs (level 1) and the
// programs' windows (level 2). Each node owns its record; deleting a node
// releases its record and everything below it. Nodes keep their address and
// their NodeId for as long as they live, so a tree view can mirror the tree
// through a TreeObserver and point at nodes directly.
//
// The tree is the structure alone: the selection, the current screen and the
// play pointers belong to the project document (project_document.h), which
// is the tree's observer and keeps them off released nodes.

#include <cstddef>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/node_id.h"
#include "core/picture_store.h"
#include "core/play_store.h"
#include "core/screen_records.h"
#include "core/window_records.h"

namespace core {

class DocumentTree;

enum class NodeLevel : int { Screen = 0, Program = 1, Window = 2 };

// Tree image indexes of screen and program nodes (window nodes: new_window.h).
inline constexpr int kScreenImage = 49;
inline constexpr int kScreenNoAnswerImage = 66;
inline constexpr int kProgramImage = 18;

// One node of the document tree with the record it owns.
class DocumentNode {
    using Record = std::variant<Scrn, Prgrm, Neir>;

  public:
    // Only the tree makes nodes.
    class Key {
        friend class DocumentTree;
        Key() = default;
    };
    DocumentNode(Key, DocumentTree& tree, DocumentNode* parent, NodeId id, Record record,
                 int image);
    DocumentNode(const DocumentNode&) = delete;
    DocumentNode& operator=(const DocumentNode&) = delete;

    NodeId Id() const { return id_; }
    NodeLevel Level() const;
    DocumentTree& Tree() const { return *tree_; }

    // Null for a screen node.
    DocumentNode* Parent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    DocumentNode& Child(size_t index) const { return *children_.at(index); }
    const std::vector<std::unique_ptr<DocumentNode>>& Children() const { return children_; }

    // Position among its siblings (a screen: among the screens).
    size_t Index() const;
    // The sibling after this node, null after the last.
    DocumentNode* NextSibling() const;

    // The caption: the record's Name.
    const std::string& Caption() const;

    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index) { imageIndex_ = index; }

    // The record, or null when the node is of another level.
    Scrn* Screen();
    const Scrn* Screen() const;
    Prgrm* Program();
    const Prgrm* Program() const;
    Neir* Window();
    const Neir* Window() const;

    // The screen node above (or at) this node.
    DocumentNode& ScreenNode();

  private:
    friend class DocumentTree;

    DocumentTree* tree_;
    DocumentNode* parent_;
    NodeId id_;
    int imageIndex_;
    Record record_;
    std::vector<std::unique_ptr<DocumentNode>> children_;
};

// Told about every change of the tree, so that a view can follow it. The
// "about to" calls come while the tree is still as before; rows count children
// of `parent` (screens when `parent` is null).
class TreeObserver {
  public:
    virtual ~TreeObserver() = default;
    virtual void NodeAboutToBeAdded(DocumentNode* /*parent*/, size_t /*row*/) {}
    virtual void NodeAdded(DocumentNode& /*node*/) {}
    // The node and its subtree are still whole: close what works on them.
    virtual void NodeAboutToBeRemoved(DocumentNode& /*node*/) {}
    virtual void NodeRemoved(DocumentNode* /*parent*/, size_t /*row*/) {}
    // `row` is the destination among `newParent`'s children counted before the move.
    virtual void NodeAboutToBeMoved(DocumentNode& /*node*/, DocumentNode* /*newParent*/,
                                    size_t /*row*/) {}
    virtual void NodeMoved(DocumentNode& /*node*/) {}
};

class DocumentTree {
  public:
    DocumentTree() = default;
    DocumentTree(const DocumentTree&) = delete;
    DocumentTree& operator=(const DocumentTree&) = delete;
    ~DocumentTree();

    bool Empty() const { return screens_.empty(); }
    size_t ScreenCount() const { return screens_.size(); }
    DocumentNode& Screen(size_t index) const { return *screens_.at(index); }
    const std::vector<std::unique_ptr<DocumentNode>>& Screens() const { return screens_; }

    // Each adds a node as the last of its level under the given parent and
    // returns it. A window's preview image is placed and tagged with its node
    // before any observer hears of the node.
    DocumentNode& AddScreen(Scrn screen);
    DocumentNode& AddProgram(DocumentNode& screenNode, Prgrm program);
    DocumentNode& AddWindow(DocumentNode& programNode, std::unique_ptr<Neir> window);

    // Releases the node with its record and everything below it, and forgets
    // their pictures and their play state.
    void Delete(DocumentNode& node);
    // Releases every node.
    void Clear();

    // Moves `node` with its subtree under `newParent` (a node one level up, or
    // null for a screen) before `before` (a child of `newParent`), or at the
    // end when `before` is null. Records are not changed. A parent of the wrong
    // level, or a `before` that is not its child, moves nothing.
    void Move(DocumentNode& node, DocumentNode* newParent, DocumentNode* before);
    // One place up or down among all nodes of the same level in display order,
    // crossing into the neighbouring parent; false when there is no such node.
    bool MoveUp(DocumentNode& node);
    bool MoveDown(DocumentNode& node);

    // The node with that identity, null when none lives.
    DocumentNode* Find(NodeId id) const;

    // Every node of a level in display order.
    std::vector<DocumentNode*> NodesOfLevel(NodeLevel level) const;

    void SetObserver(TreeObserver* observer) { observer_ = observer; }

    // The pictures drawn from this tree's records. Drawing does not change the
    // document, so a const tree hands the store out too.
    PictureStore& Pictures() const { return pictures_; }
    // What the player and the offline build count over this tree's records.
    // Playing does not change the document either.
    PlayStore& Play() const { return play_; }

  private:
    std::vector<std::unique_ptr<DocumentNode>>& SiblingsOf(DocumentNode* parent);
    DocumentNode& Insert(DocumentNode* parent, std::variant<Scrn, Prgrm, Neir> record, int image);
    void ForgetShownState(const DocumentNode& node);

  public:
    // True when `node` is `root` or below it.
    static bool Contains(const DocumentNode& root, const DocumentNode* node);

  private:
    std::vector<std::unique_ptr<DocumentNode>> screens_;
    TreeObserver* observer_ = nullptr;
    NodeId lastId_ = kNoNode;
    mutable PictureStore pictures_;
    mutable PlayStore play_;
};

}  // namespace core
