#include "render/table_renderer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <vector>

#include "core/conversion_messages.h"
#include "core/document_limits.h"
#include "platform/canvas.h"
#include "platform/fonts.h"
#include "platform/gbk.h"
#include "platform/shapeable_text.h"
#include "platform/text_parts.h"
#include "render/text_settings.h"
#include "tabledoc/grid_members.h"

namespace render {

namespace {

using tabledoc::GridModel;

// Font sizes beyond this many points draw at it; a typed size cannot ask for
// a glyph larger than any window.

struct PageRows {
    int32_t first = 1;  // f
    int32_t last = 0;   // rl; last < first when the table has no data rows
};

struct CellText {
    platform::Rect rect;
    std::string text;  // UTF-8
    uint32_t color = 0;
    int points = kDefaultTableFontPoints;
    int32_t row = 0;
    int32_t column = 0;
};

// A row's height or a column's width as the drawing takes it: a size below
// zero, which no editor gives, is none.
int64_t Extent(int32_t size) {
    return std::max<int32_t>(size, 0);
}

int64_t RowExtent(const GridModel& m, int32_t row) {
    return Extent(tabledoc::RowGetHeight(m, row));
}

int64_t ColumnExtent(const GridModel& m, int32_t column) {
    return Extent(tabledoc::ColumnGetWidth(m, column));
}

// The pages' rows. A row taller than the window stands alone on its page, so
// the walk always moves on and there are never more pages than rows.
std::vector<PageRows> PageBreaks(const GridModel& m, int height) {
    std::vector<PageRows> pages;
    const int32_t rows = tabledoc::RowGetCount(m);
    int32_t first = 1;
    for (;;) {
        int32_t last = first - 1;
        int64_t sum = 0;
        while (last + 1 < rows && sum + RowExtent(m, last + 1) <= height) {
            ++last;
            sum += RowExtent(m, last);
        }
        if (last < first && first < rows) last = first;
        pages.push_back({first, last});
        if (rows <= last + 1) return pages;
        first = last + 1;
    }
}

// Running sums of the rows' heights or the columns' widths: the extent of a
// run of them at once, whatever its length.
class Extents {
  public:
    Extents(int32_t count, const std::function<int64_t(int32_t)>& extent) : sums_(1, 0) {
        sums_.reserve(static_cast<size_t>(std::max(count, 0)) + 1);
        for (int32_t i = 0; i < count; ++i) sums_.push_back(sums_.back() + extent(i));
    }
    // From `first` to `last`, both included; indexes outside the table count
    // nothing.
    int64_t Between(int32_t first, int32_t last) const {
        const int64_t count = static_cast<int64_t>(sums_.size()) - 1;
        const int64_t from = std::clamp<int64_t>(first, 0, count);
        const int64_t to = std::clamp<int64_t>(int64_t{last} + 1, from, count);
        return sums_[static_cast<size_t>(to)] - sums_[static_cast<size_t>(from)];
    }

