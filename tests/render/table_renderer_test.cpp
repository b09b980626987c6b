// The table renderer on tables built in code: layout, pages, lines, fills,
// merged blocks and texts, checked at chosen pixels.
#include "render/table_renderer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../support/result_checks.h"
#include "core/project_document.h"
#include "core/window_records.h"
#include "platform/dialogs.h"
#include "render/table_document.h"
#include "render/table_item.h"
#include "table_test_tables.h"
#include "tabledoc/grid_document.h"

namespace render {
namespace {

// The pictures the renderers fill here: the program document's, as the
// entry points without a store use.
[[maybe_unused]] core::PictureStore& Pictures() {
    return core::ProgramDocument().Pictures();
}

using rendertest::CountColour;
using rendertest::TableOf;

constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlack = 0;

class TableRendererTest : public ::testing::Test {
  protected:
    void SetUp() override { rendertest::EnsureFonts(); }

    static TablePages Render(const tabledoc::GridModel& m, int w, int h,
                             const TableBorder& border = {}) {
        auto result = RenderTablePages(m, w, h, border);
        EXPECT_TRUE(result.ok()) << result.failure().message;
        return std::move(result).value();
    }
};

struct Pixel {
    int x;
    int y;
    uint32_t colour;
    const char* what;
};

void ExpectPixels(const platform::Bitmap& b, const std::vector<Pixel>& pixels) {
    for (const Pixel& p : pixels) EXPECT_EQ(b.Pixel(p.x, p.y), p.colour) << p.what;
}

TEST_F(TableRendererTest, SmallTableIsCentredWithLinesAndFillsInside) {
    tabledoc::GridModel m = TableOf({16, 32}, {16, 16});
    tabledoc::CellSetBackColor(m, 1, 1, kRed);
    tabledoc::CellSetBackColor(m, 2, 2, kGreen);
    const TablePages pages = Render(m, 128, 64);
    ASSERT_EQ(pages.pageCount, 1);
    ASSERT_EQ(pages.pages.Height(), 64);
    ExpectPixels(pages.pages, {
                                  {40, 16, kYellow, "outline top-left"},
                                  {88, 48, kYellow, "outline bottom-right"},
                                  {88, 16, kYellow, "outline top-right"},
                                  {40, 48, kYellow, "outline bottom-left"},
                                  {39, 16, kBlack, "left of the outline"},
                                  {89, 30, kBlack, "right of the outline"},
                                  {60, 15, kBlack, "above the outline"},
                                  {60, 49, kBlack, "below the outline"},
                                  {56, 20, kYellow, "line between the columns"},
                                  {70, 32, kYellow, "line between the rows"},
                                  {41, 17, kRed, "first cell's top-left inside the lines"},
                                  {55, 31, kRed, "first cell's bottom-right"},
                                  {57, 33, kGreen, "last cell"},
                                  {87, 47, kGreen, "last cell's bottom-right"},
                                  {45, 40, kBlack, "a cell of no colour of its own"},
                              });
    // Only the lines are yellow: 4 sides of 48 x 32 and two inner lines.
    EXPECT_EQ(CountColour(pages.pages, kYellow), 2 * 49 + 2 * 31 + 31 + 46);
    EXPECT_EQ(pages.border, TableBorder{});
}

TEST_F(TableRendererTest, PagesHoldWholeRowsCentredOnTheirOwnHeight) {
    // Ten rows of 20 in a window of 64: pages of 3, 3, 3 and 1 rows.
    const tabledoc::GridModel m = TableOf({30}, std::vector<int>(10, 20));
    const TablePages pages = Render(m, 64, 64);
    ASSERT_EQ(pages.pageCount, 4);
    EXPECT_EQ(pages.pages.Height(), 4 * 64);
    for (int k = 0; k < 3; ++k) {
        const int top = k * 64;
        EXPECT_EQ(pages.pages.Pixel(17, top + 2), kYellow) << "page " << k << " top line";
        EXPECT_EQ(pages.pages.Pixel(17, top + 1), kBlack) << "page " << k;
        EXPECT_EQ(pages.pages.Pixel(17, top + 62), kYellow) << "page " << k << " bottom line";
        EXPECT_EQ(pages.pages.Pixel(17, top + 63), kBlack) << "page " << k;
    }
    EXPECT_EQ(pages.pages.Pixel(17, 3 * 64 + 22), kYellow) << "last page: one row centred";
    EXPECT_EQ(pages.pages.Pixel(17, 3 * 64 + 42), kYellow);
    EXPECT_EQ(pages.pages.Pixel(17, 3 * 64 + 21), kBlack);

    core::Neir window;
    Pictures().Window(window).picture.SetSize(64, 64);
    core::Biaog item;
    TableBorder border;
    ASSERT_TRUE(testsupport::Succeeded(RenderTableItem(Pictures(), m, item, window, border)));
    EXPECT_EQ(item.lastPage, 3u);
    EXPECT_EQ(Pictures().Picture(item).Height(), 4 * 64) << "four pages one below the other";
}

// A table of several pages shows in its window the page a play starts with,
// the first, where the text of its first rows is; only the window's outline
// is drawn over it.
TEST_F(TableRendererTest, TheWindowShowsTheFirstPage) {
    tabledoc::GridModel m = TableOf({30}, std::vector<int>(10, 20));
    tabledoc::CellSetBackColor(m, 1, 1, kRed);
    tabledoc::CellSetBackColor(m, 10, 1, kGreen);
    core::Neir window;
    window.Biank = "单线";
    window.BiankColor = "红";
    platform::Bitmap& image = Pictures().Window(window).picture;
    image.SetSize(64, 64);
    core::Biaog item;
    TableBorder border;
    ASSERT_TRUE(testsupport::Succeeded(RenderTableItem(Pictures(), m, item, window, border)));
    ASSERT_EQ(item.lastPage, 3u);
    const platform::Bitmap& pages = Pictures().Picture(item);
    int differing = 0;
    for (int y = 1; y < 63; ++y)  // inside the window's outline
        for (int x = 1; x < 63; ++x) differing += image.Pixel(x, y) != pages.Pixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0) << "the window shows page 0";
    EXPECT_EQ(CountColour(image, kGreen), 0) << "nothing of the last page";
    EXPECT_EQ(image.Pixel(0, 0), kRed) << "the outline";
}

TEST_F(TableRendererTest, ColumnsBeyondTheWindowAreNeverDrawn) {
    tabledoc::GridModel m = TableOf({20, 20, 20}, std::vector<int>(6, 20));
    for (int r = 1; r <= 6; ++r) tabledoc::CellSetBackColor(m, r, 3, kRed);
    const TablePages pages = Render(m, 50, 64);
    ASSERT_EQ(pages.pageCount, 2);
    EXPECT_EQ(CountColour(pages.pages, kRed), 0);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(pages.pages.Pixel(5, k * 64 + 10), kYellow) << "x0 = 25 - 20";
        EXPECT_EQ(pages.pages.Pixel(45, k * 64 + 10), kYellow) << "right edge after two columns";
        EXPECT_EQ(pages.pages.Pixel(46, k * 64 + 10), kBlack);
    }
}

