/*
 * Shows a table in a QTableView backed by the TableGridModel it owns, and takes column widths, row
 * heights and merged blocks from the table on each Refresh. Public methods speak table
 * coordinates, counted from 1, and convert them to the view's, counted from 0. Edits, pastes and
 * script values all reach the table through the model's setData. ApplyGridScriptValue parses the
 * grid's script text into a SelectRange or a TypeCell call.
 */
#include "ui/table_grid_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <charconv>
#include <string_view>

#include "platform/bitmap.h"
#include "tabledoc/grid_merge_state.h"

namespace ui {

TableGridView::TableGridView(QWidget* parent) : QTableView(parent) {
    setObjectName("DeZeDU_bak1");
    // setModel replaces the view's selection model, so it must come before the selectionChanged
    // connection below.
    setModel(&model_);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    // A text wider than its cell is cut, as on the display, not shortened.
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // A minimum of 0 lets a table width or height of 0 be shown as given; Fixed keeps the table's
    // sizes the only ones.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit SelectionChanged(); });
    connect(&model_, &TableGridModel::CellTextEdited, this, &TableGridView::CellTextEdited);
}

void TableGridView::SetTable(tabledoc::GridModel* table) {
    model_.SetTable(table);
    Refresh();
}

void TableGridView::Refresh() {
    // Read before the reset, which clears the selection; SelectRange puts it back, clamped to the
    // new size.
    const tabledoc::CellRange kept = GridGetSelectRange();
    model_.Reload();
    // Spans of the previous contents would otherwise stay.
    clearSpans();
    tabledoc::GridModel* table = model_.Table();
    if (table == nullptr) return;
    // Table column c is view column c - 1; column 0 gets no width because it is not shown.
    for (int c = 1; c < tabledoc::ColumnGetCount(*table); ++c)
        setColumnWidth(c - 1, tabledoc::ColumnGetWidth(*table, c));
    for (int r = 1; r < tabledoc::RowGetCount(*table); ++r)
        setRowHeight(r - 1, tabledoc::RowGetHeight(*table, r));
    for (const tabledoc::CellRange& b : tabledoc::MergedBlocks(*table)) {
        // Blocks starting in row or column 0 lie partly outside the view and are skipped; a block
        // over rows 2-3 and columns 1-2 becomes setSpan(1, 0, 2, 2).
        if (b.startRow < 1 || b.startColumn < 1) continue;
        setSpan(b.startRow - 1, b.startColumn - 1, b.endRow - b.startRow + 1,
                b.endColumn - b.startColumn + 1);
    }
    if (!kept.IsNone()) SelectRange(kept);
}

tabledoc::CellRange TableGridView::GridGetSelectRange() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return {};
    tabledoc::CellRange range{selected.first().row(), selected.first().column(),
                              selected.first().row(), selected.first().column()};
    for (const QModelIndex& i : selected) {
        range.startRow = std::min(range.startRow, i.row());
        range.startColumn = std::min(range.startColumn, i.column());
        range.endRow = std::max(range.endRow, i.row());
        range.endColumn = std::max(range.endColumn, i.column());
    }
    // Back to table coordinates; with nothing selected the default CellRange, the none value, was
    // returned above.
    return {range.startRow + 1, range.startColumn + 1, range.endRow + 1, range.endColumn + 1};
}

void TableGridView::SelectRange(const tabledoc::CellRange& range) {
    selectionModel()->clearSelection();
    if (range.IsNone()) return;
    const int rows = model_.rowCount();
    const int columns = model_.columnCount();
    // Each end is pulled into the view: table rows 3..10 with 5 view rows become view rows 2..4.
    const int r1 = std::clamp(range.startRow - 1, 0, rows - 1);
    const int c1 = std::clamp(range.startColumn - 1, 0, columns - 1);
    const int r2 = std::clamp(range.endRow - 1, 0, rows - 1);
    const int c2 = std::clamp(range.endColumn - 1, 0, columns - 1);
    if (rows == 0 || columns == 0) return;
    const QItemSelection selection(model_.index(r1, c1), model_.index(r2, c2));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current cell to the top-left without changing the selection just made.
    selectionModel()->setCurrentIndex(model_.index(r1, c1), QItemSelectionModel::NoUpdate);
}

