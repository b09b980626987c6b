#include "render/table_renderer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "core/conversion_messages.h"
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
constexpr int kMaxTableFontPoints = 1000;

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

// The pages' rows. A row taller than the window stands alone on its page, so
// the walk always moves on.
std::vector<PageRows> PageBreaks(const GridModel& m, int height) {
    std::vector<PageRows> pages;
    const int32_t rows = tabledoc::RowGetCount(m);
    int32_t first = 1;
    for (;;) {
        int32_t last = first - 1;
        int64_t sum = 0;
        while (last + 1 < rows && sum + tabledoc::RowGetHeight(m, last + 1) <= height) {
            ++last;
            sum += tabledoc::RowGetHeight(m, last);
        }
        if (last < first && first < rows) last = first;
        pages.push_back({first, last});
        if (rows <= last + 1) return pages;
        first = last + 1;
    }
}

// Columns 1..cl whose running width stays within the window.
int32_t ColumnsThatFit(const GridModel& m, int width, int64_t& total) {
    const int32_t columns = tabledoc::ColumnGetCount(m);
    int32_t last = 0;
    total = 0;
    while (last + 1 < columns && total + tabledoc::ColumnGetWidth(m, last + 1) <= width) {
        ++last;
        total += tabledoc::ColumnGetWidth(m, last);
    }
    return last;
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

struct PageLayout {
    int32_t lastColumn = 0;  // cl
    int64_t tableWidth = 0;  // TW
    TableBorder border;
};

core::Result<void> DrawPage(const GridModel& m, const PageLayout& layout, const PageRows& rows,
                            platform::Bitmap& image) {
    const int width = image.Width();
    const int height = image.Height();
    image.Fill(0);
    int64_t th = 0;
    for (int32_t r = rows.first; r <= rows.last; ++r) th += tabledoc::RowGetHeight(m, r);
    const int64_t tw = layout.tableWidth;
    const int x0 = static_cast<int>(std::max<int64_t>(0, width / 2 - tw / 2));
    const int y0 = static_cast<int>(std::max<int64_t>(0, height / 2 - th / 2));
    const int right = static_cast<int>(std::min<int64_t>(x0 + tw, 1 << 20));
    const int bottom = static_cast<int>(std::min<int64_t>(y0 + th, 1 << 20));

    platform::Canvas canvas(image);
    canvas.SetPen(layout.border.color, layout.border.style == 0 ? layout.border.width : 1);
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x0, bottom);
    canvas.LineTo(right, bottom);
    canvas.LineTo(right, y0);
    canvas.LineTo(x0, y0);
    int64_t x = 0;
    for (int32_t c = 1; c < layout.lastColumn; ++c) {
        x += tabledoc::ColumnGetWidth(m, c);
        canvas.MoveTo(x0 + static_cast<int>(x), y0);
        canvas.LineTo(x0 + static_cast<int>(x), bottom);
    }
    int64_t y = 0;
    for (int32_t r = rows.first; r < rows.last; ++r) {
        y += tabledoc::RowGetHeight(m, r);
        canvas.MoveTo(x0, y0 + static_cast<int>(y));
        canvas.LineTo(right, y0 + static_cast<int>(y));
    }

    // Every cell inside the lines, then each merged block whose top-left cell
    // is on the page over its cells, as one cell.
    std::vector<CellText> texts;
    std::vector<CellText> blockTexts;
    int cx1 = 0;
    for (int32_t c = 1; c <= layout.lastColumn; ++c) {
        const int cx2 = cx1 + tabledoc::ColumnGetWidth(m, c);
        int ry1 = 0;
        for (int32_t r = rows.first; r <= rows.last; ++r) {
            const int ry2 = ry1 + tabledoc::RowGetHeight(m, r);
            const platform::Rect rect{x0 + cx1 + 1, y0 + ry1 + 1, x0 + cx2, y0 + ry2};
            canvas.FillRect(rect, tabledoc::CellGetBackColor(m, r, c));
            const auto added = CollectText(m, r, c, rect, texts);
            if (!added.ok()) return added.failure();
            ry1 = ry2;
        }
        cx1 = cx2;
    }
    if (auto drawn = DrawTexts(image, texts); !drawn.ok()) return drawn;

    cx1 = 0;
    for (int32_t c = 1; c <= layout.lastColumn; ++c) {
        int ry1 = 0;
        for (int32_t r = rows.first; r <= rows.last;) {
            const tabledoc::CellRange block = tabledoc::CellGetMergeRange(m, r, c);
            if (tabledoc::CellIsMerged(m, r, c) != 0 && block.startRow == r &&
                block.startColumn == c) {
                const int bh = tabledoc::CellGetMergeHeight(m, r, c);
                const platform::Rect rect{x0 + cx1 + 1, y0 + ry1 + 1,
                                          x0 + cx1 + tabledoc::CellGetMergeWidth(m, r, c),
                                          y0 + ry1 + bh};
                canvas.FillRect(rect, tabledoc::CellGetBackColor(m, r, c));
                const auto added = CollectText(m, r, c, rect, blockTexts);
                if (!added.ok()) return added.failure();
                r += block.endRow - block.startRow + 1;
                ry1 += bh;
            } else {
                ry1 += tabledoc::RowGetHeight(m, r);
                ++r;
            }
        }
        cx1 += tabledoc::ColumnGetWidth(m, c);
    }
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
                                          const TableBorder& current) {
    TablePages result;
    result.border = BorderOf(model, current);
    if (width <= 0 || height <= 0) return result;
    PageLayout layout;
    layout.border = result.border;
    layout.lastColumn = ColumnsThatFit(model, width, layout.tableWidth);
    const std::vector<PageRows> pages = PageBreaks(model, height);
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