TEST_F(TableRendererTest, MergedBlockIsOneCellAndContinuesAsSeparateEmptyCells) {
    // Rows of 20, three to a 64-pixel page; the block spans rows 3 and 4.
    tabledoc::GridModel m = TableOf({40, 40}, std::vector<int>(6, 20));
    ASSERT_TRUE(tabledoc::GridMergeCells(m, 3, 1, 4, 2));
    tabledoc::CellSetBackColor(m, 3, 1, kRed);
    SetCellTextUtf8(m, 3, 1, "合并");
    tabledoc::CellSetTextColor(m, 3, 1, kGreen);
    const TablePages pages = Render(m, 100, 64);
    ASSERT_EQ(pages.pageCount, 2);
    // Page 0: x0 = 10, y0 = 2; the block from (11, 43) over both columns and
    // past the table's outline to the window's bottom.
    ExpectPixels(pages.pages, {
                                  {50, 45, kRed, "the inner column line is covered"},
                                  {20, 63, kRed, "below the outline, cut at the window"},
                                  {50, 20, kYellow, "the column line above the block"},
                              });
    EXPECT_GT(CountColour(pages.pages, kGreen, 0, 64), 0) << "the block's text on page 0";
    // Page 1: row 4 is the first row; its cells are separate and empty.
    const int top = 64;
    ExpectPixels(pages.pages, {
                                  {20, top + 10, kBlack, "cell (4, 1) has its own fill"},
                                  {50, top + 10, kYellow, "the column line is back"},
                              });
    EXPECT_EQ(CountColour(pages.pages, kGreen, 64, 128), 0) << "no text on page 1";
    EXPECT_EQ(CountColour(pages.pages, kRed, 64, 128), 0);
}

