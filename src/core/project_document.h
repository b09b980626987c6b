#pragma once
// The project document: the tree of screens, programs and windows with their
// records, the project file name, the selection and the current screen. It is
// the one way to change them: every change goes through a function of it,
// which applies the change and tells every listener what changed. A record is
// edited through Edit() with the mask of the fields the change touches.
//
// The main window works on the program's document (ProgramDocument()). Other
// documents (a file checked before it replaces the open one, the probe, a
// test) are independent: nothing done to one reaches another, nor the hooks
// of the program's panels unless installed into that document.
//
// Used from the GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/document_listener.h"
#include "core/document_tree.h"

namespace core {

// What the layers above the core do while a project is read or saved into a
// document. Left empty in every document but the program's.
struct ProjectFileHooks {
    // A node has been selected by a load or a save: fill the property panels
    // from it and render it (a window into its preview image).
    std::function<void(DocumentNode&)> panelUpdate;
    // A screen has been read: size the preview window and choose the effect
    // lists by its mode and model (the last screen read decides).
    std::function<void(const Scrn&)> screenRead;
};

class ProjectDocument : private TreeObserver {
    // The listeners in the order they subscribed, each under its own number.
    struct ListenerList {
        std::vector<std::pair<uint64_t, DocumentListener*>> entries;
        uint64_t lastId = 0;
        DocumentListener* Find(uint64_t id) const;
    };

  public:
    // Keeps a listener hearing while it lives; destroying it (or the
    // document) ends that. Movable, not copyable.
    class Subscription {
      public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription();
        // Stops hearing now.
        void Cancel();

      private:
        friend class ProjectDocument;
        Subscription(std::weak_ptr<ListenerList> list, uint64_t id);
        std::weak_ptr<ListenerList> list_;
        uint64_t id_ = 0;
    };

    ProjectDocument();
    ~ProjectDocument() override;
    ProjectDocument(const ProjectDocument&) = delete;
    ProjectDocument& operator=(const ProjectDocument&) = delete;

    // `listener` hears every change from now until the subscription ends.
    [[nodiscard]] Subscription Subscribe(DocumentListener& listener);

    // The tree to read. Records are edited through Edit(), the structure
    // through the functions below.
    const DocumentTree& Tree() const { return tree_; }
    bool Empty() const { return tree_.Empty(); }
    size_t ScreenCount() const { return tree_.ScreenCount(); }
    DocumentNode& Screen(size_t index) const { return tree_.Screen(index); }
    std::vector<DocumentNode*> NodesOfLevel(NodeLevel level) const {
        return tree_.NodesOfLevel(level);
    }
    DocumentNode* Find(NodeId id) const { return tree_.Find(id); }
    // What the renderers drew from this document's records (picture_store.h).
    PictureStore& Pictures() const { return tree_.Pictures(); }
    // What the player and the offline build count over them (play_store.h).
    PlayStore& Play() const { return tree_.Play(); }

    // --- the structure ---
    DocumentNode& AddScreen(Scrn screen);
    DocumentNode& AddProgram(DocumentNode& screenNode, Prgrm program);
    DocumentNode& AddWindow(DocumentNode& programNode, std::unique_ptr<Neir> window);
    // Releases the node and everything below it. When the selection was
    // inside, a neighbour (next sibling, else previous sibling, else parent,
    // else none) becomes selected and the current screen follows it; when
    // only the current screen was inside, it follows the selection. The play
    // pointers never survive inside the released subtree.
    void Delete(DocumentNode& node);
    // Releases every node (the file name stays).
    void Clear();
    // As DocumentTree::Move, MoveUp, MoveDown; a move to where the node
    // stands is none.
    void Move(DocumentNode& node, DocumentNode* newParent, DocumentNode* before);
    bool MoveUp(DocumentNode& node);
    bool MoveDown(DocumentNode& node);

    // --- records ---
    // Applies `change` to the node's record and tells every listener which
    // fields it changed: an edit of the project, unless `changed` is empty.
    // The project is kept whole within the same edit (project_whole.h): a
    // screen's size is fitted and the windows under the node are placed
    // inside their screen and border, each window so moved heard as changed
    // in kGeometry. An add or a move is made whole in the same way.
    // Only the user's edits come here; a view showing something draws. A
    // change after which the node holds what it held (a box set to the value
    // it showed) is none: no listener hears of it and the project stays as
    // it was.
    void Edit(DocumentNode& node, FieldMask changed,
              const std::function<void(DocumentNode&)>& change);

    // --- pictures ---
    // Runs `draw`, which draws the node's picture (the picture store) from
    // its record, and tells every listener the picture changed (kPicture).
    // What a view shows is its own: the project is as it was.
    void Draw(DocumentNode& node, const std::function<void(DocumentNode&)>& draw);

    // --- playlists of list-kind windows (rows from 0) ---
    // Appends an item to the window's playlist of `Item`; null when the
    // window holds no such list.
    template <class Item>
    Item* AddItem(DocumentNode& window, Item item);
    // Releases the item at `row`; false when there is none.
    bool RemoveItem(DocumentNode& window, size_t row);
    // Swaps the item at `row` with its neighbour; false when there is none.
    // Two equal items swapped leave the list as it was: no change.
    bool MoveItemUp(DocumentNode& window, size_t row);
    bool MoveItemDown(DocumentNode& window, size_t row);
    // Applies `change` to the item at `row` of the window's playlist of `Item`
    // and tells every listener which fields it changed; false (nothing done)
    // when the window holds no such item. An item that holds afterwards what
    // it held is unchanged: no listener hears of it.
    template <class Item>
    bool EditItem(DocumentNode& window, size_t row, FieldMask changed,
                  const std::function<void(Item&)>& change);
    // The number of items of the window's playlist (0 for other kinds).
    static size_t ItemCount(const DocumentNode& window);

