#pragma once
// The item model the table grid view shows: the data cells of one table
// (row 1, column 1 of the table are row 0, column 0 here), their texts and
// colours. Typing a cell's text in place stores it in the table.

#include <QAbstractTableModel>
#include <functional>

#include "tabledoc/grid_model.h"

namespace ui {

class TableGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit TableGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // The table shown; null shows nothing. The table must outlive its showing.
    void SetTable(tabledoc::GridModel* table);
    tabledoc::GridModel* Table() const { return table_; }
    // After the table changed in any way: everything is read again.
    void Reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  signals:
    // A cell's text was typed (table row and column).
    void CellTextEdited(int row, int column);

  private:
    tabledoc::GridModel* table_ = nullptr;
};

// "A", "B" .. "Z", "AA" ...: the label of data column n (from 1).
QString ColumnLabel(int column);

}  // namespace ui
