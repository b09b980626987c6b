// Rich text laid out into window-sized pages: paging between lines, the
// column and single-line layouts, the top offset, and the colours drawn.
#include "render/rich_text_pages.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <limits>
#include <ostream>
#include <set>

#include "../support/qt_app.h"
#include "../support/rich_text_prefix.h"
#include "render/rtf_reader.h"

namespace render {

void PrintTo(const NeededPages& needed, std::ostream* out) {
    *out << needed.count << (needed.atLeast ? " pages or more" : " pages");
}

}  // namespace render

namespace {

using render::LineRule;
using render::RichText;
using render::RichTextMode;

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kGreen = 0x00FF00;

class RichTextPagesTest : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::EnsureQtApp<QGuiApplication>(); }
};

// `count` paragraphs of "X", lines `twips` apart (exact spacing), plus an
// empty last paragraph when asked.
RichText ExactLines(int count, int twips, bool emptyLast = false) {
    RichText text;
    for (int i = 0; i < count; ++i) {
        render::Paragraph paragraph;
        paragraph.style.rule = LineRule::Exact;
        paragraph.style.value = twips;
        render::AppendRun(paragraph, "X", {});
        text.push_back(paragraph);
    }
    if (emptyLast) text.emplace_back();
    return text;
}

RichText OneParagraph(const QString& line, render::CharStyle style = {}) {
    RichText text(1);
    render::AppendRun(text[0], line, style);
    return text;
}

int Pages(const platform::Bitmap& bitmap, int height) {
    return render::PageCount(bitmap, height);
}

bool RowsAre(const platform::Bitmap& b, int top, int bottom, uint32_t colour) {
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) != colour) return false;
    return true;
}

bool ColumnsAre(const platform::Bitmap& b, int left, int right, int top, int bottom,
                uint32_t colour) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (b.Pixel(x, y) != colour) return false;
    return true;
}

// The rightmost column holding a pixel other than `background`, plus one.
int InkWidth(const platform::Bitmap& b, uint32_t background) {
    int width = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) != background) width = std::max(width, x + 1);
    return width;
}

TEST_F(RichTextPagesTest, ExactSpacingPutsFloorHeightOverLineLinesOnAPage) {
    // 300 twips: lines 20 px apart.
    const struct {
        int height;
        int linesPerPage;
    } cases[] = {{20, 1}, {39, 1}, {40, 2}, {64, 3}, {100, 5}};
    const RichText text = ExactLines(10, 300);
    for (const auto& c : cases) {
        QTextDocument layout;
        render::FillDocument(layout, text, render::FontUnits::LayoutPixels);
        layout.setTextWidth(64);
        const auto lines = render::ContentLines(layout);
        ASSERT_EQ(lines.size(), 10u);
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].top, 20 * static_cast<int>(i));
        EXPECT_EQ(render::NextPageStart(lines, 0, c.height), static_cast<size_t>(c.linesPerPage))
            << c.height;
        const auto pages = render::RenderRichText(text, {64, c.height, 0}, RichTextMode::Pages, 0);
        EXPECT_EQ(Pages(pages, c.height), (10 + c.linesPerPage - 1) / c.linesPerPage) << c.height;
    }
}

TEST_F(RichTextPagesTest, EmptyTextGivesOnePageOrAnEmptyColumn) {
    const RichText empty(1);
    const auto pages = render::RenderRichText(empty, {32, 16, 2}, RichTextMode::Pages, kRed);
    EXPECT_EQ(pages.Width(), 32);
    EXPECT_EQ(pages.Height(), 16);
    EXPECT_TRUE(RowsAre(pages, 0, 16, kRed));
    EXPECT_EQ(render::RenderRichText(empty, {32, 16, 2}, RichTextMode::Column, kRed).Height(), 0);
    EXPECT_EQ(render::RenderRichText(empty, {32, 16, 2}, RichTextMode::SingleLine, kRed).Height(),
              16);
}

