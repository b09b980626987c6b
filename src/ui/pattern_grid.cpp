/*
 * Paints a grid of columns_ by rows_ cells from the bound program's border and turns a press, drag
 * and release into a rectangle of cells. ProgramBinding tracks the program node and repaints on a
 * border change, while Program() looks the program up on every call. A press sets start_ and
 * current_, moves update current_ for the highlight, and a release orders the corners into start_
 * and end_; released_ gates moves and releases so they count only after a press here.
 */
#include "ui/pattern_grid.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "border/pattern.h"
#include "platform/bitmap.h"

namespace ui {

namespace {

const QColor kGridLine(192, 192, 192);
const QColor kHighlight(0, 0, 128);
const QColor kBackground(255, 255, 255);  // what a cell without a colour shows

}  // namespace

PatternGrid::PatternGrid(core::ProjectDocument& document, QWidget* parent)
    : QWidget(parent), program_(document, *this) {
    setObjectName("DG");
    setCursor(Qt::PointingHandCursor);
    // Opaque painting means Qt does not clear the widget first, so paintEvent must cover every
    // pixel; its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FitSize();
}

void PatternGrid::BindProgram(const core::DocumentNode& programNode) {
    // A node with no program unbinds, so each cell then paints as a cell value of 0.
    if (programNode.Program() == nullptr) {
        program_.Unbind();
    } else {
        program_.Bind(programNode);
    }
    update();
}

const core::Prgrm* PatternGrid::Program() const {
    const core::DocumentNode* node = program_.Node();
    return node != nullptr ? node->Program() : nullptr;
}

void PatternGrid::SetColumnCount(int count) {
    // Out-of-range counts are pulled in, not refused: 0 becomes 1, and anything above kRimColumns
    // becomes kRimColumns.
    columns_ = std::clamp(count, 1, core::kRimColumns);
    FitSize();
}

void PatternGrid::SetRowCount(int count) {
    rows_ = std::clamp(count, 1, core::kRimRows);
    FitSize();
}

void PatternGrid::FitSize() {
    setFixedSize(columns_ * border::kCellPitch, rows_ * border::kCellPitch);
    update();
}

bool PatternGrid::InSelection(int column, int row) const {
    // The drag can run either way, so each axis is ordered first: start (5,2) with current (3,4)
    // covers columns 3 to 5 and rows 2 to 4.
    return column >= std::min(start_.column, current_.column) &&
           column <= std::max(start_.column, current_.column) &&
           row >= std::min(start_.row, current_.row) && row <= std::max(start_.row, current_.row);
}

void PatternGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The grid-line colour stays visible wherever the cells, kCellSize wide at a kCellPitch step,
    // leave a gap.
    painter.fillRect(rect(), kGridLine);
    const core::Prgrm* p = Program();
    for (int c = 0; c < columns_; ++c) {
        for (int r = 0; r < rows_; ++r) {
            const QRect cell(c * border::kCellPitch, r * border::kCellPitch, border::kCellSize,
                             border::kCellSize);
            if (!released_ && InSelection(c, r)) {
                painter.fillRect(cell, kHighlight);
                continue;
            }
            const auto colour = border::CellColour(p != nullptr ? border::Cell(*p, c, r) : 0);
            painter.fillRect(cell, colour ? platform::ColorFromBgr(*colour) : kBackground);
        }
    }
    emit cellsPainted();
}

void PatternGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    start_ = border::CellAt(at.x(), at.y(), columns_, rows_);
    current_ = start_;
    released_ = false;
    update();
}

void PatternGrid::mouseMoveEvent(QMouseEvent* event) {
    if (released_) return;
    const QPoint at = event->position().toPoint();
    current_ = border::CellAt(at.x(), at.y(), columns_, rows_);
    update();
}

void PatternGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (released_) return;  // a release without a press on the grid
    const QPoint at = event->position().toPoint();
    released_ = true;
    end_ = border::ReleaseCell(at.x(), at.y(), columns_, rows_);
    // Ordering the corners here lets StartCell and EndCell return (lower, higher) whatever the
    // drag direction.
    const border::GridCell low{std::min(start_.column, end_.column),
                               std::min(start_.row, end_.row)};
    const border::GridCell high{std::max(start_.column, end_.column),
                                std::max(start_.row, end_.row)};
    start_ = low;
    end_ = high;
    if (Program() != nullptr) emit cellsMarked(low, high);
    update();
}

}  // namespace ui
