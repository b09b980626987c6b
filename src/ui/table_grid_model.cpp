/*
 * Adapts a tabledoc::GridModel to Qt's item model, shifting every index by one so the table's row
 * 0 and column 0 are never shown. Each call reads the table afresh, and SetTable and Reload reset
 * the model so views query it again. setData writes through to the table and reports the edit both
 * to views and, in table coordinates, through CellTextEdited.
 */
#include "ui/table_grid_model.h"

#include <QBrush>

#include "platform/bitmap.h"
#include "platform/shapeable_text.h"
#include "render/table_text.h"
#include "tabledoc/grid_members.h"

namespace ui {

QString ColumnLabel(int column) {
    QString label;
    // Letters count from 1 with no zero digit: 28 gives 'B' from 27 % 26, then n = 1 gives 'A', so
    // "AB"; 0 or less gives an empty label.
    for (int n = column; n > 0; n = (n - 1) / 26)
        label.prepend(QChar(static_cast<char16_t>(u'A' + (n - 1) % 26)));
    return label;
}

void TableGridModel::SetTable(tabledoc::GridModel* table) {
    beginResetModel();
    table_ = table;
    endResetModel();
}

void TableGridModel::Reload() {
    beginResetModel();
    endResetModel();
}

int TableGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || table_ == nullptr) return 0;
    // The table count includes row 0, which is not shown: 5 table rows give 4 view rows, and an
    // empty table gives 0, not -1.
    return std::max(0, tabledoc::RowGetCount(*table_) - 1);
}

int TableGridModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || table_ == nullptr) return 0;
    return std::max(0, tabledoc::ColumnGetCount(*table_) - 1);
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || table_ == nullptr) return {};
    const int r = index.row() + 1;
    const int c = index.column() + 1;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return platform::ShapeableText(
                QString::fromStdString(render::CellTextUtf8(*table_, r, c)));
        case Qt::BackgroundRole:
            // Cell colours are stored in BGR order and converted for Qt.
            return QBrush(platform::ColorFromBgr(tabledoc::CellGetBackColor(*table_, r, c)));
        case Qt::ForegroundRole:
            return QBrush(platform::ColorFromBgr(tabledoc::CellGetTextColor(*table_, r, c)));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignCenter);
        default:
            return {};
    }
}

bool TableGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || table_ == nullptr || role != Qt::EditRole) return false;
    const int r = index.row() + 1;
    const int c = index.column() + 1;
    // Typed or pasted, a cell keeps only what the layout can draw, as one
    // read from a file.
    render::SetCellTextUtf8(*table_, r, c, platform::ShapeableText(value.toString()).toStdString());
    emit dataChanged(index, index);
    // Views get the view index; listeners get the table row and column.
    emit CellTextEdited(r, c);
    return true;
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return ColumnLabel(section + 1);
    return QString::number(section + 1);
}

}  // namespace ui