TEST_F(RichTextPagesTest, ColumnIsWholeWindowHeightsPagesBreakBetweenLines) {
    const RichText text = ExactLines(7, 300);  // 140 px of text
    const struct {
        int height;
        int columnHeights;
        int pages;
    } cases[] = {{40, 4, 4}, {50, 3, 4}, {20, 7, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(render::RenderRichText(text, {40, c.height, 0}, RichTextMode::Column, 0).Height(),
                  c.columnHeights * c.height);
        EXPECT_EQ(Pages(render::RenderRichText(text, {40, c.height, 0}, RichTextMode::Pages, 0),
                        c.height),
                  c.pages);
    }
}

TEST_F(RichTextPagesTest, EmptyLastParagraphStartsNoPage) {
    EXPECT_EQ(
        Pages(render::RenderRichText(ExactLines(6, 300, true), {40, 40, 0}, RichTextMode::Pages, 0),
              40),
        3);
}

TEST_F(RichTextPagesTest, LineTallerThanThePageStandsAloneAndIsCut) {
    render::CharStyle huge;
    huge.points = 100;
    RichText text = OneParagraph("W", huge);
    text.push_back(OneParagraph("W", huge)[0]);
    const auto pages = render::RenderRichText(text, {64, 16, 0}, RichTextMode::Pages, kRed);
    EXPECT_EQ(Pages(pages, 16), 2);
    EXPECT_EQ(
        render::RenderRichText(text, {64, 16, 0}, RichTextMode::SingleLine, kRed).Height() % 16, 0);
}

TEST_F(RichTextPagesTest, TopOffsetKeepsTheRowsAboveItBackground) {
    const RichText text = ExactLines(6, 300);
    for (int offset : {0, 5}) {
        const auto pages =
            render::RenderRichText(text, {40, 40, offset}, RichTextMode::Pages, kRed);
        ASSERT_EQ(Pages(pages, 40), 3) << offset;
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(RowsAre(pages, k * 40, k * 40 + offset, kRed)) << k;
            EXPECT_FALSE(RowsAre(pages, k * 40 + offset, k * 40 + 20, kRed)) << k;
        }
    }
    // The offset moves the text down by exactly its rows.
    const auto plain = render::RenderRichText(text, {40, 40, 0}, RichTextMode::Pages, kRed);
    const auto moved = render::RenderRichText(text, {40, 40, 5}, RichTextMode::Pages, kRed);
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(moved.Pixel(x, y + 5), plain.Pixel(x, y)) << x << "," << y;
}

TEST_F(RichTextPagesTest, SingleLineSlicesTheLineIntoWindowWidths) {
    const RichText text = OneParagraph("MMMMMMMMMMMMMMMMMMMM");
    const auto wide = render::RenderRichText(text, {4000, 32, 0}, RichTextMode::SingleLine, kRed);
    const int ink = InkWidth(wide, kRed);
    ASSERT_GT(ink, 40);
    const int width = (ink * 2 + 4) / 5;  // the line is 2.5 windows long
    const auto slices =
        render::RenderRichText(text, {width, 32, 0}, RichTextMode::SingleLine, kRed);
    ASSERT_EQ(Pages(slices, 32), 3);
    // Laid side by side the slices give the line again; the third ends early.
    for (int k = 0; k < 3; ++k)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(slices.Pixel(x, k * 32 + y), wide.Pixel(k * width + x, y));
    EXPECT_TRUE(ColumnsAre(slices, ink - 2 * width, width, 64, 96, kRed));
}

// A text past the most pixels a rendering may take keeps the pages that fit,
// and says how many the whole text needs, so the caller can tell the user:
// pages are laid out no further than the first line past the pages kept, so
// they say only that the text goes on.
TEST_F(RichTextPagesTest, ATextPastThePixelLimitKeepsWhatFitsAndSaysWhatItNeeds) {
    const struct {
        RichTextMode mode;
        RichText text;
        int needed;
        render::NeededPages cutNeeded;  // none: the whole count
    } cases[] = {
        {RichTextMode::Pages, ExactLines(10, 300), 10, {4, true}},   // a 20 px line a page
        {RichTextMode::Column, ExactLines(10, 300), 10, {4, true}},  // laid out to 80 px of 200
        {RichTextMode::SingleLine, OneParagraph(QString(60, 'M')), 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        render::NeededPages unbounded;
        render::RenderRichText(c.text, {24, 20, 0}, c.mode, kRed, unbounded);
        EXPECT_FALSE(unbounded.atLeast);
        if (c.needed > 0) EXPECT_EQ(unbounded.count, c.needed);
        ASSERT_GT(unbounded.count, 3);

        render::PageGeometry limited{24, 20, 0};
        limited.maxPixels = 24 * 20 * 3 + 100;  // three pages and a bit
        render::NeededPages needed;
        const auto cut = render::RenderRichText(c.text, limited, c.mode, kRed, needed);
        EXPECT_EQ(needed, c.cutNeeded.count > 0 ? c.cutNeeded : unbounded);
        EXPECT_EQ(Pages(cut, 20), 3);
        const auto whole = render::RenderRichText(c.text, {24, 20, 0}, c.mode, kRed);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 24; ++x) ASSERT_EQ(cut.Pixel(x, y), whole.Pixel(x, y));
    }
}