TEST_F(TableRendererTest, TextIsCentredInItsCellAndClipped) {
    tabledoc::GridModel m = TableOf({24, 24}, {20});
    SetCellTextUtf8(m, 1, 1, "表格表格表格");
    tabledoc::CellSetTextColor(m, 1, 1, kRed);
    tabledoc::CellSetTextFontProperty(m, 1, 1, "fontsize", "12");
    const TablePages pages = Render(m, 50, 22);
    ASSERT_EQ(pages.pageCount, 1);
    // x0 = 1, y0 = 1: the cell is (2, 2) to (25, 21), and no red lies outside it.
    int inside = 0;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 50; ++x)
            if (pages.pages.Pixel(x, y) == kRed) {
                EXPECT_TRUE(x >= 2 && x < 25 && y >= 2 && y < 21) << x << "," << y;
                ++inside;
            }
    EXPECT_GT(inside, 10);
    // The empty cell gets its fill and nothing else: only the lines are yellow.
    EXPECT_EQ(CountColour(pages.pages, kYellow), 2 * 49 + 3 * 19);
}

// A cell of some 30,000 glyphs in the largest font passes Qt's reach of 2^25
// pixels: the line is still centred on its middle glyph, as three glyphs are,
// with no glyph from far along the line wrapped back over the cell.
TEST_F(TableRendererTest, ATextWiderThanQtReachesIsCentredAsAShortOne) {
    const auto render = [&](int glyphs) {
        tabledoc::GridModel m = TableOf({300}, {200});
        std::string text;
        for (int i = 0; i < glyphs; ++i) text += "中";
        SetCellTextUtf8(m, 1, 1, text);
        tabledoc::CellSetTextColor(m, 1, 1, kRed);
        tabledoc::CellSetTextFontProperty(m, 1, 1, "fontsize", "1000");
        return Render(m, 304, 204).pages;
    };
    const platform::Bitmap longLine = render(30'001);
    const platform::Bitmap shortLine = render(3);
    const int64_t red = CountColour(shortLine, kRed);
    ASSERT_GT(red, 1000);
    // Placed in parts, the line may stand a pixel off Qt's own centring.
    int64_t fewest = red;
    for (int shift = -1; shift <= 1; ++shift) {
        int64_t differ = 0;
        for (int y = 0; y < shortLine.Height(); ++y)
            for (int x = 2; x < shortLine.Width() - 2; ++x)
                differ += (shortLine.Pixel(x, y) == kRed) != (longLine.Pixel(x + shift, y) == kRed);
        fewest = std::min(fewest, differ);
    }
    EXPECT_LE(fewest, red / 50) << "red " << red;
}

TEST_F(TableRendererTest, EdgeShapes) {
    struct Case {
        const char* what;
        std::vector<int> heights;
        int width;
        int height;
        int pageCount;
        std::vector<Pixel> pixels;
    };
    const Case cases[] = {
        {"no data rows: the outline is a line at half the height",
         {},
         64,
         64,
         1,
         {{22, 32, kYellow, "left end"},
          {41, 32, kYellow, "right end"},
          {22, 31, kBlack, "above"},
          {22, 33, kBlack, "below"}}},
        {"a row taller than the window goes alone, from the top, cut",
         {20, 100, 20},
         64,
         64,
         3,
         {{22, 64, kYellow, "page 1 starts at y0 = 0"},
          {30, 64 + 63, kBlack, "cut fill"},
          {22, 64 + 63, kYellow, "the left line runs to the bottom"},
          {22, 22, kYellow, "page 0: one row centred"}}},
        {"a window 0 high has no page", {20}, 64, 0, 0, {}},
        {"a window 0 wide has no page", {20}, 0, 64, 0, {}},
    };
    for (const Case& c : cases) {
        const tabledoc::GridModel m = TableOf({20}, c.heights);
        const TablePages pages = Render(m, c.width, c.height);
        EXPECT_EQ(pages.pageCount, c.pageCount) << c.what;
        if (c.pageCount == 0) {
            EXPECT_TRUE(pages.pages.IsEmpty()) << c.what;
        }
        for (const Pixel& p : c.pixels)
            EXPECT_EQ(pages.pages.Pixel(p.x, p.y), p.colour) << c.what << ": " << p.what;
    }
}

// Only the cells that can show are looked at: a cell of a column or row
// narrower than 2 pixels has no inside, so its font size is never read (a bad
// one fails only a cell that is drawn), and the lines of such columns and rows
// fall where their neighbours' do.
TEST_F(TableRendererTest, CellsWithoutAnInsideAreNotRead) {
    struct Case {
        const char* what;
        int32_t row;
        int32_t column;
        bool fails;
    };
    const Case cases[] = {
        {"a column 0 wide", 3, 1, false}, {"a column 1 wide", 3, 2, false},
        {"a row 0 high", 1, 3, false},    {"a row 1 high", 2, 3, false},
        {"a cell drawn", 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tabledoc::GridModel m = TableOf({0, 1, 16}, {0, 1, 16});
        SetCellTextUtf8(m, c.row, c.column, "x");
        tabledoc::CellSetTextFontProperty(m, c.row, c.column, "fontsize", "big");
        const auto rendered = RenderTablePages(m, 64, 32, {});
        EXPECT_EQ(rendered.ok(), !c.fails);
        if (!rendered.ok()) continue;
        // The table is 17 wide and 17 high, centred: x0 = 24, y0 = 8.
        ExpectPixels(rendered.value().pages, {{24, 20, kYellow, "the left outline"},
                                              {25, 20, kYellow, "the lines of columns 1 and 2"},
                                              {26, 20, kBlack, "inside column 3"},
                                              {41, 20, kYellow, "the right outline"},
                                              {30, 9, kYellow, "the lines of rows 1 and 2"},
                                              {30, 10, kBlack, "inside row 3"}});
    }
}

// A table at both its limits, every row and column without a size of its own
// (a document of 2 KB): its pages are the cells that show, whatever the counts.
TEST_F(TableRendererTest, ATableAtBothLimitsIsDrawnAsTheCellsItShows) {
    tabledoc::GridModel m = TableOf({}, {});
    m.rowCount = tabledoc::kMaxGridRows;
    m.columnCount = tabledoc::kMaxGridColumns;
    m.rowHeights.clear();
    m.columnWidths.clear();
    SetCellTextUtf8(m, 50000, 5000, "x");
    tabledoc::CellSetTextFontProperty(m, 50000, 5000, "fontsize", "big");
    const TablePages pages = Render(m, 64, 32);
    ASSERT_EQ(pages.pageCount, 1);
    // Every line falls on the outline's point at the centre; nothing else shows.
    const int black = CountColour(pages.pages, kBlack);
    EXPECT_GE(black, 64 * 32 - 1);
    EXPECT_EQ(black + CountColour(pages.pages, kYellow), 64 * 32);
}

// Pages past the pixel limit are not dropped unsaid: the table is refused,
// naming its pages and their pixels. One page is drawn whatever the limit.
TEST_F(TableRendererTest, PagesPastThePixelLimitRefuseTheTable) {
    const tabledoc::GridModel tenPages = TableOf({20}, std::vector<int>(10, 30));
    const tabledoc::GridModel onePage = TableOf({20}, {30});
    struct Case {
        const tabledoc::GridModel* model;
        int64_t maxPixels;
        std::string said;  // "" when drawn
        int pageCount;
    };
    for (const Case& c :
         {Case{&tenPages, 64 * 32 * 10, "", 10},
          Case{&tenPages, 64 * 32 * 10 - 1, "表格有 10 页，共 20480 像素，超过 20479 像素", 0},
          Case{&tenPages, 1, "表格有 10 页，共 20480 像素，超过 1 像素", 0},
          Case{&onePage, 1, "", 1}}) {
        SCOPED_TRACE(c.maxPixels);
        auto rendered = RenderTablePages(*c.model, 64, 32, {}, c.maxPixels);
        if (!c.said.empty()) {
            ASSERT_FALSE(rendered.ok());
            EXPECT_EQ(rendered.failure().message, c.said);
            continue;
        }
        ASSERT_TRUE(rendered.ok()) << rendered.failure().message;
        EXPECT_EQ(rendered.value().pageCount, c.pageCount);
        EXPECT_EQ(rendered.value().pages.Height(), c.pageCount * 32);
    }
}

TEST_F(TableRendererTest, BorderComesFromTheFirstDataCell) {
    tabledoc::GridModel m = TableOf({16, 16}, {16});
    for (int c = 1; c <= 2; ++c) tabledoc::CellSetBorder(m, 1, c, 15, 0, kRed, 2);
    const TablePages pages = Render(m, 64, 32);
    EXPECT_EQ(pages.border, (TableBorder{kRed, 0, 2}));
    EXPECT_EQ(CountColour(pages.pages, kYellow), 0);
    // A pen of 2 covers the line and the pixel before it.
    EXPECT_EQ(pages.pages.Pixel(16, 20), kRed);
    EXPECT_EQ(pages.pages.Pixel(15, 20), kRed);
    EXPECT_EQ(pages.pages.Pixel(14, 20), kBlack);
}

TEST_F(TableRendererTest, FontSizeTexts) {
    struct Case {
        std::string text;
        std::optional<int> points;
    };
    for (const Case& c :
         {Case{"", kDefaultTableFontPoints}, Case{"12", 12}, Case{"+7", 7},
          Case{"0", kDefaultTableFontPoints}, Case{"99999", 1000}, Case{"12pt", std::nullopt},
          Case{" 12", std::nullopt}, Case{"abc", std::nullopt}}) {
        const auto size = TableFontSize(c.text);
        if (c.points)
            EXPECT_EQ(size.value(), *c.points) << c.text;
        else
            EXPECT_EQ(size.failure().message, "“" + c.text + "”不是有效的整数值");
    }
}

TEST_F(TableRendererTest, BadFontSizeKeepsTheItemsPreviousPages) {
    tabledoc::GridModel m = TableOf({20}, {20, 20});
    core::Neir window;
    window.Biank = "单线";
    window.BiankColor = "红";
    Pictures().Window(window).picture.SetSize(40, 40);
    core::Biaog item;
    TableBorder border;
    ASSERT_TRUE(testsupport::Succeeded(RenderTableItem(Pictures(), m, item, window, border)));
    // The outline is on the window's image only.
    EXPECT_EQ(Pictures().Window(window).picture.Pixel(0, 0), kRed);
    EXPECT_EQ(Pictures().Picture(item).Pixel(0, 0), kBlack);
    const QImage before = Pictures().Picture(item).Image().copy();

    SetCellTextUtf8(m, 2, 1, "x");
    tabledoc::CellSetTextFontProperty(m, 2, 1, "fontsize", "big");
    item.lastPage = 7;
    const QImage image = Pictures().Window(window).picture.Image().copy();
    TableBorder changed{kGreen, 0, 3};
    EXPECT_EQ(testsupport::FailureMessage(RenderTableItem(Pictures(), m, item, window, changed)),
              "“big”不是有效的整数值");
    EXPECT_EQ(Pictures().Picture(item).Image(), before);
    EXPECT_EQ(item.lastPage, 7u);
    EXPECT_EQ(Pictures().Window(window).picture.Image(), image);
    EXPECT_EQ(changed, (TableBorder{kGreen, 0, 3}));
}

}  // namespace
}  // namespace render

