#include "render/rich_text_pages.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "core/document_limits.h"
#include "platform/canvas.h"
#include "platform/text_parts.h"
#include "render/boxed_text.h"
#include "render/long_words.h"

namespace render {

namespace {

// Line placement after the rich-edit rules: a single line is as high as its
// font; exact and at-least spacing are given in twips (15 a pixel at 96 dpi);
// multiple spacing in 240ths of a line. Text sits on the bottom of its line.
qreal LineAdvance(const ParagraphStyle& style, qreal natural) {
    switch (style.rule) {
        case LineRule::Single:
            return natural;
        case LineRule::Exact:
            return std::abs(style.value) / 15.0;
        case LineRule::AtLeast:
            return std::max(natural, std::abs(style.value) / 15.0);
        case LineRule::Multiple:
            return natural * std::abs(style.value) / 240.0;
    }
    return natural;
}

// How far down lines are placed: far past any page the pixel budget lets
// through, and well inside int.
constexpr qreal kLayoutCeiling = qreal{1 << 30};

struct PlacedLine {
    LineBox box;
    QTextLine line;  // positioned at its drawing place in the layout
    QTextBlock block;
};

// Where a line may break: nowhere, at word boundaries (or anywhere in a word
// wider than the line), or after any character.
enum class Breaks { None, Words, Anywhere };

QTextOption::WrapMode WrapModeOf(Breaks breaks) {
    switch (breaks) {
        case Breaks::None:
            return QTextOption::NoWrap;
        case Breaks::Words:
            return QTextOption::WrapAtWordBoundaryOrAnywhere;
        case Breaks::Anywhere:
            return QTextOption::WrapAnywhere;
    }
    return QTextOption::NoWrap;
}

// Where a layout may stop: past `pages` pages of `height`, cut between lines
// as NextPageStart cuts them, or, for a column, below `pages` heights.
struct PageStop {
    int pages = 0;
    int height = 0;
    bool column = false;
};

// The pages the placed lines start, followed line by line: a line opens a
// page when it is the first or no longer fits below the top of the page it
// would join.
class PageCount {
  public:
    explicit PageCount(int height) : height_(height) {}
    void Add(const LineBox& box) {
        if (pages_ == 0 || box.bottom - pageTop_ > height_) {
            pageTop_ = box.top;
            ++pages_;
        }
    }
    int Pages() const { return pages_; }