// A file's line spacing can be as large as its number allows: twenty lines of
// the largest exact spacing reach far below any page that is drawn, and the
// count of pages they need stays whole.
TEST_F(RichTextPagesTest, TheLargestLineSpacingStillGivesPagesInOrder) {
    const RichText text = ExactLines(20, std::numeric_limits<int>::max());
    for (const RichTextMode mode : {RichTextMode::Pages, RichTextMode::Column}) {
        SCOPED_TRACE(static_cast<int>(mode));
        render::PageGeometry page{24, 20, 0};
        page.maxPixels = 24 * 20 * 2;
        render::NeededPages needed;
        const auto pages = render::RenderRichText(text, page, mode, kRed, needed);
        EXPECT_GT(needed.count, 2);
        EXPECT_EQ(Pages(pages, 20), 2);
    }
}

// A line past the 2^25 pixels Qt lays out whole (a large font makes it one
// of fewer characters) says how many window widths it needs, and the slices
// kept show its start as a short line of the same glyphs does, none of its
// far glyphs wrapped back onto them.
TEST_F(RichTextPagesTest, ALinePastQtsReachNeedsItsWidthAndShowsItsStart) {
    render::CharStyle large;
    large.points = 200;
    // A window one pixel wide needs as many as the line's pixels.
    render::PageGeometry perPixel{1, 1, 0};
    perPixel.maxPixels = 1;
    render::NeededPages thousand;
    render::RenderRichText(OneParagraph(QString(1000, 'W'), large), perPixel,
                           RichTextMode::SingleLine, kRed, thousand);
    ASSERT_GT(thousand.count, 1000);
    const int64_t count = ((int64_t{1} << 26) + (int64_t{1} << 22)) * 1000 / thousand.count;

    render::PageGeometry page{1024, 300, 0};
    page.maxPixels = 1024 * 300 * 2;
    render::NeededPages needed;
    const auto slices = render::RenderRichText(OneParagraph(QString(count, 'W'), large), page,
                                               RichTextMode::SingleLine, kRed, needed);
    EXPECT_NEAR(needed.count, static_cast<double>(count) * thousand.count / 1000 / 1024, 2);
    ASSERT_EQ(Pages(slices, 300), 2);
    const auto start = render::RenderRichText(OneParagraph(QString(100, 'W'), large), page,
                                              RichTextMode::SingleLine, kRed);
    ASSERT_EQ(Pages(start, 300), 2);
    EXPECT_FALSE(RowsAre(start, 0, 600, kRed));
    EXPECT_EQ(slices.Image(), start.Image());
}

// A text of many more pages than a rendering may take is laid out only as far
// as the first line past the pages kept, however long the rest: its later
// paragraphs are never laid out, and the pages kept are those of the whole
// text's layout.
TEST_F(RichTextPagesTest, PagesPastThePixelLimitAreNeverLaidOut) {
    const RichText text = ExactLines(2000, 300);  // a 20 px line a page
    render::PageGeometry limited{24, 20, 0};
    limited.maxPixels = 24 * 20 * 3;  // three pages
    QTextDocument layout;
    render::FillDocument(layout, text, render::FontUnits::LayoutPixels);
    render::NeededPages needed;
    const platform::Bitmap cut = render::RenderDocumentPages(layout, limited, kRed, needed);

    int laidOut = 0;
    for (QTextBlock block = layout.begin(); block.isValid(); block = block.next())
        if (block.layout()->lineCount() > 0) ++laidOut;
    EXPECT_EQ(laidOut, 4) << "the three pages' lines and the first line past them";
    EXPECT_EQ(needed, (render::NeededPages{4, true}));
    ASSERT_EQ(Pages(cut, 20), 3);
    const platform::Bitmap whole =
        render::RenderRichText(text, {24, 20, 0}, RichTextMode::Pages, kRed);
    EXPECT_EQ(Pages(whole, 20), 2000);
    EXPECT_EQ(cut.Image(), whole.Image().copy(0, 0, 24, 60));
}

