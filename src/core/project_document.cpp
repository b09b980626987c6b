/*
 * Wraps the DocumentTree as its observer: structural edits are forwarded to the tree, and each
 * change the tree reports is passed on to the subscribed listeners. On each change, the
 * whole-project rules are applied and the modified flag is set. The document also tracks the
 * selection, the current screen, the play nodes and the file name, and clears any of these
 * pointers before their subtree is removed. NodeAboutToBeRemoved pushes a PendingRemoval that
 * NodeRemoved pops, so the two calls must come in pairs, nested in stack order. Subscriptions hold
 * only a weak pointer to the listener list, so cancelling one after the document is gone does
 * nothing.
 */
#include "core/project_document.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/node_snapshot.h"
#include "core/project_whole.h"

namespace core {

// --- listeners ---

DocumentListener* ProjectDocument::ListenerList::Find(uint64_t id) const {
    // A linear search; an id that has been cancelled gives null.
    for (const auto& entry : entries)
        if (entry.first == id) return entry.second;
    return nullptr;
}

ProjectDocument::Subscription::Subscription(std::weak_ptr<ListenerList> list, uint64_t id)
    : list_(std::move(list)), id_(id) {}

// The moved-from subscription is left with an empty list and id 0, so its destructor removes
// nothing.
ProjectDocument::Subscription::Subscription(Subscription&& other) noexcept
    : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}