  private:
    std::vector<int64_t> sums_;
};

// What every page draws of the columns: columns 1..cl whose running width
// stays within the window, where their lines fall and which of them have an
// inside to fill.
struct ColumnLayout {
    int32_t lastColumn = 0;           // cl
    int64_t tableWidth = 0;           // TW
    std::vector<int64_t> left;        // each column's left edge, from column 1 on
    std::vector<int64_t> innerLines;  // the lines between the columns, each place once
    std::vector<int32_t> filled;      // the columns at least 2 pixels wide
};

ColumnLayout LayColumns(const GridModel& m, int width) {
    ColumnLayout layout;
    const int32_t columns = tabledoc::ColumnGetCount(m);
    layout.left.push_back(0);
    while (layout.lastColumn + 1 < columns &&
           layout.tableWidth + ColumnExtent(m, layout.lastColumn + 1) <= width) {
        const int32_t c = ++layout.lastColumn;
        if (ColumnExtent(m, c) >= 2) layout.filled.push_back(c);
        layout.tableWidth += ColumnExtent(m, c);
        layout.left.push_back(layout.tableWidth);
    }
    for (int32_t c = 1; c < layout.lastColumn; ++c) {
        const int64_t x = layout.left[static_cast<size_t>(c)];
        if (layout.innerLines.empty() || layout.innerLines.back() != x)
            layout.innerLines.push_back(x);
    }
    return layout;
}

TableBorder BorderOf(const GridModel& m, const TableBorder& current) {
    const tabledoc::CellBorder entry = tabledoc::CellGetBorder(m, 1, 1, 15);
    if (entry.nLineWidth < 1) return current;
    TableBorder border = current;
    border.color = static_cast<uint32_t>(entry.crLineColor) & 0x00FFFFFF;
    border.width = entry.nLineWidth;
    return border;
}

// A cell's text to draw in `rect`, or the error of its font size.
core::Result<bool> CollectText(const GridModel& m, int32_t r, int32_t c, const platform::Rect& rect,
                               std::vector<CellText>& texts) {
    const std::string value = tabledoc::CellGetValue(m, r, c);
    if (value.empty()) return false;
    const auto size = TableFontSize(tabledoc::CellGetTextFontProperty(m, r, c, "fontsize"));
    if (!size.ok()) return size.failure();
    texts.push_back(
        {rect, platform::FromGbk(value), tabledoc::CellGetTextColor(m, r, c), size.value(), r, c});
    return true;
}

// The columns around a text's advance its glyphs may reach (overhangs).
int TextMargin(const QFontMetrics& metrics) {
    return 4 * metrics.height();
}

// A cell's text, centred as one line. A text wider than Qt's layout reaches
// (a few ten thousand characters in a large font) is drawn in parts, of which
// only those near the cell are placed, so no glyph lands back over the cell.
core::Result<void> DrawCellText(QPainter& painter, const CellText& t, const QString& text,
                                const QRect& rect) {
    const QFont font = painter.font();
    const QFontMetrics metrics(font);
    const int margin = TextMargin(metrics);
    const platform::MeasuredText measured =
        platform::MeasureText(text, font, platform::kTextLayoutReach - margin);
    if (!measured.cut) {
        painter.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text);
        return core::Done();
    }
    if (!measured.advance)
        return core::Failure{"第 " + std::to_string(t.row) + " 行第 " + std::to_string(t.column) +
                             " 列单元格的" + UndrawableTextMessage()};
    const double left = rect.left() + (rect.width() - static_cast<double>(*measured.advance)) / 2;
    const double baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    platform::DrawTextParts(painter, text, *measured.cut, QPointF(std::floor(left), baseline),
                            rect.left() - margin, rect.right() + 1 + margin);
    return core::Done();
}

// One centred line per cell, clipped to the cell, with the text drawing flags
// centre, vertical centre and single line.
core::Result<void> DrawTexts(platform::Bitmap& image, const std::vector<CellText>& texts) {
    if (texts.empty()) return core::Done();
    QPainter painter(&image.Image());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    platform::FontSpec spec;
    for (const CellText& t : texts) {
        if (t.rect.IsEmpty()) continue;
        spec.size = t.points;
        const QRect rect(t.rect.left, t.rect.top, t.rect.Width(), t.rect.Height());
        painter.setFont(platform::MakeFont(spec));
        painter.setPen(platform::ColorFromBgr(t.color));
        painter.setClipRect(rect);
        const QString text = platform::ShapeableText(
            QString::fromUtf8(t.text.data(), static_cast<qsizetype>(t.text.size())));
        if (auto drawn = DrawCellText(painter, t, text, rect); !drawn.ok()) return drawn;
    }
    return core::Done();
}

// Where a page's table lies in the image and the rows it holds.
struct PagePlace {
    int x0 = 0;
    int y0 = 0;
    int right = 0;
    int bottom = 0;
    PageRows rows;
    std::vector<int64_t> top;  // each row's top from the table's, and the table's bottom
};

// A place on the page: beyond a million pixels nothing lands on any image.
int Clamped(int64_t place) {
    return static_cast<int>(std::min<int64_t>(place, 1 << 20));
}

PagePlace PlacePage(const GridModel& m, const ColumnLayout& columns, const PageRows& rows,
                    const platform::Bitmap& image) {
    PagePlace page;
    page.rows = rows;
    page.top.push_back(0);
    for (int32_t r = rows.first; r <= rows.last; ++r)
        page.top.push_back(page.top.back() + RowExtent(m, r));
    const int64_t th = page.top.back();
    const int64_t tw = columns.tableWidth;
    page.x0 = static_cast<int>(std::max<int64_t>(0, image.Width() / 2 - tw / 2));
    page.y0 = static_cast<int>(std::max<int64_t>(0, image.Height() / 2 - th / 2));
    page.right = Clamped(page.x0 + tw);
    page.bottom = Clamped(page.y0 + th);
    return page;
}

int64_t RowTop(const PagePlace& page, int32_t row) {
    return page.top[static_cast<size_t>(row - page.rows.first)];
}

// The outline and the lines between the columns and rows, each place once.
void DrawLines(platform::Canvas& canvas, const ColumnLayout& columns, const PagePlace& page) {
    const int x0 = page.x0;
    const int y0 = page.y0;
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x0, page.bottom);
    canvas.LineTo(page.right, page.bottom);
    canvas.LineTo(page.right, y0);
    canvas.LineTo(x0, y0);
    for (const int64_t x : columns.innerLines) {
        canvas.MoveTo(Clamped(x0 + x), y0);
        canvas.LineTo(Clamped(x0 + x), page.bottom);
    }
    int64_t drawn = -1;
    for (int32_t r = page.rows.first; r < page.rows.last; ++r) {
        const int64_t y = RowTop(page, r + 1);
        if (y == drawn) continue;
        drawn = y;
        canvas.MoveTo(x0, Clamped(y0 + y));
        canvas.LineTo(page.right, Clamped(y0 + y));
    }
}