// The column of 上移 and 下移 stops too: below the heights kept nothing is
// laid out, so the total is not known.
TEST_F(RichTextPagesTest, AColumnPastThePixelLimitIsNeverLaidOut) {
    const RichText text = ExactLines(2000, 300);  // 20 px lines
    render::PageGeometry limited{24, 20, 0};
    limited.maxPixels = 24 * 20 * 3;  // three heights
    render::NeededPages needed;
    const platform::Bitmap cut =
        render::RenderRichText(text, limited, RichTextMode::Column, kRed, needed);
    EXPECT_EQ(needed, (render::NeededPages{4, true}));
    ASSERT_EQ(Pages(cut, 20), 3);
    render::NeededPages wholeNeeded;
    const platform::Bitmap whole =
        render::RenderRichText(text, {24, 20, 0}, RichTextMode::Column, kRed, wholeNeeded);
    EXPECT_EQ(wholeNeeded, (render::NeededPages{2000, false}));
    EXPECT_EQ(cut.Image(), whole.Image().copy(0, 0, 24, 60));
}

// Words wider than the window are broken where the line ends, as Qt breaks
// them, while the lines around them still break between words: the lines
// start where Qt's own layout of the paragraph starts them.
TEST_F(RichTextPagesTest, WordsWiderThanTheWindowBreakWhereQtBreaksThem) {
    const QString long300 = QString(300, u'a');
    const QString cases[] = {
        "ab " + long300 + " cd efg " + QString(200, QChar(0x4E2D)) + " x y",
        long300,
        QString(70, u'i') + " next " + QString(70, u'i') + " end",  // long runs that may fit
        "tab\t" + long300 + QChar(QChar::LineSeparator) + "after " + QString(80, u'W'),
    };
    for (const int width : {24, 64, 200, 1000}) {
        for (const QString& text : cases) {
            SCOPED_TRACE(std::to_string(width) + " " + text.left(20).toStdString());
            QTextDocument layout;
            render::FillDocument(layout, OneParagraph(text), render::FontUnits::LayoutPixels);
            layout.setTextWidth(width);
            std::vector<int> starts;
            for (const render::LineBox& box : render::ContentLines(layout))
                starts.push_back(box.start);

            QTextDocument reference;
            render::FillDocument(reference, OneParagraph(text), render::FontUnits::LayoutPixels);
            QTextLayout* lines = reference.begin().layout();
            QTextOption option = reference.defaultTextOption();
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            lines->setTextOption(option);
            lines->beginLayout();
            std::vector<int> expected;
            for (QTextLine line = lines->createLine(); line.isValid(); line = lines->createLine()) {
                line.setLineWidth(width);
                if (line.textStart() < text.size()) expected.push_back(line.textStart());
            }
            lines->endLayout();
            EXPECT_EQ(starts, expected);
        }
    }
}

TEST_F(RichTextPagesTest, SingleLineJoinsParagraphsForTheLayoutOnly) {
    RichText two = OneParagraph("AB");
    two.push_back(OneParagraph("C\nD")[0]);
    const RichText copy = two;
    const auto joined = render::RenderRichText(two, {200, 32, 0}, RichTextMode::SingleLine, 0);
    const auto one =
        render::RenderRichText(OneParagraph("ABCD"), {200, 32, 0}, RichTextMode::SingleLine, 0);
    EXPECT_EQ(joined.Image(), one.Image());
    EXPECT_EQ(two, copy);
}

TEST_F(RichTextPagesTest, OnlyTheTextsAndTheBackgroundsColoursAreDrawn) {
    render::CharStyle marked;
    marked.background = kGreen;
    marked.underline = true;
    marked.bold = true;
    RichText text = OneParagraph(QString::fromUtf8("文本 Text 你好"));
    render::AppendRun(text[0], "marked", marked);
    for (const auto mode : {RichTextMode::Pages, RichTextMode::Column, RichTextMode::SingleLine}) {
        const auto pages = render::RenderRichText(text, {48, 24, 1}, mode, kRed);
        std::set<uint32_t> colours;
        for (int y = 0; y < pages.Height(); ++y)
            for (int x = 0; x < pages.Width(); ++x) colours.insert(pages.Pixel(x, y));
        EXPECT_EQ(colours, (std::set<uint32_t>{kRed, kYellow, kGreen}));
    }
}