    // --- selection and current screen ---
    DocumentNode* Selected() const { return selected_; }
    void Select(DocumentNode* node);
    Scrn* CurrentScreen() const;
    DocumentNode* CurrentScreenNode() const { return currentScreenNode_; }
    // Makes the screen of `node` (itself, its parent or its grandparent)
    // current; null clears it.
    void SetCurrentScreenFromNode(DocumentNode* node);
    // Makes the screen of the selected node current, selecting the first node
    // when none is selected; false (none current) when the tree is empty.
    bool TakeCurrentScreenFromSelection();

    // --- the project file ---
    // The XML project file the document was opened from or saved into;
    // empty until there is one.
    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string fileName);

    // --- unsaved changes ---
    // Whether the project changed since it was started, loaded or saved: a
    // node added, removed or moved, a record's fields or a playlist edited.
    // A picture drawn (Draw), the selection, the current screen and the file
    // name change nothing the file holds.
    bool Modified() const { return modified_; }
    // The project as it stands is what its file holds, or what the program
    // started with: a load or a save has ended.
    void MarkUnmodified() { SetModified(false); }

    // --- playback ---
    // The program being played or compiled (null after the last program), and
    // the window whose tick runs or whose item is being prepared.
    DocumentNode* PlayProgramNode() const { return playProgramNode_; }
    DocumentNode* PlayWindowNode() const { return playWindowNode_; }
    void SetPlayProgramNode(DocumentNode* node) { playProgramNode_ = node; }
    void SetPlayWindowNode(DocumentNode* node) { playWindowNode_ = node; }

    // A send or an export of the current screen ended: every view hears it.
    void EndSend();

    // What the panels do while a project is read or saved into this document.
    ProjectFileHooks& Hooks() { return hooks_; }
    // Selects the node and runs the panel-update hook on it.
    void SelectAndUpdate(DocumentNode& node);

  private:
    void SetModified(bool modified);
    // Whether the window's items at rows `a` and `b` hold the same.
    static bool SameItems(DocumentNode& window, size_t a, size_t b);
    // A change of the project in `changed` (none when it is empty).
    void Changed(FieldMask changed);
    // Tells every listener the nodes the rules placed (but `skip`) changed
    // in kGeometry.
    void TellPlaced(const std::vector<DocumentNode*>& placed, const DocumentNode* skip = nullptr);

    // Calls every listener; one that unsubscribes meanwhile is not called.
    template <class Call>
    void Tell(const Call& call) {
        std::vector<uint64_t> ids;
        ids.reserve(listeners_->entries.size());
        for (const auto& entry : listeners_->entries) ids.push_back(entry.first);
        for (const uint64_t id : ids)
            if (DocumentListener* listener = listeners_->Find(id)) call(*listener);
    }

    void NodeAboutToBeAdded(DocumentNode* parent, size_t row) override;
    void NodeAdded(DocumentNode& node) override;
    void NodeAboutToBeRemoved(DocumentNode& node) override;
    void NodeRemoved(DocumentNode* parent, size_t row) override;
    void NodeAboutToBeMoved(DocumentNode& node, DocumentNode* newParent, size_t row) override;
    void NodeMoved(DocumentNode& node) override;

    // What a deletion in progress takes away.
    struct PendingRemoval {
        bool selectionGoes = false;
        bool currentScreenGoes = false;
        DocumentNode* neighbour = nullptr;
    };

    DocumentTree tree_;
    std::shared_ptr<ListenerList> listeners_;
    DocumentNode* selected_ = nullptr;
    DocumentNode* currentScreenNode_ = nullptr;
    DocumentNode* playProgramNode_ = nullptr;
    DocumentNode* playWindowNode_ = nullptr;
    std::string fileName_;
    bool modified_ = false;
    ProjectFileHooks hooks_;
    std::vector<PendingRemoval> removals_;
};

template <class Item>
Item* ProjectDocument::AddItem(DocumentNode& window, Item item) {
    Neir* record = window.Window();
    Playlist<Item>* list = record != nullptr ? record->Items<Item>() : nullptr;
    if (list == nullptr) return nullptr;
    const size_t row = list->Size();
    Tell([&](DocumentListener& l) { l.ItemAboutToBeAdded(window, row); });
    Item& added = list->Append(std::move(item));
    Tell([&](DocumentListener& l) { l.ItemAdded(window, row); });
    Changed(fields::kAll);
    return &added;
}

template <class Item>
bool ProjectDocument::EditItem(DocumentNode& window, size_t row, FieldMask changed,
                               const std::function<void(Item&)>& change) {
    Neir* record = window.Window();
    Playlist<Item>* list = record != nullptr ? record->Items<Item>() : nullptr;
    if (list == nullptr || row >= list->Size()) return false;
    const Item held = list->At(row);
    change(list->At(row));
    if (list->At(row) == held) return true;
    Tell([&](DocumentListener& l) { l.ItemChanged(window, row, changed); });
    Changed(changed);
    return true;
}

// The document the main window works on, for the whole run.
ProjectDocument& ProgramDocument();

// The program document's current screen and its node, and its project file
// name: the names the program's commands use.
Scrn* CurrentScreen();
DocumentNode* CurrentScreenNode();
const std::string& ProjectFileName();

}  // namespace core