// Every cell inside the lines that has an inside to fill: its back colour,
// and its text to draw. A cell of a column or row narrower than 2 pixels
// shows nothing of itself, so it is neither filled nor read.
core::Result<void> FillCells(const GridModel& m, platform::Canvas& canvas,
                             const ColumnLayout& columns, const PagePlace& page,
                             std::vector<CellText>& texts) {
    std::vector<int32_t> rows;
    for (int32_t r = page.rows.first; r <= page.rows.last; ++r)
        if (RowExtent(m, r) >= 2) rows.push_back(r);
    for (const int32_t c : columns.filled) {
        const int64_t cx1 = columns.left[static_cast<size_t>(c - 1)];
        const int64_t cx2 = columns.left[static_cast<size_t>(c)];
        for (const int32_t r : rows) {
            const platform::Rect rect{
                Clamped(page.x0 + cx1 + 1), Clamped(page.y0 + RowTop(page, r) + 1),
                Clamped(page.x0 + cx2), Clamped(page.y0 + RowTop(page, r + 1))};
            canvas.FillRect(rect, tabledoc::CellGetBackColor(m, r, c));
            const auto added = CollectText(m, r, c, rect, texts);
            if (!added.ok()) return added.failure();
        }
    }
    return core::Done();
}

// The merged blocks whose top-left cell is on the page, column by column and
// down each column, a block's rows passed over once it is drawn. Only cells a
// document holds can start a block, so only those are looked at.
std::vector<tabledoc::CellPosition> BlockOrigins(const GridModel& m, const ColumnLayout& columns,
                                                 const PageRows& rows) {
    std::vector<tabledoc::CellPosition> origins;
    if (rows.last < rows.first) return origins;
    const auto from = m.cells.lower_bound({rows.first, 1});
    const auto to = m.cells.lower_bound({rows.last + 1, 0});
    for (auto it = from; it != to; ++it) {
        const auto [r, c] = it->first;
        if (c < 1 || c > columns.lastColumn || tabledoc::CellIsMerged(m, r, c) == 0) continue;
        const tabledoc::CellRange block = tabledoc::CellGetMergeRange(m, r, c);
        if (block.startRow == r && block.startColumn == c) origins.emplace_back(c, r);
    }
    std::sort(origins.begin(), origins.end());
    std::vector<tabledoc::CellPosition> drawn;
    int32_t column = 0;
    int64_t nextRow = 0;
    for (const auto& [c, r] : origins) {
        if (c != column) nextRow = 0;
        column = c;
        if (r < nextRow) continue;
        const tabledoc::CellRange block = tabledoc::CellGetMergeRange(m, r, c);
        nextRow = int64_t{r} + std::max(1, block.endRow - block.startRow + 1);
        drawn.emplace_back(r, c);
    }
    return drawn;
}