namespace render {
namespace {

// The table window's items, each from its own document file.
class TableWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rendertest::EnsureFonts();
        window_.typet = "表格";
        window_.content = core::Playlist<core::Biaog>();
        Pictures().Window(window_).picture.SetSize(64, 32);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    core::Biaog& Item(const std::string& name, std::optional<uint32_t> back) {
        const std::string path = (dir_ / (name + ".biaog")).string();
        if (back) {
            tabledoc::Grid grid = NewTableGrid({});
            tabledoc::RowSetCount(grid.Model(), 2);
            tabledoc::CellSetBackColor(grid.Model(), 1, 1, *back);
            EXPECT_EQ(grid.GridSaveFile(path, ""), 1);
        }
        core::Biaog item;
        item.FileName = path;
        return window_.Items<core::Biaog>()->Append(std::move(item));
    }

    // A folder of this test's own, as CTest runs the cases side by side.
    std::filesystem::path dir_ = [] {
        auto dir = std::filesystem::temp_directory_path() /
                   ("table_window_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                    "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir;
    }();
    core::Neir window_;
    platform::ScopedScriptedDialogs dialogs_;
};

TEST_F(TableWindowTest, EveryItemIsRenderedFromItsOwnDocument) {
    core::Biaog& red = Item("red", kRed);
    core::Biaog& green = Item("green", kGreen);
    core::Biaog& unsaved = Item("unsaved", std::nullopt);
    RerenderTableWindow(Pictures(), window_);
    EXPECT_GT(CountColour(Pictures().Picture(red), kRed), 0);
    EXPECT_EQ(CountColour(Pictures().Picture(red), kGreen), 0);
    EXPECT_GT(CountColour(Pictures().Picture(green), kGreen), 0);
    EXPECT_EQ(CountColour(Pictures().Picture(green), kRed), 0);
    EXPECT_FALSE(Pictures().Picture(unsaved).IsEmpty())
        << "a document not yet written is a new empty table";
    EXPECT_EQ(CountColour(Pictures().Picture(unsaved), kRed) +
                  CountColour(Pictures().Picture(unsaved), kGreen),
              0);
    EXPECT_TRUE(dialogs_->messages.empty());
}

// The document an item holds is its table, whatever its file holds: the
// editor's change shows before any save wrote it; and a document that is no
// table is refused naming the item's file.
TEST_F(TableWindowTest, TheDocumentAnItemHoldsIsWhatIsDrawnAndPlayed) {
    core::Biaog& item = Item("held", kRed);
    tabledoc::Grid green = NewTableGrid({});
    tabledoc::RowSetCount(green.Model(), 2);
    tabledoc::CellSetBackColor(green.Model(), 1, 1, kGreen);
    item.document = tabledoc::SaveGridDocument(green.Model(), "");
    RerenderTableWindow(Pictures(), window_);
    EXPECT_GT(CountColour(Pictures().Picture(item), kGreen), 0);
    EXPECT_EQ(CountColour(Pictures().Picture(item), kRed), 0);
    PrepareTableItemForPlay(Pictures(), window_, item);
    EXPECT_GT(CountColour(Pictures().Picture(item), kGreen), 0);
    EXPECT_TRUE(dialogs_->messages.empty());

    item.document = "DAZ";
    EXPECT_EQ(testsupport::FailureMessage(RenderTableOfItem(item, 64, 32, {})),
              "无法打开文件“" + item.FileName + "”：文件格式不正确");
}

TEST_F(TableWindowTest, UnreadableDocumentKeepsTheItemsPages) {
    core::Biaog& item = Item("broken", kRed);
    ShowTableItem(Pictures(), item, window_);
    ASSERT_FALSE(Pictures().Picture(item).IsEmpty());
    const QImage before = Pictures().Picture(item).Image().copy();
    std::ofstream(item.FileName, std::ios::binary | std::ios::trunc) << "DAZ";
    ShowTableItem(Pictures(), item, window_);
    EXPECT_EQ(dialogs_->Texts(),
              std::vector<std::string>{"无法打开文件“" + item.FileName + "”：文件格式不正确"});
    EXPECT_EQ(Pictures().Picture(item).Image(), before);
}

}  // namespace
}  // namespace render

