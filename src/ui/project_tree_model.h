#pragma once
// The project document as an item model: screens at the top, their programs
// below them, the programs' windows below those, one column holding the
// node's caption. It follows the document's add, remove and move events with
// the matching row calls, so a view keeps its selection and expansion across
// edits, and a rename changes only the node's caption.

#include <QAbstractItemModel>

#include "core/project_document.h"

namespace ui {

class ProjectTreeModel : public QAbstractItemModel, private core::DocumentListener {
    Q_OBJECT

  public:
    // The node's NodeId and its tree image index.
    static constexpr int kNodeIdRole = Qt::UserRole + 1;
    static constexpr int kImageRole = Qt::UserRole + 2;

    explicit ProjectTreeModel(core::ProjectDocument& document, QObject* parent = nullptr);

    // The node of the index, null for the root or an index of another model.
    core::DocumentNode* NodeOf(const QModelIndex& index) const;
    // The index of the node, invalid (the root) for null.
    QModelIndex IndexOf(const core::DocumentNode* node) const;
    // True while rows are being inserted, removed or moved: a change of the
    // view's current index then comes from the model, not from the user.
    bool Changing() const { return changing_; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    void NodeAboutToBeAdded(core::DocumentNode* parent, size_t row) override;
    void NodeAdded(core::DocumentNode& node) override;
    void NodeAboutToBeRemoved(core::DocumentNode& node) override;
    void NodeRemoved(core::DocumentNode* parent, size_t row) override;
    void NodeAboutToBeMoved(core::DocumentNode& node, core::DocumentNode* newParent,
                            size_t row) override;
    void NodeMoved(core::DocumentNode& node) override;
    void NodeChanged(core::DocumentNode& node, core::FieldMask changed) override;

    core::ProjectDocument& document_;
    core::ProjectDocument::Subscription subscription_;
    bool changing_ = false;
    // A move onto its own place announces nothing, so it ends nothing.
    bool moveAnnounced_ = false;
};

}  // namespace ui