TEST_F(RichTextPagesTest, LayoutModes) {
    const struct {
        const char* effect;
        bool singleLine;
        RichTextMode editor;
        RichTextMode playback;
    } cases[] = {
        {"上移", false, RichTextMode::Column, RichTextMode::Pages},
        {"下移", true, RichTextMode::Column, RichTextMode::SingleLine},
        {"翻页", true, RichTextMode::SingleLine, RichTextMode::SingleLine},
        {"翻页", false, RichTextMode::Pages, RichTextMode::Pages},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(render::EditorLayoutMode(c.effect, c.singleLine), c.editor) << c.effect;
        EXPECT_EQ(render::PlaybackLayoutMode(c.singleLine), c.playback) << c.effect;
    }
}

}  // namespace

namespace {

// A text read as its layout asks for it: the paragraphs of ExactLines,
// made only as far as asked, counted.
struct CountingReader {
    size_t paragraphs = 0;  // of the whole text
    int twips = 300;
    size_t read = 0;      // every paragraph handed out, in all
    size_t furthest = 0;  // the most handed out at once

    render::ParagraphReader Reader() {
        return [this](render::TextExtent extent, render::TextRest& rest) {
            const size_t most = extent.paragraphs;
            rest.more = paragraphs > most;
            const RichText text = ExactLines(static_cast<int>(std::min(most, paragraphs)), twips);
            read += text.size();
            furthest = std::max(furthest, text.size());
            return text;
        };
    }
};

// A text of a million paragraphs (a file of "x\par" after "x\par") whose
// pages pass the most pixels kept is read no further than its pages go: a
// few hundred paragraphs in all, and the pages are those of the whole text.
TEST_F(RichTextPagesTest, ATextIsReadNoFurtherThanItsPagesGo) {
    for (const RichTextMode mode : {RichTextMode::Pages, RichTextMode::Column}) {
        SCOPED_TRACE(static_cast<int>(mode));
        render::PageGeometry limited{24, 20, 0};
        limited.maxPixels = 24 * 20 * 100;  // a hundred pages of one 20 px line
        CountingReader million{1'000'000};
        render::NeededPages needed;
        const platform::Bitmap cut =
            render::RenderRichText(million.Reader(), limited, mode, kRed, needed);
        EXPECT_EQ(needed, (render::NeededPages{101, true}));
        EXPECT_LE(million.furthest, 4u * 101) << "at most four times the paragraphs the pages need";
        EXPECT_LE(million.read, 2u * 4 * 101);

        const platform::Bitmap whole =
            render::RenderRichText(ExactLines(150, 300), limited, mode, kRed);
        EXPECT_EQ(cut.Image(), whole.Image());
        ASSERT_EQ(Pages(cut, 20), 100);
    }
    // A text that ends before its pages do is read whole, its count exact.
    CountingReader few{300};
    render::NeededPages needed;
    render::RenderRichText(few.Reader(), {24, 20, 0}, RichTextMode::Pages, kRed, needed);
    EXPECT_EQ(needed, (render::NeededPages{300, false}));
    EXPECT_EQ(few.furthest, 300u);
}

// A reader of `text` that hands out a 1024th of the characters asked for,
// so that the layout's reads cut the paragraphs of a short text as they cut
// one of megabytes, counting the most characters it handed out at once.
struct ShrinkingReader {
    const RichText& text;
    size_t furthest = 0;

