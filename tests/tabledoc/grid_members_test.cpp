// The grid members on a table: merges, rows and columns, borders, colours,
// fonts; each change survives a save and an open through the library.
#include "tabledoc/grid_members.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "sample_grids.h"
#include "tabledoc/font_text.h"
#include "tabledoc/grid.h"
#include "tabledoc/grid_document.h"
#include "tabledoc/grid_merge_state.h"

namespace tabledoc {
namespace {

// A table as the editor makes it: 12 x 6 data cells, each cell's text its
// position ("r.c").
GridModel Table(int32_t rows = 13, int32_t columns = 7) {
    // Row 0 and column 0 are the header and stay empty; with the defaults cell (3, 2) holds "3.2".
    GridModel m = test::EditorGrid(rows, columns);
    for (int32_t r = 1; r < rows; ++r)
        for (int32_t c = 1; c < columns; ++c)
            CellSetValue(m, r, c, std::to_string(r) + "." + std::to_string(c));
    return m;
}

// The table after a save and an open through the grid's own files.
GridModel Reopened(const GridModel& m) {
    // Named after the test and the process, as CTest runs the cases side by side.
    const auto path =
        std::filesystem::temp_directory_path() /
        (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
         std::to_string(::getpid()) + ".biaog");
    // Goes through GridSaveFile and GridOpenFile rather than bytes in memory, so the file
    // functions are covered too; the file is removed afterwards.
    Grid saved;
    saved.Model() = m;
    EXPECT_EQ(saved.GridSaveFile(path.string(), ""), 1);
    Grid opened;
    EXPECT_EQ(opened.GridOpenFile(path.string(), ""), 1);
    std::filesystem::remove(path);
    return opened.Model();
}

std::vector<CellRange> Blocks(const GridModel& m) {
    std::vector<CellRange> blocks = MergedBlocks(m);
    // Sorted by start row, then start column, so the comparisons do not depend on the order
    // MergedBlocks returns.
    std::sort(blocks.begin(), blocks.end(), [](const CellRange& a, const CellRange& b) {
        return std::tie(a.startRow, a.startColumn) < std::tie(b.startRow, b.startColumn);
    });
    return blocks;
}

// What a reader of the table sees of it: counts, sizes, texts, blocks.
struct Snapshot {
    int32_t rows = 0;
    int32_t columns = 0;
    std::vector<int32_t> heights;
    std::vector<int32_t> widths;
    std::vector<std::string> texts;
    std::vector<CellRange> blocks;
    // The defaulted equality compares every field, block order included, which Blocks keeps
    // stable.
    bool operator==(const Snapshot&) const = default;
};

Snapshot Snap(const GridModel& m) {
    // Heights and widths cover the header row and column too; texts only the data cells, row by
    // row from (1, 1).
    Snapshot s{RowGetCount(m), ColumnGetCount(m), {}, {}, {}, Blocks(m)};
    for (int32_t r = 0; r < s.rows; ++r) s.heights.push_back(RowGetHeight(m, r));
    for (int32_t c = 0; c < s.columns; ++c) s.widths.push_back(ColumnGetWidth(m, c));
    for (int32_t r = 1; r < s.rows; ++r)
        for (int32_t c = 1; c < s.columns; ++c) s.texts.push_back(CellGetValue(m, r, c));
    return s;
}

TEST(GridMergeTest, MergingWidensOverTouchedBlocksAndUnmergingFreesThem) {
    GridModel m = Table();
    // The first block covers rows 2..3, columns 2..3.
    ASSERT_TRUE(GridMergeCells(m, 2, 2, 3, 3));
    // A rectangle touching the block's corner takes the whole block in.
    ASSERT_TRUE(GridMergeCells(m, 3, 3, 5, 4));
    // (3, 3) is the first block's corner, so the union spans rows 2..5 and columns 2..4.
    const std::vector<CellRange> widened{{2, 2, 5, 4}};
    EXPECT_EQ(Blocks(m), widened);
    for (int32_t r = 2; r <= 5; ++r)
        for (int32_t c = 2; c <= 4; ++c) {
            // Every cell of the block reports -1 and the whole range, not just its origin.
            EXPECT_EQ(CellIsMerged(m, r, c), -1);
            EXPECT_EQ(CellGetMergeRange(m, r, c), (CellRange{2, 2, 5, 4}));
        }
    // Merged sizes are sums: three columns of width 40 and four rows of height 18.
    EXPECT_EQ(CellGetMergeWidth(m, 4, 3), 3 * 40);
    EXPECT_EQ(CellGetMergeHeight(m, 4, 3), 4 * 18);
    EXPECT_EQ(CellGetMergeWidth(m, 1, 1), 40) << "a free cell's own size";
    EXPECT_EQ(Blocks(Reopened(m)), widened);

    // Unmerging only the corner cell (5, 4) frees the whole block, and its origin leaves
    // mergeOrigins.
    ASSERT_TRUE(GridUnMergeCells(m, 5, 4, 5, 4));
    EXPECT_TRUE(Blocks(m).empty());
    EXPECT_EQ(CellIsMerged(m, 2, 2), 0);
    EXPECT_TRUE(CellGetMergeRange(m, 3, 3).IsNone());
    EXPECT_TRUE(m.mergeOrigins.empty());
}

TEST(GridMergeTest, MergesThatDoNothing) {
    struct Case {
        const char* what;
        CellRange area;
    };
    // Areas touching row 0 or column 0, running past row 12, a single cell, or nothing selected
    // (-1) return false and leave no block.
    const Case cases[] = {
        {"one cell", {3, 3, 3, 3}},
        {"the header row", {0, 1, 2, 2}},
        {"the header column", {1, 0, 2, 2}},
        {"past the last row", {11, 1, 13, 2}},
        {"nothing selected", {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        GridModel m = Table();
        EXPECT_FALSE(
            GridMergeCells(m, c.area.startRow, c.area.startColumn, c.area.endRow, c.area.endColumn))
            << c.what;
        EXPECT_TRUE(Blocks(m).empty()) << c.what;
    }
}

TEST(GridRowsTest, InsertAndDeleteMoveCellsSizesAndBlocks) {
    struct Case {
        const char* what;
        bool (*change)(GridModel&);
        int32_t rows;
        int32_t columns;
        std::vector<CellRange> blocks;  // the block (2,2)..(4,3) afterwards
        // A cell and the text it holds afterwards.
        int32_t row;
        int32_t column;
        std::string text;
    };
    // Each case starts from Table() with rows 2..4, columns 2..3 merged. Inserting after row 5
    // moves row 6 to row 7, which then holds "6.1"; inserting after row 2 lands inside the block
    // and widens it to row 5; inserting after row 4, its last row, leaves it. Deleting rows 3..5
    // cuts the block to row 2 and brings "6.1" up to row 3; deleting five rows from row 11 removes
    // only rows 11 and 12. Deleting columns 2..3 takes the block with them.
    const Case cases[] = {
        {"insert after row 5",
         [](GridModel& m) { return RowInsert(m, 5, 1, true); },
         14,
         7,
         {{2, 2, 4, 3}},
         7,
         1,
         "6.1"},
        {"insert inside the block",
         [](GridModel& m) { return RowInsert(m, 2, 1, true); },
         14,
         7,
         {{2, 2, 5, 3}},
         3,
         1,
         ""},
        {"insert after the block",
         [](GridModel& m) { return RowInsert(m, 4, 1, true); },
         14,
         7,
         {{2, 2, 4, 3}},
         5,
         1,
         ""},
        {"insert before the block",
         [](GridModel& m) { return RowInsert(m, 1, 1, true); },
         14,
         7,
         {{3, 2, 5, 3}},
         3,
         2,
         "2.2"},
        {"delete rows 3..5",
         [](GridModel& m) { return RowDelete(m, 3, 3); },
         10,
         7,
         {{2, 2, 2, 3}},
         3,
         1,
         "6.1"},
        {"delete row 3 of the block",
         [](GridModel& m) { return RowDelete(m, 3, 1); },
         12,
         7,
         {{2, 2, 3, 3}},
         3,
         1,
         "4.1"},
        {"delete past the end",
         [](GridModel& m) { return RowDelete(m, 11, 5); },
         11,
         7,
         {{2, 2, 4, 3}},
         10,
         6,
         "10.6"},
        {"insert a column right of 3",
         [](GridModel& m) { return ColumnInsert(m, 3, 1, true); },
         13,
         8,
         {{2, 2, 4, 3}},
         1,
         5,
         "1.4"},
        {"insert a column inside",
         [](GridModel& m) { return ColumnInsert(m, 2, 1, true); },
         13,
         8,
         {{2, 2, 4, 4}},
         1,
         4,
         "1.3"},
        {"delete columns 2..3",
         [](GridModel& m) { return ColumnDelete(m, 2, 2); },
         13,
         5,
         {},
         1,
         2,
         "1.4"},
    };
    for (const Case& c : cases) {
        GridModel m = Table();
        ASSERT_TRUE(GridMergeCells(m, 2, 2, 4, 3));
        ASSERT_TRUE(c.change(m)) << c.what;
        EXPECT_EQ(RowGetCount(m), c.rows) << c.what;
        EXPECT_EQ(ColumnGetCount(m), c.columns) << c.what;
        EXPECT_EQ(Blocks(m), c.blocks) << c.what;
        EXPECT_EQ(CellGetValue(m, c.row, c.column), c.text) << c.what;
        // The height and width vectors must stay one entry per row and column after each change.
        EXPECT_EQ(m.rowHeights.size(), static_cast<size_t>(c.rows)) << c.what;
        EXPECT_EQ(m.columnWidths.size(), static_cast<size_t>(c.columns)) << c.what;
        // Each changed table survives a save and an open with the same counts, sizes, texts and
        // blocks.
        EXPECT_EQ(Snap(Reopened(m)), Snap(m)) << c.what;
    }
}

TEST(GridRowsTest, RefusedChangesLeaveTheTable) {
    struct Case {
        const char* what;
        bool (*change)(GridModel&);
    };
    // Each refused change returns false and leaves the table; a row count of 0 is refused while 1
    // is accepted further below, and column 0 cannot be deleted.
    const Case cases[] = {
        {"insert at -1", [](GridModel& m) { return RowInsert(m, -1, 1, true); }},
        {"insert before the header", [](GridModel& m) { return RowInsert(m, 0, 1, false); }},
        {"insert after the end", [](GridModel& m) { return RowInsert(m, 13, 1, true); }},
        {"delete at -1", [](GridModel& m) { return RowDelete(m, -1, 1); }},
        {"delete the header", [](GridModel& m) { return ColumnDelete(m, 0, 1); }},
        {"delete none", [](GridModel& m) { return RowDelete(m, 3, 0); }},
        {"row count 0", [](GridModel& m) { return RowSetCount(m, 0); }},
        {"row count beyond the limit",
         [](GridModel& m) { return RowSetCount(m, kMaxGridRows + 1); }},
        {"column count beyond the limit",
         [](GridModel& m) { return ColumnSetCount(m, kMaxGridColumns + 1); }},
        {"negative width", [](GridModel& m) { return ColumnSetWidth(m, 2, -1); }},
        {"height of a row past the end", [](GridModel& m) { return RowSetHeight(m, 13, 5); }},
    };
    for (const Case& c : cases) {
        GridModel m = Table();
        const Snapshot before = Snap(m);
        EXPECT_FALSE(c.change(m)) << c.what;
        EXPECT_EQ(Snap(m), before) << c.what;
    }
}

TEST(GridRowsTest, CountsGrowWithTheLastSizeAndShrinkWithTheirCellsAndBlocks) {
    GridModel m = Table();
    // Row 12's height is set first, so the new rows 13..20 take 32 from the last row when the
    // count grows.
    ASSERT_TRUE(RowSetHeight(m, 12, 32));
    ASSERT_TRUE(GridMergeCells(m, 10, 1, 12, 2));
    ASSERT_TRUE(RowSetCount(m, 21));
    EXPECT_EQ(RowGetHeight(m, 20), 32);
    EXPECT_EQ(CellGetValue(m, 20, 1), "");
    // Shrinking to 11 rows drops rows 11 and 12: the block over rows 10..12 is cut to row 10, and
    // cells past the end are removed.
    ASSERT_TRUE(RowSetCount(m, 11));
    EXPECT_EQ(RowGetCount(m), 11);
    const std::vector<CellRange> cut{{10, 1, 10, 2}};
    EXPECT_EQ(Blocks(m), cut) << "a block cut to one row of two cells stays merged";
    EXPECT_EQ(m.FindCell(12, 1), nullptr) << "cells past the end go";
    ASSERT_TRUE(RowSetCount(m, 1));
    EXPECT_EQ(RowGetCount(m), 1) << "no data rows at all";
}

TEST(GridBorderTest, CellSetBorderRulesAndNeighbours) {
    GridModel m = Table();
    // 15 sets all four sides; width 5 comes down to 3 for style 0.
    ASSERT_TRUE(CellSetBorder(m, 3, 3, 15, 0, 0x0000FF, 5));
    const CellBorder thick{0x0000FF, 0, 3};
    EXPECT_EQ(CellGetBorder(m, 3, 3, CBF_LEFT), thick) << "width at most 3 for style 0";
    // The neighbours carry the facing side.
    EXPECT_EQ(CellGetBorder(m, 3, 2, CBF_RIGHT), thick);
    EXPECT_EQ(CellGetBorder(m, 2, 3, CBF_BOTTOM), thick);
    EXPECT_EQ(CellGetBorder(m, 3, 4, CBF_LEFT), thick);
    EXPECT_EQ(CellGetBorder(m, 4, 3, CBF_TOP), thick);
    // The neighbour gets only the facing side in its own flags.
    EXPECT_EQ(m.FindCell(3, 2)->base.borderFlags, static_cast<uint32_t>(CBF_RIGHT));

    // Style 1 takes width 3 down to 1; the upper and left neighbours of (1, 1) lie in the fixed
    // row and column and get no cell made for them.
    ASSERT_TRUE(CellSetBorder(m, 1, 1, 15, 1, 0x00FF00, 3));
    EXPECT_EQ(CellGetBorder(m, 1, 1, 15), (CellBorder{0x00FF00, 1, 1})) << "width 1 but style 0";
    EXPECT_EQ(m.FindCell(0, 1), nullptr) << "fixed neighbours get nothing";

    // A merged block's neighbours all along its edge.
    ASSERT_TRUE(GridMergeCells(m, 6, 2, 8, 2));
    // Left side of a block over rows 6..8 of column 2: each row's cell in column 1 gets a right
    // border.
    ASSERT_TRUE(CellSetBorder(m, 6, 2, CBF_LEFT, 0, 0xFFFF, 1));
    for (int32_t r = 6; r <= 8; ++r)
        EXPECT_EQ(CellGetBorder(m, r, 1, CBF_RIGHT), (CellBorder{0xFFFF, 0, 1})) << r;

    struct Refused {
        uint32_t sides;
        int32_t style;
        uint32_t color;
        int32_t width;
    };
    // Refused: no sides, a side bit beyond the four, style 5, a colour with its top bit set, width
    // 0.
    for (const Refused& r : {Refused{0, 0, 0, 1}, Refused{16, 0, 0, 1}, Refused{15, 5, 0, 1},
                             Refused{15, 0, 0x80000000u, 1}, Refused{15, 0, 0, 0}})
        EXPECT_FALSE(CellSetBorder(m, 5, 5, r.sides, r.style, r.color, r.width));
    EXPECT_EQ(CellGetBorder(m, 5, 5, CBF_LEFT), (CellBorder{0xFFFF, 0, 1}))
        << "a cell without its own border reports the default border";

    const GridModel back = Reopened(m);
    EXPECT_EQ(CellGetBorder(back, 3, 3, CBF_BOTTOM), thick);
    EXPECT_EQ(CellGetBorder(back, 2, 3, CBF_BOTTOM), thick);
}

TEST(GridBorderTest, DefaultBorderTakesWidthBeforeColour) {
    GridModel m;
    // The arguments run sides, style, width, colour; a cell without its own border reports this
    // default.
    GridSetDefCellBorder(m, 15, 0, 2, 0x0000FF);
    EXPECT_EQ(m.defaultSetting.nBorderFlags, 15);
    EXPECT_EQ(CellGetBorder(m, 4, 4, CBF_BOTTOM), (CellBorder{0x0000FF, 0, 2}));
    // A bare model has no default border, so width 0.
    EXPECT_EQ(CellGetBorder(GridModel{}, 4, 4, 15).nLineWidth, 0) << "no border anywhere";
}

TEST(GridCellTest, ColoursFontsAlignWrapAndTextSurviveAReopen) {
    GridModel m = Table();
    CellSetTextColor(m, 2, 2, 0x0000FF);
    CellSetBackColor(m, 2, 2, 0x00FF00);
    CellSetTextFontProperty(m, 2, 2, "fontsize", "20");
    CellSetTextFontProperty(m, 2, 2, "weight", "FW_BOLD");
    CellSetTextFontProperty(m, 2, 2, "fontname", "\xCB\xCE\xCC\xE5");  // 宋体 in GBK
    // Alignment flags are kept as one value, 1 | 8 = 9.
    CellSetAlign(m, 2, 2, 1 | 8);
    CellSetTextWrap(m, 2, 2, -1);
    CellSetValue(m, 2, 2, "\xB1\xED\xB8\xF1");  // 表格 in GBK

    // Each check runs on the model itself and on a reopened copy.
    for (const GridModel& t : {m, Reopened(m)}) {
        EXPECT_EQ(CellGetTextColor(t, 2, 2), 0x0000FFu);
        EXPECT_EQ(CellGetBackColor(t, 2, 2), 0x00FF00u);
        EXPECT_EQ(CellGetTextFontProperty(t, 2, 2, "fontsize"), "20");
        EXPECT_EQ(CellGetTextFontProperty(t, 2, 2, "weight"), "FW_BOLD");
        EXPECT_EQ(CellGetTextFontProperty(t, 2, 2, "fontname"), "\xCB\xCE\xCC\xE5");
        EXPECT_EQ(CellGetAlign(t, 2, 2), 9);
        EXPECT_EQ(CellIsTextWrap(t, 2, 2), -1);
        EXPECT_EQ(CellGetValue(t, 2, 2), "\xB1\xED\xB8\xF1");
        // A cell of nothing of its own: the grid's defaults.
        EXPECT_EQ(CellGetTextColor(t, 3, 3), 0xFFFFu);
        EXPECT_EQ(CellGetBackColor(t, 3, 3), 0u);
        EXPECT_EQ(CellGetTextFontProperty(t, 3, 3, "fontsize"), "9");
        EXPECT_EQ(CellGetTextFontProperty(t, 3, 3, "weight"), "FW_NORMAL");
        EXPECT_EQ(CellGetTextFontProperty(t, 3, 3, "italic"), "0");
        EXPECT_EQ(CellGetAlign(t, 3, 3), kDefaultCellFormat);
        EXPECT_EQ(CellIsTextWrap(t, 3, 3), 0);
    }
    // A zero byte typed into a cell would end its text in the document: it
    // is dropped, and the rest of the text kept.
    CellSetValue(m, 4, 4, std::string("\xC7\xB0\0\xBA\xF3", 5));  // 前 NUL 后
    EXPECT_EQ(CellGetValue(m, 4, 4), "\xC7\xB0\xBA\xF3");
    EXPECT_EQ(CellGetValue(Reopened(m), 4, 4), "\xC7\xB0\xBA\xF3");
    // Outside the grid nothing is made.
    CellSetValue(m, 40, 2, "x");
    CellSetTextColor(m, 2, 40, 1);
    EXPECT_EQ(m.FindCell(40, 2), nullptr);
    EXPECT_EQ(m.FindCell(2, 40), nullptr);
}

TEST(FontTextTest, PropertiesKeepTheirOrderAndEscapes) {
    // Setting "fontsize" twice keeps one attribute with the later value; quote, <, & and > are
    // written as entities and read back decoded.
    std::string text = WithFontTextProperty("", "fontsize", "12");
    text = WithFontTextProperty(text, "fontname", "A\"<&>");
    text = WithFontTextProperty(text, "fontsize", "14");
    EXPECT_EQ(text, "<font fontname=\"A&quot;&lt;&amp;&gt;\" fontsize=\"14\"/>");
    EXPECT_EQ(FontTextProperty(text, "fontname"), "A\"<&>");
    EXPECT_EQ(FontTextProperty(text, "italic"), std::nullopt);
    EXPECT_EQ(FontTextProperty("not a font", "fontsize"), std::nullopt);
    // Reading also takes a single-quoted value and a tag not closed by "/>", but a value cut
    // before its closing quote gives nothing.
    EXPECT_EQ(FontTextProperty("<font fontsize='7' weight=\"FW_BOLD\">", "weight"), "FW_BOLD");
    EXPECT_EQ(FontTextProperty("<font fontsize=\"7", "fontsize"), std::nullopt) << "cut short";
}

}  // namespace
}  // namespace tabledoc