// Each merged block whose top-left cell is on the page, over its cells, as
// one cell.
core::Result<void> FillBlocks(const GridModel& m, platform::Canvas& canvas,
                              const ColumnLayout& columns, const Extents& widths,
                              const Extents& heights, const PagePlace& page,
                              std::vector<CellText>& texts) {
    for (const auto& [r, c] : BlockOrigins(m, columns, page.rows)) {
        const tabledoc::CellRange block = tabledoc::CellGetMergeRange(m, r, c);
        const int64_t left = page.x0 + columns.left[static_cast<size_t>(c - 1)];
        const int64_t top = page.y0 + RowTop(page, r);
        const platform::Rect rect{
            Clamped(left + 1), Clamped(top + 1),
            Clamped(left + widths.Between(block.startColumn, block.endColumn)),
            Clamped(top + heights.Between(block.startRow, block.endRow))};
        canvas.FillRect(rect, tabledoc::CellGetBackColor(m, r, c));
        const auto added = CollectText(m, r, c, rect, texts);
        if (!added.ok()) return added.failure();
    }
    return core::Done();
}

// What every page shares.
struct TableLayout {
    TableLayout(const GridModel& m, int width, const TableBorder& lines)
        : columns(LayColumns(m, width)),
          widths(tabledoc::ColumnGetCount(m), [&m](int32_t c) { return ColumnExtent(m, c); }),
          heights(tabledoc::RowGetCount(m), [&m](int32_t r) { return RowExtent(m, r); }),
          border(lines) {}
    ColumnLayout columns;
    Extents widths;
    Extents heights;
    TableBorder border;
};

core::Result<void> DrawPage(const GridModel& m, const TableLayout& layout, const PageRows& rows,
                            platform::Bitmap& image) {
    image.Fill(0);
    const PagePlace page = PlacePage(m, layout.columns, rows, image);
    platform::Canvas canvas(image);
    canvas.SetPen(layout.border.color, layout.border.style == 0 ? layout.border.width : 1);
    DrawLines(canvas, layout.columns, page);
    std::vector<CellText> texts;
    if (auto filled = FillCells(m, canvas, layout.columns, page, texts); !filled.ok())
        return filled;
    if (auto drawn = DrawTexts(image, texts); !drawn.ok()) return drawn;
    std::vector<CellText> blockTexts;
    if (auto filled =
            FillBlocks(m, canvas, layout.columns, layout.widths, layout.heights, page, blockTexts);
        !filled.ok())
        return filled;
    return DrawTexts(image, blockTexts);
}

}  // namespace

core::Result<int> TableFontSize(const std::string& fontsize) {
    if (fontsize.empty()) return kDefaultTableFontPoints;
    std::string_view digits = fontsize;
    if (digits.front() == '+') digits.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return core::Failure{core::NotAValidValue(platform::FromGbk(fontsize))};
    if (value < 1) return kDefaultTableFontPoints;
    return std::min(value, kMaxTableFontPoints);
}

core::Result<TablePages> RenderTablePages(const GridModel& model, int width, int height,
                                          const TableBorder& current, int64_t maxPixels) {
    TablePages result;
    result.border = BorderOf(model, current);
    if (width <= 0 || height <= 0) return result;
    const std::vector<PageRows> pages = PageBreaks(model, height);
    const int64_t pixels = static_cast<int64_t>(pages.size()) * width * height;
    if (pages.size() > 1 && pixels > maxPixels)
        return core::Failure{"表格有 " + std::to_string(pages.size()) + " 页，共 " +
                             std::to_string(pixels) + " 像素，超过 " + std::to_string(maxPixels) +
                             " 像素"};
    const TableLayout layout(model, width, result.border);
    platform::Bitmap image(width, height);
    result.pages = platform::Bitmap(width, static_cast<int>(pages.size()) * height);
    for (size_t k = 0; k < pages.size(); ++k) {
        const auto drawn = DrawPage(model, layout, pages[k], image);
        if (!drawn.ok()) return drawn.failure();
        const int top = static_cast<int>(k) * height;
        platform::CopyPixels(result.pages, {0, top, width, top + height}, image,
                             {0, 0, width, height});
    }
    result.pageCount = static_cast<int32_t>(pages.size());
    return result;
}

}  // namespace render