namespace render {
namespace {

TEST_F(TableWindowTest, FilesRenderedWithoutAWindow) {
    const core::Biaog& item = Item("file", kRed);
    const auto pages = RenderTableOfItem(item, 64, 32, {});
    ASSERT_TRUE(testsupport::Succeeded(pages));
    EXPECT_EQ(pages.value().pageCount, 1);
    const std::string none = (dir_ / "none.biaog").string();
    EXPECT_EQ(testsupport::FailureMessage(RenderTableOfItem(core::NewBiaog(none), 64, 32, {})),
              "无法打开文件“" + none + "”：没有那个文件或目录");
}

}  // namespace
}  // namespace render

namespace render {
namespace {

TEST_F(TableWindowTest, PlaybackPreparesPagesOrStopsWithTheMessage) {
    core::Biaog& good = Item("good", kRed);
    const QImage image = Pictures().Window(window_).picture.Image().copy();
    PrepareTableItemForPlay(Pictures(), window_, good);
    EXPECT_GT(CountColour(Pictures().Picture(good), kRed), 0);
    EXPECT_EQ(Pictures().Window(window_).picture.Image(), image)
        << "the tick draws the image itself";

    core::Biaog& broken = Item("broken", kRed);
    PrepareTableItemForPlay(Pictures(), window_, broken);
    const QImage pages = Pictures().Picture(broken).Image().copy();
    std::ofstream(broken.FileName, std::ios::binary | std::ios::trunc) << "DAZI";
    try {
        PrepareTableItemForPlay(Pictures(), window_, broken);
        ADD_FAILURE() << "an unreadable document stops the frame";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "无法打开文件“" + broken.FileName + "”：文件格式不正确");
    }
    EXPECT_EQ(Pictures().Picture(broken).Image(), pages) << "the pages drawn before stay";
}

}  // namespace
}  // namespace render