void TableGridView::EndEdit() {
    if (state() != QAbstractItemView::EditingState) return;
    // The cell editor is the one widget the view puts on its viewport.
    auto* editor = viewport()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (editor == nullptr) return;
    // commitData comes first, so the typed text reaches setData before closeEditor removes the
    // editor.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TableGridView::TypeCell(int row, int column, const std::string& utf8) {
    const QModelIndex index = model_.index(row - 1, column - 1);
    // Row or column 0, or one beyond the table, gives an invalid index, and nothing is typed.
    if (!index.isValid()) return;
    model_.setData(index, QString::fromStdString(utf8), Qt::EditRole);
}

void TableGridView::keyPressEvent(QKeyEvent* event) {
    // While a cell is being edited, its editor handles the paste itself.
    if (event->matches(QKeySequence::Paste) && state() != QAbstractItemView::EditingState) {
        PasteIntoSelection();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TableGridView::PasteIntoSelection() {
    const tabledoc::CellRange selected = GridGetSelectRange();
    const QString text = QGuiApplication::clipboard()->text();
    // An empty clipboard (or one holding no text) leaves the cell as it is.
    if (selected.IsNone() || text.isEmpty()) return;
    // The whole clipboard text goes into the selection's top-left cell only.
    TypeCell(selected.startRow, selected.startColumn, text.toStdString());
}

void TableGridView::SetSelectionColours(uint32_t background, uint32_t frame) {
    QPalette p = palette();
    p.setColor(QPalette::Highlight, platform::ColorFromBgr(background));
    setPalette(p);
    selectionFrame_ = frame;
}

namespace {

std::optional<int> Number(std::string_view text) {
    int value = 0;
    // The whole text must be one decimal int: "12" gives 12, while "12x", " 12" and "" give none;
    // a leading minus is accepted.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "R,C" as two numbers.
std::optional<std::pair<int, int>> Cell(std::string_view text) {
    const size_t comma = text.find(',');
    // Split at the first comma: "1,2,3" fails because "2,3" is not a number.
    if (comma == std::string_view::npos) return std::nullopt;
    const auto r = Number(text.substr(0, comma));
    const auto c = Number(text.substr(comma + 1));
    if (!r || !c) return std::nullopt;
    return std::pair{*r, *c};
}

bool IsDataCell(const tabledoc::GridModel& table, int row, int column) {
    return row >= 1 && column >= 1 && row < tabledoc::RowGetCount(table) &&
           column < tabledoc::ColumnGetCount(table);
}

}  // namespace

core::Result<void> ApplyGridScriptValue(TableGridView& grid, const std::string& text) {
    const tabledoc::GridModel* table = grid.Table();
    if (table == nullptr) return core::Failure{"no table is open"};
    const size_t equals = text.find('=');
    const size_t colon = text.find(':');
    // An '=' before any ':' makes the text a typing, so the text after '=' may hold ':' and ',';
    // "2,3=a:b" types "a:b" into (2, 3).
    if (equals != std::string::npos && (colon == std::string::npos || colon > equals)) {
        const auto cell = Cell(std::string_view(text).substr(0, equals));
        if (!cell || !IsDataCell(*table, cell->first, cell->second))
            return core::Failure{"not a data cell: " + text.substr(0, equals)};
        grid.TypeCell(cell->first, cell->second, text.substr(equals + 1));
        return core::Done();
    }
    if (colon == std::string::npos)
        return core::Failure{"expected R1,C1:R2,C2 or R,C=TEXT: " + text};
    const auto from = Cell(std::string_view(text).substr(0, colon));
    const auto to = Cell(std::string_view(text).substr(colon + 1));
    if (!from || !to || !IsDataCell(*table, from->first, from->second) ||
        !IsDataCell(*table, to->first, to->second))
        return core::Failure{"not a range of data cells: " + text};
    // The ends may come in any order: "4,5:2,1" selects rows 2..4 and columns 1..5.
    grid.SelectRange({std::min(from->first, to->first), std::min(from->second, to->second),
                      std::max(from->first, to->first), std::max(from->second, to->second)});
    return core::Done();
}

}  // namespace ui
