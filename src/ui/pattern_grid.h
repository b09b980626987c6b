#pragma once
// `DG`, the border editor's pattern grid: one 20 x 20 cell per pattern cell
// at a 21-pixel pitch, painted from the bound program in the four cell
// colours. A press and a release with any button mark a rectangle whose cells
// each advance by one colour (the owner changes the program); while a button
// is held the rectangle shows the selection highlight.

#include <QWidget>
#include <functional>

#include "border/editor_rules.h"
#include "core/screen_records.h"

namespace ui {

class PatternGrid : public QWidget {
    Q_OBJECT
  public:
    explicit PatternGrid(QWidget* parent = nullptr);

    // The program whose cells are shown; null shows black cells and marks
    // nothing.
    std::function<const core::Prgrm*()> program;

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
    void FitSize();
    bool InSelection(int column, int row) const;

    int columns_ = core::kRimColumns;
    int rows_ = core::kRimRows;
    border::GridCell start_;
    border::GridCell end_;
    border::GridCell current_;  // the cell under the pointer while a button is held
    bool released_ = true;
};

}  // namespace ui
