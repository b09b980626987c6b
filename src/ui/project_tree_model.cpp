/*
 * Presents the document's screens, programs and windows to Qt views, carrying each DocumentNode
 * pointer as the index's internal pointer, so an index is valid only while its node lives. index()
 * and rowCount() find children through ChildrenOf, whose top level is the tree's screens, and
 * parent() climbs through the node's Parent and Index. As a document listener, the model brackets
 * each add, remove and move with Qt's begin and end row calls and holds changing_ true in between.
 * A name change becomes dataChanged for that one cell.
 */
#include "ui/project_tree_model.h"

namespace ui {

namespace {

// A null parent stands for the invisible root, whose children are the document's screens.
const std::vector<std::unique_ptr<core::DocumentNode>>& ChildrenOf(
    const core::ProjectDocument& document, const core::DocumentNode* parent) {
    return parent != nullptr ? parent->Children() : document.Tree().Screens();
}

}  // namespace

ProjectTreeModel::ProjectTreeModel(core::ProjectDocument& document, QObject* parent)
    : QAbstractItemModel(parent), document_(document) {
    subscription_ = document_.Subscribe(*this);
}

core::DocumentNode* ProjectTreeModel::NodeOf(const QModelIndex& index) const {
    // An index from another model carries a foreign internal pointer, so it yields null instead of
    // being cast.
    if (!index.isValid() || index.model() != this) return nullptr;
    return static_cast<core::DocumentNode*>(index.internalPointer());
}

QModelIndex ProjectTreeModel::IndexOf(const core::DocumentNode* node) const {
    if (node == nullptr) return {};
    // The row is the node's own position among its siblings, the same row that index() gives for
    // it.
    return createIndex(static_cast<int>(node->Index()), 0, const_cast<core::DocumentNode*>(node));
}

QModelIndex ProjectTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    if (parent.isValid() && parent.model() != this) return {};
    const auto& children = ChildrenOf(document_, NodeOf(parent));
    // A row past the end gives an invalid index instead of reading beyond the vector.
    if (static_cast<size_t>(row) >= children.size()) return {};
    return createIndex(row, 0, children[static_cast<size_t>(row)].get());
}

QModelIndex ProjectTreeModel::parent(const QModelIndex& child) const {
    const core::DocumentNode* node = NodeOf(child);
    return node != nullptr ? IndexOf(node->Parent()) : QModelIndex();
}

int ProjectTreeModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 can have children in this tree.
    if (parent.column() > 0) return 0;
    if (parent.isValid() && parent.model() != this) return 0;
    return static_cast<int>(ChildrenOf(document_, NodeOf(parent)).size());
}

int ProjectTreeModel::columnCount(const QModelIndex& /*parent*/) const {
    return 1;
}

QVariant ProjectTreeModel::data(const QModelIndex& index, int role) const {
    const core::DocumentNode* node = NodeOf(index);
    if (node == nullptr) return {};
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(node->Caption());
        case kNodeIdRole:
            return QVariant::fromValue(node->Id());
        case kImageRole:
            return node->ImageIndex();
        default:
            return {};
    }
}

Qt::ItemFlags ProjectTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// --- following the document ---

void ProjectTreeModel::NodeAboutToBeAdded(core::DocumentNode* parent, size_t row) {
    // The begin call has to run while the document still has its old shape. changing_ stays true
    // until NodeAdded ends the insert.
    changing_ = true;
    const int at = static_cast<int>(row);
    beginInsertRows(IndexOf(parent), at, at);
}

void ProjectTreeModel::NodeAdded(core::DocumentNode& /*node*/) {
    endInsertRows();
    changing_ = false;
}

void ProjectTreeModel::NodeAboutToBeRemoved(core::DocumentNode& node) {
    changing_ = true;
    // The row is read before the removal, while the node still sits at its place.
    const int at = static_cast<int>(node.Index());
    beginRemoveRows(IndexOf(node.Parent()), at, at);
}

void ProjectTreeModel::NodeRemoved(core::DocumentNode* /*parent*/, size_t /*row*/) {
    endRemoveRows();
    changing_ = false;
}

void ProjectTreeModel::NodeAboutToBeMoved(core::DocumentNode& node, core::DocumentNode* newParent,
                                          size_t row) {
    changing_ = true;
    const int from = static_cast<int>(node.Index());
    // The result decides in NodeMoved whether endMoveRows runs, because Qt refuses some moves and
    // then expects no end call.
    moveAnnounced_ = beginMoveRows(IndexOf(node.Parent()), from, from, IndexOf(newParent),
                                   static_cast<int>(row));
}

void ProjectTreeModel::NodeMoved(core::DocumentNode& /*node*/) {
    if (moveAnnounced_) endMoveRows();
    moveAnnounced_ = false;
    changing_ = false;
}

void ProjectTreeModel::NodeChanged(core::DocumentNode& node, core::FieldMask changed) {
    // The caption, and the image with it (a screen marked as not answering).
    if ((changed & core::fields::kName) == 0) return;
    // Only the renamed node's cell is reported, with both the display role and the image role.
    const QModelIndex at = IndexOf(&node);
    emit dataChanged(at, at, {Qt::DisplayRole, kImageRole});
}

}  // namespace ui
