#pragma once
// `DG`, the border editor's pattern grid: one 20 x 20 cell per pattern cell
// at a 21-pixel pitch, painted from the bound program in the four cell
// colours. The grid binds to its program node itself and paints again when
// the program's border changes by any path. A press and a release with any button mark a rectangle
// whose cells each advance by one colour (the owner changes the program); while a button is held
// the rectangle shows the selection highlight.

#include <QWidget>

#include "border/editor_rules.h"
#include "core/project_document.h"
#include "core/screen_records.h"
#include "ui/node_binding.h"

namespace ui {

class PatternGrid : public QWidget {
    Q_OBJECT
  public:
    PatternGrid(core::ProjectDocument& document, QWidget* parent = nullptr);

    // Shows the cells of the program of `programNode` from now on; a node of
    // another level shows none.
    void BindProgram(const core::DocumentNode& programNode);
    // The program whose cells are shown, fetched anew from the document; null
    // (black cells, nothing marked) when none is bound or it has gone.
    const core::Prgrm* Program() const;

    int ColumnCount() const { return columns_; }
    int RowCount() const { return rows_; }
    // At least one column and one row; the widget takes the counts x 21 pixels.
    void SetColumnCount(int count);
    void SetRowCount(int count);

    // The rectangle of the last press and release, (lower, higher).
    border::GridCell StartCell() const { return start_; }
    border::GridCell EndCell() const { return end_; }
    bool Released() const { return released_; }

  signals:
    // After every paint of the cells (the editor arms its border refresh).
    void cellsPainted();
    // A release marked the rectangle (lower, higher) of a shown program: its
    // cells advance.
    void cellsMarked(border::GridCell low, border::GridCell high);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // The grid's ear on its program: a change of the border paints it again.
    class ProgramBinding : public NodeBinding {
      public:
        ProgramBinding(core::ProjectDocument& document, PatternGrid& grid)
            : NodeBinding(document, core::fields::kBorder), grid_(grid) {}

      private:
        void Refill(core::DocumentNode&) override { grid_.update(); }
        PatternGrid& grid_;
    };

    void FitSize();
    bool InSelection(int column, int row) const;

    int columns_ = core::kRimColumns;
    int rows_ = core::kRimRows;
    border::GridCell start_;
    border::GridCell end_;
    border::GridCell current_;  // the cell under the pointer while a button is held
    bool released_ = true;
    ProgramBinding program_;
};

}  // namespace ui