  private:
    int height_;
    int pageTop_ = 0;
    int pages_ = 0;
};

struct Placement {
    std::vector<PlacedLine> lines;
    bool stopped = false;  // at the first line past the pages of the stop
    // Stopped: where the line after the last one placed ends, laid out as it
    // would be, in the same paragraph; the paragraph's end when it has none.
    // No line placed depends on the text from there on.
    int reach = 0;
};

// Lays the blocks out at `width` and places the lines that hold characters
// of the document one below the other, aligned as their paragraphs are, or
// to the left: every block, or, given a stop, up to the first line that
// opens a page past it, which is placed too.
Placement PlaceLines(QTextDocument& layout, qreal width, Breaks breaks, bool leftAligned = false,
                     std::optional<PageStop> stop = std::nullopt) {
    Placement placement;
    std::vector<PlacedLine>& placed = placement.lines;
    PageCount pages(stop ? stop->height : 0);
    const int end = layout.characterCount() - 1;
    qreal y = 0;
    for (QTextBlock block = layout.begin(); block.isValid(); block = block.next()) {
        if (block.position() >= end && block != layout.begin()) break;
        const QTextBlockFormat format = block.blockFormat();
        const ParagraphStyle style = ParagraphStyleOf(format);
        QTextOption option = layout.defaultTextOption();
        option.setAlignment(leftAligned ? Qt::AlignLeft : format.alignment());
        option.setWrapMode(WrapModeOf(breaks));
        QTextLayout* lines = block.layout();
        lines->setTextOption(option);
        const std::optional<LongWords> words =
            breaks == Breaks::Words ? std::optional<LongWords>(block.text()) : std::nullopt;
        const auto layOut = [&](QTextLine& line) {
            if (words)
                LayOutWordLine(*lines, line, width, option, *words);
            else
                line.setLineWidth(width);
        };
        lines->beginLayout();
        for (QTextLine line = lines->createLine(); line.isValid(); line = lines->createLine()) {
            layOut(line);
            const qreal natural = std::ceil(line.height());
            const qreal advance = LineAdvance(style, natural);
            // A line spacing read from a file can be any size; lines past the
            // ceiling are never rendered, and their tops would pass int.
            if (y + advance > kLayoutCeiling) {
                lines->endLayout();
                return placement;
            }
            line.setPosition(QPointF(0, y + advance - natural));
            const int start = block.position() + line.textStart();
            PlacedLine entry{
                {start, static_cast<int>(std::floor(y)), static_cast<int>(std::floor(y + advance))},
                line,
                block};
            y += advance;
            if (start >= end) continue;
            placed.push_back(entry);
            if (!stop) continue;
            pages.Add(entry.box);
            const bool past = stop->column ? entry.box.top >= int64_t{stop->pages} * stop->height
                                           : pages.Pages() > stop->pages;
            if (past) {
                QTextLine next = lines->createLine();
                if (next.isValid()) layOut(next);
                placement.reach =
                    block.position() +
                    (next.isValid() ? next.textStart() + next.textLength() : block.length() - 1);
                lines->endLayout();
                placement.stopped = true;
                return placement;
            }
        }
        lines->endLayout();
    }
    return placement;
}

std::vector<LineBox> BoxesOf(const std::vector<PlacedLine>& placed) {
    std::vector<LineBox> boxes;
    boxes.reserve(placed.size());
    for (const PlacedLine& line : placed) boxes.push_back(line.box);
    return boxes;
}

// A painter on the bitmap that draws as the control does: nothing smoothed.
void PreparePainter(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
}

// Draws lines [first, last) moved by `origin`, inside `clip` of the bitmap.
// Every format names its colour but those of boxed characters, which the
// line leaves to the painter's pen, drawing nothing, and are drawn after.
void DrawLines(QPainter& painter, const std::vector<PlacedLine>& placed, size_t first, size_t last,
               const QPoint& origin, const QRect& clip, const BoxedRuns& boxed) {
    painter.setClipRect(clip);
    painter.setPen(Qt::NoPen);
    for (size_t i = first; i < last; ++i) {
        placed[i].line.draw(&painter, origin);
        DrawBoxedText(painter, boxed, placed[i].block, placed[i].line, origin);
    }
}

// Width of a layout without wrapping, wide enough for any line.
constexpr qreal kUnboundedWidth = 1'000'000;

// The most pages that fit the most pixels a rendered text may take, so that
// a huge text in a tiny window cannot take the memory.
int MostPages(const PageGeometry& page) {
    const int64_t pagePixels = int64_t{page.width} * page.height;
    return static_cast<int>(std::clamp<int64_t>(page.maxPixels / pagePixels, 1, INT_MAX - 1));
}

int FittingPages(int pages, const PageGeometry& page) {
    return std::min(pages, MostPages(page));
}

// Page `k` of `bitmap`, drawn by `draw` (given the painter and the clip of
// the page's text) on a sheet of one page filled with `background`, then
// copied into its place. What the painter does for a line then costs in
// proportion to the page, never to the whole stack of pages: a clip on the
// stack makes the painter keep a list of spans as tall as the stack, built
// again for each clip, and a complex script's glyphs need those spans. Lines
// move by whole pixels only, so the pixels are those of a drawing on the stack.
template <class Draw>
void DrawOnPage(platform::Bitmap& bitmap, int k, const PageGeometry& page, uint32_t background,
                const Draw& draw) {
    platform::Bitmap sheet(page.width, page.height);
    sheet.Fill(background);
    {
        QPainter painter(&sheet.Image());
        PreparePainter(painter);
        draw(painter,
             QRect(0, page.topOffset, page.width, std::max(0, page.height - page.topOffset)));
    }
    const int pageTop = k * page.height;
    platform::CopyPixels(bitmap, {0, pageTop, page.width, pageTop + page.height}, sheet,
                         {0, 0, page.width, page.height});
}

// The stop of the pages, or the column, that the most pixels hold.
PageStop StopOf(const PageGeometry& page, RichTextMode mode) {
    return {MostPages(page), page.height, mode == RichTextMode::Column};
}

// The work of a text past the pages kept stops at the first line past them.
platform::Bitmap DrawPages(const Placement& placement, const BoxedRuns& boxed,
                           const PageGeometry& page, uint32_t background, NeededPages& needed) {
    const std::vector<PlacedLine>& placed = placement.lines;
    const std::vector<LineBox> boxes = BoxesOf(placed);
    std::vector<std::pair<size_t, size_t>> pages;
    for (size_t first = 0; first < boxes.size();) {
        const size_t next = NextPageStart(boxes, first, page.height);
        pages.emplace_back(first, next);
        first = next;
    }
    if (pages.empty()) pages.emplace_back(0, 0);
    needed = {static_cast<int>(pages.size()), placement.stopped};
    pages.resize(static_cast<size_t>(FittingPages(needed.count, page)));

    platform::Bitmap bitmap(page.width, page.height * static_cast<int>(pages.size()));
    bitmap.Fill(background);
    for (size_t k = 0; k < pages.size(); ++k) {
        // Plain names, not a structured binding: the lambda below captures them.
        const size_t first = pages[k].first;
        const size_t last = pages[k].second;
        if (first == last) continue;
        DrawOnPage(bitmap, static_cast<int>(k), page, background,
                   [&](QPainter& painter, const QRect& clip) {
                       DrawLines(painter, placed, first, last,
                                 QPoint(0, page.topOffset - boxes[first].top), clip, boxed);
                   });
    }
    return bitmap;
}

// Laid out no further than the first line below the heights kept.
platform::Bitmap DrawColumn(const Placement& placement, const BoxedRuns& boxed,
                            const PageGeometry& page, uint32_t background, NeededPages& needed) {
    const std::vector<PlacedLine>& placed = placement.lines;
    const int textHeight = placed.empty() ? 0 : placed.back().box.bottom;
    needed = {(textHeight + page.height - 1) / page.height, placement.stopped};
    const int heights = FittingPages(needed.count, page);
    platform::Bitmap bitmap(page.width, heights * page.height);
    if (heights == 0) return bitmap;
    bitmap.Fill(background);
    QPainter painter(&bitmap.Image());
    PreparePainter(painter);
    DrawLines(painter, placed, 0, placed.size(), QPoint(0, page.topOffset),
              QRect(0, page.topOffset, page.width, bitmap.Height() - page.topOffset), boxed);
    return bitmap;
}

// The paragraphs first put into a layout that may stop before the text ends;
// a layout that ends before its stop is made again with four times as many,
// so the paragraphs filled in all stay under twice those the stop needs,
// with these few beside them.
constexpr size_t kFirstParagraphs = 64;

// The same of the characters, doubled each time: a single paragraph of
// megabytes is laid out only as far as its lines reach the stop.
constexpr size_t kFirstCharacters = size_t{1} << 16;

// A paragraph cut short lays out as the whole one does up to a little before
// the cut: how far a line goes depends on the next word, and a character's
// shape and its break on those next to it. The text within this many
// characters of the cut counts for nothing.
constexpr int kCutMargin = 64;

TextExtent Grown(TextExtent extent) {
    const auto times = [](size_t n, size_t factor) {
        return n <= SIZE_MAX / factor ? n * factor : SIZE_MAX;
    };
    return {times(extent.paragraphs, 4), times(extent.characters, 2)};
}

// A layout document of the text's first paragraphs whose lines, placed up to
// `stop`, reach it; of all its paragraphs when they do not.
struct StoppedLayout {
    std::unique_ptr<QTextDocument> document;
    BoxedText boxed;  // marked before the lines are laid out
    Placement placement;
};

// Whether the lines placed up to the stop are those of the whole text: the
// text read goes on past what they depend on.
bool ClearOfCut(const StoppedLayout& layout, const TextRest& rest) {
    if (!rest.more) return true;
    if (!layout.placement.stopped) return false;
    if (!rest.cut) return true;
    const QTextDocument& document = *layout.document;
    const int reach = layout.placement.reach;
    return reach < document.lastBlock().position() ||
           reach <= document.characterCount() - 1 - kCutMargin;
}

StoppedLayout LayOutUpTo(const ParagraphReader& read, const PageGeometry& page, PageStop stop) {
    for (TextExtent most{kFirstParagraphs, kFirstCharacters};; most = Grown(most)) {
        TextRest rest;
        const RichText paragraphs = read(most, rest);
        StoppedLayout layout{std::make_unique<QTextDocument>(), {}, {}};
        FillDocument(*layout.document, paragraphs, FontUnits::LayoutPixels);
        layout.boxed = MarkBoxedText(*layout.document);
        layout.placement = PlaceLines(*layout.document, page.width, Breaks::Words, false, stop);
        if (ClearOfCut(layout, rest)) return layout;
    }
}

// Qt holds a line's width and its glyphs' places in 26.6 fixed point, which
// passes its range past 2^25 pixels: the width comes back wrong and the
// glyphs beyond land back on the first pages. Lines up to this wide are
// laid out as they always were.
constexpr qreal kWholeLineWidth = qreal(platform::kTextLayoutReach / 4);

// The width of the widest paragraph of a single-line layout whose paragraph
// is wider than kWholeLineWidth: laid out in lines of that width, whose
// advances add up to the paragraph's; none when every paragraph fits one.
std::optional<int64_t> WidestLongParagraph(QTextDocument& layout) {
    const std::vector<PlacedLine> lines =
        PlaceLines(layout, kWholeLineWidth, Breaks::Anywhere).lines;
    std::optional<int64_t> widest;
    for (size_t i = 0; i < lines.size();) {
        size_t next = i + 1;
        qreal width = 0;
        for (; next < lines.size() && lines[next].block == lines[i].block; ++next)
            width += lines[next - 1].line.horizontalAdvance();
        if (next - i == 1) {
            i = next;
            continue;
        }
        width += lines[next - 1].line.naturalTextWidth();
        widest = std::max(widest.value_or(0), static_cast<int64_t>(std::ceil(width)));
        i = next;
    }
    return widest;
}

// Slices [0, slices) of the line `placed[0]` (placed at slices window
// widths or more), one window wide each, one below the other.
platform::Bitmap DrawSlices(const std::vector<PlacedLine>& placed, const BoxedRuns& boxed,
                            const PageGeometry& page, uint32_t background, int slices) {
    platform::Bitmap bitmap(page.width, slices * page.height);
    bitmap.Fill(background);
    for (int k = 0; k < slices; ++k) {
        DrawOnPage(bitmap, k, page, background, [&](QPainter& painter, const QRect& clip) {
            DrawLines(painter, placed, 0, placed.empty() ? 0 : 1,
                      QPoint(-k * page.width, page.topOffset), clip, boxed);
        });
    }
    return bitmap;
}

platform::Bitmap RenderSingleLine(QTextDocument& layout, const BoxedRuns& boxed,
                                  const PageGeometry& page, uint32_t background,
                                  NeededPages& needed) {
    if (const std::optional<int64_t> widest = WidestLongParagraph(layout)) {
        // A line past what Qt lays out whole: the slices kept stay far inside
        // its reach, and the line is laid out only as far as they show, from
        // its start, which the pages that are kept show.
        needed = {static_cast<int>(std::min<int64_t>((*widest + page.width - 1) / page.width,
                                                     std::numeric_limits<int>::max())),
                  false};
        const int slices = std::min(FittingPages(needed.count, page),
                                    static_cast<int>(kWholeLineWidth) / page.width);
        const std::vector<PlacedLine> placed =
            PlaceLines(layout, static_cast<qreal>(slices + 2) * page.width, Breaks::Anywhere, true)
                .lines;
        return DrawSlices(placed, boxed, page, background, slices);
    }
    // The line's natural width says how many window widths it needs; it is
    // then laid out at that width, so its alignment holds within the strip.
    std::vector<PlacedLine> placed = PlaceLines(layout, kUnboundedWidth, Breaks::None).lines;
    qreal widest = 0;
    for (const PlacedLine& line : placed) widest = std::max(widest, line.line.naturalTextWidth());
    needed = {std::max(1, static_cast<int>(std::ceil(widest / page.width))), false};
    const int slices = FittingPages(needed.count, page);
    placed = PlaceLines(layout, static_cast<qreal>(slices) * page.width, Breaks::None).lines;
    return DrawSlices(placed, boxed, page, background, slices);
}

}  // namespace

RichTextMode EditorLayoutMode(const std::string& effect, bool singleLine) {
    if (effect == "上移" || effect == "下移") return RichTextMode::Column;
    return PlaybackLayoutMode(singleLine);
}

RichTextMode PlaybackLayoutMode(bool singleLine) {
    return singleLine ? RichTextMode::SingleLine : RichTextMode::Pages;
}

std::vector<LineBox> ContentLines(QTextDocument& layout) {
    return BoxesOf(PlaceLines(layout, layout.textWidth(), Breaks::Words).lines);
}

size_t NextPageStart(const std::vector<LineBox>& lines, size_t first, int height) {
    if (first >= lines.size()) return lines.size();
    const int top = lines[first].top;
    size_t next = first + 1;  // the first line always goes, cut when too tall
    while (next < lines.size() && lines[next].bottom - top <= height) ++next;
    return next;
}

platform::Bitmap RenderRichText(const RichText& text, const PageGeometry& page, RichTextMode mode,
                                uint32_t background) {
    NeededPages needed;
    return RenderRichText(text, page, mode, background, needed);
}

platform::Bitmap RenderRichText(const RichText& text, const PageGeometry& page, RichTextMode mode,
                                uint32_t background, NeededPages& neededPages) {
    return RenderRichText(ParagraphsOf(text), page, mode, background, neededPages);
}

platform::Bitmap RenderRichText(const ParagraphReader& read, const PageGeometry& page,
                                RichTextMode mode, uint32_t background, NeededPages& neededPages) {
    neededPages = {};
    if (page.width < 1 || page.height < 1) return {};
    PageGeometry clamped = page;
    clamped.topOffset = std::max(0, page.topOffset);
    if (mode == RichTextMode::SingleLine) {
        // One line of every paragraph, measured whole.
        TextRest rest;
        QTextDocument layout;
        FillDocument(layout, JoinedIntoOneLine(read({}, rest)), FontUnits::LayoutPixels);
        const BoxedText boxed = MarkBoxedText(layout);
        return RenderSingleLine(layout, boxed.runs, clamped, background, neededPages);
    }
    const StoppedLayout layout = LayOutUpTo(read, clamped, StopOf(clamped, mode));
    const BoxedRuns& boxed = layout.boxed.runs;
    return mode == RichTextMode::Column
               ? DrawColumn(layout.placement, boxed, clamped, background, neededPages)
               : DrawPages(layout.placement, boxed, clamped, background, neededPages);
}

platform::Bitmap RenderDocumentPages(QTextDocument& layout, const PageGeometry& page,
                                     uint32_t background, NeededPages& neededPages) {
    neededPages = {};
    if (page.width < 1 || page.height < 1) return {};
    PageGeometry clamped = page;
    clamped.topOffset = std::max(0, page.topOffset);
    const BoxedText boxed = MarkBoxedText(layout);
    const Placement placement = PlaceLines(layout, clamped.width, Breaks::Words, false,
                                           StopOf(clamped, RichTextMode::Pages));
    return DrawPages(placement, boxed.runs, clamped, background, neededPages);
}

}  // namespace render