ProjectDocument::Subscription& ProjectDocument::Subscription::operator=(
    Subscription&& other) noexcept {
    // Without the self check, Cancel would remove this subscription's own entry before it is
    // reassigned to itself.
    if (this != &other) {
        Cancel();
        list_ = std::move(other.list_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

ProjectDocument::Subscription::~Subscription() {
    Cancel();
}

// Once the document and its list are gone, the lock fails and only the local state is reset.
void ProjectDocument::Subscription::Cancel() {
    if (const auto list = list_.lock())
        std::erase_if(list->entries, [this](const auto& entry) { return entry.first == id_; });
    list_.reset();
    id_ = 0;
}

// The list is shared so that each Subscription can refer to it weakly.
ProjectDocument::ProjectDocument() : listeners_(std::make_shared<ListenerList>()) {
    tree_.SetObserver(this);
}

ProjectDocument::~ProjectDocument() {
    // Detaches the observer before the member tree is destroyed.
    tree_.SetObserver(nullptr);
}

ProjectDocument::Subscription ProjectDocument::Subscribe(DocumentListener& listener) {
    // Pre-increment gives each subscription a new, increasing id.
    const uint64_t id = ++listeners_->lastId;
    listeners_->entries.emplace_back(id, &listener);
    return Subscription(listeners_, id);
}

// --- the structure ---

DocumentNode& ProjectDocument::AddScreen(Scrn screen) {
    return tree_.AddScreen(std::move(screen));
}

DocumentNode& ProjectDocument::AddProgram(DocumentNode& screenNode, Prgrm program) {
    return tree_.AddProgram(screenNode, std::move(program));
}

DocumentNode& ProjectDocument::AddWindow(DocumentNode& programNode, std::unique_ptr<Neir> window) {
    return tree_.AddWindow(programNode, std::move(window));
}

void ProjectDocument::Delete(DocumentNode& node) {
    tree_.Delete(node);
}

void ProjectDocument::Clear() {
    tree_.Clear();
}

// For example, moving a node to its own parent before its current next sibling, or to the end when
// it is already last, is skipped, so the tree and listeners hear nothing.
void ProjectDocument::Move(DocumentNode& node, DocumentNode* newParent, DocumentNode* before) {
    // Before its own next sibling (or at the end it stands at) the node
    // stays where it is: no move.
    if (newParent == node.Parent() && before == node.NextSibling()) return;
    tree_.Move(node, newParent, before);
}

bool ProjectDocument::MoveUp(DocumentNode& node) {
    return tree_.MoveUp(node);
}

bool ProjectDocument::MoveDown(DocumentNode& node) {
    return tree_.MoveDown(node);
}

// The tree tells of its changes here, whoever made them.

void ProjectDocument::NodeAboutToBeAdded(DocumentNode* parent, size_t row) {
    Tell([&](DocumentListener& l) { l.NodeAboutToBeAdded(parent, row); });
}

void ProjectDocument::NodeAdded(DocumentNode& node) {
    // An added node (a new one, a paste, a read) joins whole: its listeners
    // hear of it as the rules leave it.
    ApplyWholeRules(node);
    Tell([&](DocumentListener& l) { l.NodeAdded(node); });
    Changed(fields::kAll);
}

void ProjectDocument::NodeAboutToBeRemoved(DocumentNode& node) {
    const auto inside = [&node](const DocumentNode* n) { return DocumentTree::Contains(node, n); };
    PendingRemoval removal;
    // The neighbour that takes the selection is the next sibling, else the previous one (a
    // top-level screen is reached through tree_.Screen), else the parent; deleting a program's
    // only window selects the program.
    removal.selectionGoes = selected_ != nullptr && inside(selected_);
    removal.currentScreenGoes = currentScreenNode_ != nullptr && inside(currentScreenNode_);
    if (removal.selectionGoes) {
        if (DocumentNode* next = node.NextSibling())
            removal.neighbour = next;
        else if (node.Index() > 0)
            removal.neighbour = node.Parent() != nullptr ? &node.Parent()->Child(node.Index() - 1)
                                                         : &tree_.Screen(node.Index() - 1);
        else
            removal.neighbour = node.Parent();
    }
    // Listeners are told while the selection and play pointers still point into the subtree.
    Tell([&](DocumentListener& l) { l.NodeAboutToBeRemoved(node); });
    // Nothing may point into the subtree once it is gone.
    if (inside(playProgramNode_)) playProgramNode_ = nullptr;
    if (inside(playWindowNode_)) playWindowNode_ = nullptr;
    if (removal.selectionGoes) selected_ = nullptr;
    if (removal.currentScreenGoes) currentScreenNode_ = nullptr;
    // The pending removal is kept until the matching NodeRemoved, which pops it.
    removals_.push_back(removal);
}

void ProjectDocument::NodeRemoved(DocumentNode* parent, size_t row) {
    // Requires a matching NodeAboutToBeRemoved; an empty stack here would be undefined.
    const PendingRemoval removal = removals_.back();
    removals_.pop_back();
    Tell([&](DocumentListener& l) { l.NodeRemoved(parent, row); });
    Changed(fields::kAll);
    // The neighbour is selected only after listeners have heard of the removal, and the current
    // screen follows it.
    if (removal.selectionGoes) {
        Select(removal.neighbour);
        SetCurrentScreenFromNode(removal.neighbour);
    } else if (removal.currentScreenGoes) {
        // If only the current screen went, it is taken from the surviving selection; with no
        // selection it becomes null.
        SetCurrentScreenFromNode(selected_);
    }
}

void ProjectDocument::NodeAboutToBeMoved(DocumentNode& node, DocumentNode* newParent, size_t row) {
    Tell([&](DocumentListener& l) { l.NodeAboutToBeMoved(node, newParent, row); });
}

void ProjectDocument::NodeMoved(DocumentNode& node) {
    // In another program or screen the node's windows keep to their new
    // screen and border, within the same move.
    const std::vector<DocumentNode*> placed = ApplyWholeRules(node);
    Tell([&](DocumentListener& l) { l.NodeMoved(node); });
    TellPlaced(placed);
    Changed(fields::kAll);
    // A selection moved to another screen takes the current screen with it.
    if (selected_ != nullptr && DocumentTree::Contains(node, selected_))
        SetCurrentScreenFromNode(selected_);
}

// skip lets Edit leave out the node it has already told with a combined mask.
void ProjectDocument::TellPlaced(const std::vector<DocumentNode*>& placed,
                                 const DocumentNode* skip) {
    for (DocumentNode* node : placed)
        if (node != skip)
            Tell([&](DocumentListener& l) { l.NodeChanged(*node, fields::kGeometry); });
}

// --- records ---

void ProjectDocument::Edit(DocumentNode& node, FieldMask changed,
                           const std::function<void(DocumentNode&)>& change) {
    // The snapshot taken before the change is what shows whether the node really changed.
    const NodeSnapshot held(node);
    change(node);
    // What the rules make of the change belongs to it: one change, heard
    // once per node, the edited node first.
    const std::vector<DocumentNode*> placed = ApplyWholeRules(node);
    const bool nodeChanged = !held.Holds(node);
    // An edit that changed nothing and placed nothing sends no notice and does not mark the
    // document modified.
    if (!nodeChanged && placed.empty()) return;
    const bool nodePlaced = std::find(placed.begin(), placed.end(), &node) != placed.end();
    // If the rules also repositioned the edited node, its single notice carries the geometry flag
    // together with the edited fields.
    const FieldMask told = changed | (nodePlaced ? fields::kGeometry : FieldMask{0});
    if (nodeChanged) Tell([&](DocumentListener& l) { l.NodeChanged(node, told); });
    TellPlaced(placed, &node);
    // Geometry is added whenever the rules placed something, so even an empty `changed` mask marks
    // the document modified.
    Changed(placed.empty() ? changed : changed | fields::kGeometry);
}

void ProjectDocument::Draw(DocumentNode& node, const std::function<void(DocumentNode&)>& draw) {
    // Drawing skips the snapshot, the rules and Changed: listeners hear of a picture change, but
    // the modified flag is left as it was.
    draw(node);
    Tell([&](DocumentListener& l) { l.NodeChanged(node, fields::kPicture); });
}

// --- playlists ---

namespace {

// Runs `action` on the window's playlist, whatever its item type; false when
// the window holds none.
template <class Action>
bool WithPlaylist(DocumentNode& window, const Action& action) {
    Neir* record = window.Window();
    if (record == nullptr) return false;
    return std::visit(
        [&](auto& content) -> bool {
            using Content = std::decay_t<decltype(content)>;
            // Only these four playlist types qualify; any other content makes the helper return
            // false without running the action.
            if constexpr (std::is_same_v<Content, Playlist<Tuw>> ||
                          std::is_same_v<Content, Playlist<Wenb>> ||
                          std::is_same_v<Content, Playlist<Dongh>> ||
                          std::is_same_v<Content, Playlist<Biaog>>)
                return action(content);
            else
                return false;
        },
        record->content);
}

}  // namespace

// Compares the entries at a and b by equality; a window with no playlist gives false.
bool ProjectDocument::SameItems(DocumentNode& window, size_t a, size_t b) {
    return WithPlaylist(window, [&](const auto& list) { return list.At(a) == list.At(b); });
}

size_t ProjectDocument::ItemCount(const DocumentNode& window) {
    size_t count = 0;
    // WithPlaylist takes a mutable node, but this lambda only reads the size; a window with no
    // playlist gives 0.
    WithPlaylist(const_cast<DocumentNode&>(window), [&](const auto& list) {
        count = list.Size();
        return true;
    });
    return count;
}

bool ProjectDocument::RemoveItem(DocumentNode& window, size_t row) {
    // Any row past the end, including any row of an empty or non-playlist window, is refused
    // before listeners hear anything.
    if (row >= ItemCount(window)) return false;
    Tell([&](DocumentListener& l) { l.ItemAboutToBeRemoved(window, row); });
    WithPlaylist(window, [&](auto& list) {
        // The item is forgotten by the picture and play stores while list.At(row) still names it,
        // before it leaves the list.
        tree_.Pictures().ForgetItem(list.At(row));
        tree_.Play().ForgetItem(list.At(row));
        return list.Remove(list.At(row));
    });
    Tell([&](DocumentListener& l) { l.ItemRemoved(window, row); });
    Changed(fields::kAll);
    return true;
}

bool ProjectDocument::MoveItemUp(DocumentNode& window, size_t row) {
    if (row == 0 || row >= ItemCount(window)) return false;
    // When both rows hold the same item, the call reports success but moves nothing and sends no
    // notice.
    if (SameItems(window, row, row - 1)) return true;
    WithPlaylist(window, [&](auto& list) { return list.MoveUp(list.At(row)); });
    Tell([&](DocumentListener& l) { l.ItemMoved(window, row, row - 1); });
    Changed(fields::kAll);
    return true;
}

bool ProjectDocument::MoveItemDown(DocumentNode& window, size_t row) {
    // row + 1 >= count refuses the last row and any empty list.
    if (row + 1 >= ItemCount(window)) return false;
    if (SameItems(window, row, row + 1)) return true;
    WithPlaylist(window, [&](auto& list) { return list.MoveDown(list.At(row)); });
    Tell([&](DocumentListener& l) { l.ItemMoved(window, row, row + 1); });
    Changed(fields::kAll);
    return true;
}

// --- selection and current screen ---

void ProjectDocument::Select(DocumentNode* node) {
    // Listeners are told even when the same node is selected again.
    selected_ = node;
    Tell([&](DocumentListener& l) { l.SelectionChanged(node); });
}

Scrn* ProjectDocument::CurrentScreen() const {
    return currentScreenNode_ != nullptr ? currentScreenNode_->Screen() : nullptr;
}

void ProjectDocument::SetCurrentScreenFromNode(DocumentNode* node) {
    // Any node resolves to its screen; null clears the current screen. Setting the same screen
    // again sends no notice.
    DocumentNode* screenNode = node != nullptr ? &node->ScreenNode() : nullptr;
    if (screenNode == currentScreenNode_) return;
    currentScreenNode_ = screenNode;
    Tell([&](DocumentListener& l) { l.CurrentScreenChanged(screenNode); });
}

void ProjectDocument::EndSend() {
    // With no current screen there is no one to tell.
    if (currentScreenNode_ == nullptr) return;
    DocumentNode& screenNode = *currentScreenNode_;
    Tell([&](DocumentListener& l) { l.SendEnded(screenNode); });
}

bool ProjectDocument::TakeCurrentScreenFromSelection() {
    // With nothing selected, the first screen is selected if the tree has one, so a current screen
    // can be found.
    if (selected_ == nullptr && !tree_.Empty()) Select(&tree_.Screen(0));
    SetCurrentScreenFromNode(selected_);
    return currentScreenNode_ != nullptr;
}

void ProjectDocument::SetFileName(std::string fileName) {
    // Setting the same name again sends no notice.
    if (fileName == fileName_) return;
    fileName_ = std::move(fileName);
    Tell([&](DocumentListener& l) { l.FileNameChanged(fileName_); });
}

void ProjectDocument::SetModified(bool modified) {
    if (modified == modified_) return;
    modified_ = modified;
    Tell([&](DocumentListener& l) { l.ModifiedChanged(modified_); });
}

void ProjectDocument::Changed(FieldMask changed) {
    // An empty mask leaves the modified flag alone.
    if (changed != 0) SetModified(true);
}

void ProjectDocument::SelectAndUpdate(DocumentNode& node) {
    Select(&node);
    // The panel hook is optional; without it, only the selection changes.
    if (hooks_.panelUpdate) hooks_.panelUpdate(node);
}

// --- the program's document ---

ProjectDocument& ProgramDocument() {
    // A function-local static: built on first call, and the same instance on every call.
    static ProjectDocument document;
    return document;
}

Scrn* CurrentScreen() {
    return ProgramDocument().CurrentScreen();
}

DocumentNode* CurrentScreenNode() {
    return ProgramDocument().CurrentScreenNode();
}

const std::string& ProjectFileName() {
    return ProgramDocument().FileName();
}

}  // namespace core
