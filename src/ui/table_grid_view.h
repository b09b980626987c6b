#pragma once
// The grid control of the table editor: shows one table (its data cells at
// their widths and heights, texts, colours, merged blocks) and reports the
// selection. Every change goes to the table through the grid members; the
// view only shows it again.

#include <QTableView>
#include <optional>
#include <string>

#include "core/result.h"
#include "tabledoc/grid_members.h"
#include "ui/table_grid_model.h"

namespace ui {

class TableGridView : public QTableView {
    Q_OBJECT
  public:
    explicit TableGridView(QWidget* parent = nullptr);

    void SetTable(tabledoc::GridModel* table);
    tabledoc::GridModel* Table() const { return model_.Table(); }
    // Shows the table again after a change.
    void Refresh();

    // The selection as table rows and columns, the bounding rectangle of what
    // is selected; all -1 with nothing selected.
    tabledoc::CellRange GridGetSelectRange() const;
    // Selects the table cells of `range` as a drag over them does.
    void SelectRange(const tabledoc::CellRange& range);
    // Ends a cell edit in progress, keeping what was typed.
    void EndEdit();
    // Types `text` into the table cell and ends the edit.
    void TypeCell(int row, int column, const std::string& utf8);

    // Colours of the selection (0x00BBGGRR). The view fills the selection with
    // the background; the frame colour is kept for the grid's property only.
    void SetSelectionColours(uint32_t background, uint32_t frame);
    uint32_t SelectionFrameColour() const { return selectionFrame_; }

  signals:
    void SelectionChanged();
    void CellTextEdited(int row, int column);

  protected:
    // Paste on a selected cell that is not being edited puts the clipboard's
    // text into the selection's first cell, as typing it there would.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void PasteIntoSelection();

    TableGridModel model_;
    uint32_t selectionFrame_ = 0xFF0000;
};

// The grid's two script values: "R1,C1:R2,C2" selects table rows R1..R2 and
// columns C1..C2; "R,C=TEXT" types TEXT into the cell (R, C). Fails when the
// text is neither or names a cell outside the data cells.
core::Result<void> ApplyGridScriptValue(TableGridView& grid, const std::string& text);

}  // namespace ui