    render::ParagraphReader Reader() {
        return [this](render::TextExtent extent, render::TextRest& rest) {
            extent.characters = std::max<size_t>(1, extent.characters / 1024);
            const RichText given = render::ParagraphsOf(text)(extent, rest);
            furthest = std::max(furthest, testsupport::CharactersOf(given));
            return given;
        };
    }
};

// Paragraphs of `count` repetitions of `piece`, in a paragraph style and a
// character style of their own each.
RichText Repeated(std::initializer_list<std::pair<const char*, int>> pieces,
                  render::Align align = render::Align::Left) {
    RichText text;
    render::CharStyle style;
    for (const auto& [piece, count] : pieces) {
        render::Paragraph paragraph;
        paragraph.style.align = align;
        render::AppendRun(paragraph, QString::fromUtf8(piece).repeated(count), style);
        style.bold = !style.bold;
        style.points += 3;
        text.push_back(paragraph);
    }
    return text;
}

// Each layout mode, the pages kept running from one to forty, so the last
// page ends at every point of a text's first lines and the reads cut it there.
std::vector<std::pair<RichTextMode, int>> Kept() {
    std::vector<std::pair<RichTextMode, int>> kept;
    for (const RichTextMode mode : {RichTextMode::Pages, RichTextMode::Column})
        for (int pages = 1; pages <= 40; ++pages) kept.emplace_back(mode, pages);
    return kept;
}

// A paragraph is read no further than its lines reach past the last page
// kept (with a margin past the next line, whose end depends on the word after
// it), and its pages are those of the whole text: words, justified lines, a
// word wider than the window (broken anywhere), one crossing the cut, text
// without spaces, a short paragraph before the long one.
TEST_F(RichTextPagesTest, ALongParagraphIsReadNoFurtherThanItsPagesGo) {
    const RichText texts[] = {
        Repeated({{"lorem ipsum dolor sit amet ", 200}}),
        Repeated({{"lorem ipsum dolor sit amet ", 200}}, render::Align::Justify),
        Repeated({{"x", 6000}}),
        Repeated({{"ab ", 10}, {"ab cd ", 30}, {"w", 3000}}),
        Repeated({{"你好世界，", 1000}}, render::Align::Center),
        Repeated({{"a\tb\nc ", 800}}, render::Align::Right),
    };
    for (const RichText& text : texts) {
        SCOPED_TRACE(text.back().runs.front().text.left(20).toStdString());
        for (const auto& [mode, pages] : Kept()) {
            SCOPED_TRACE(static_cast<int>(mode));
            SCOPED_TRACE(pages);
            render::PageGeometry limited{64, 20, 2};
            limited.maxPixels = 64 * 20 * pages;
            ShrinkingReader shrinking{text};
            render::NeededPages cutNeeded;
            const platform::Bitmap cut =
                render::RenderRichText(shrinking.Reader(), limited, mode, kRed, cutNeeded);
            render::NeededPages wholeNeeded;
            const platform::Bitmap whole =
                render::RenderRichText(text, limited, mode, kRed, wholeNeeded);
            EXPECT_EQ(cutNeeded, wholeNeeded);
            EXPECT_EQ(cut.Image(), whole.Image());
            EXPECT_TRUE(cutNeeded.atLeast);
            EXPECT_LT(shrinking.furthest, testsupport::CharactersOf(text) / 2);
            if (cutNeeded != wholeNeeded || cut.Image() != whole.Image()) return;
        }
    }
}

// The readers of files take part: a paragraph of RTF (aligned at its end)
// and of plain text longer than the layout's first read gives the pages of
// its whole layout.
TEST_F(RichTextPagesTest, ALongParagraphOfAFileGivesThePagesOfTheWholeText) {
    const QByteArray words = QByteArray("lorem ipsum dolor sit amet ").repeated(12'000);
    for (const QByteArray& bytes : {"{\\rtf1\\ansi " + words + "\\qc}", words}) {
        SCOPED_TRACE(bytes.left(20).toStdString());
        render::PageGeometry limited{400, 16, 0};
        limited.maxPixels = int64_t{400} * 16 * 2000;
        render::NeededPages cutNeeded;
        const platform::Bitmap cut = render::RenderRichText(
            render::RichTextReader(bytes, false), limited, RichTextMode::Pages, kRed, cutNeeded);
        render::NeededPages wholeNeeded;
        const platform::Bitmap whole = render::RenderRichText(
            render::ReadRichTextBytes(bytes), limited, RichTextMode::Pages, kRed, wholeNeeded);
        EXPECT_EQ(cutNeeded, wholeNeeded);
        EXPECT_TRUE(cutNeeded.atLeast);
        EXPECT_EQ(cut.Image(), whole.Image());
    }
}

}  // namespace
