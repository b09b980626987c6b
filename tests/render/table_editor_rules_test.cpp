// The table editor's actions as rules on a table and a selection.
#include "render/table_editor_rules.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <tuple>

#include "render/table_size_limit.h"
#include "render/table_text.h"
#include "table_test_tables.h"
#include "tabledoc/grid.h"
#include "tabledoc/grid_merge_state.h"

namespace render {
namespace {

using tabledoc::CellRange;

// Merged blocks sorted by start row, then start column, so the expected vectors can be written in
// reading order whatever order MergedBlocks returns them in; for example {2, 3, ...} sorts before
// {3, 3, ...}.
std::vector<CellRange> Blocks(const GridModel& m) {
    std::vector<CellRange> blocks = tabledoc::MergedBlocks(m);
    std::sort(blocks.begin(), blocks.end(), [](const CellRange& a, const CellRange& b) {
        return std::tie(a.startRow, a.startColumn) < std::tie(b.startRow, b.startColumn);
    });
    return blocks;
}

// The tests count on this table having 12 data rows and 6 data columns behind a header row and
// column (13 and 7 by RowGetCount and ColumnGetCount), with yellow text in its cells.
GridModel EditorTable() {
    return NewTableGrid({}).Model();
}

// The value-initialised range stands for no selection; kBlock is rows 2 to 4 by columns 3 to 5,
// nine cells, written as start row, start column, end row, end column.
const CellRange kNothing{};
const CellRange kBlock{2, 3, 4, 5};

// Each merge rule is checked for the blocks it makes; then unmerging a single cell frees exactly
// the one block that holds it.
TEST(TableEditorRulesTest, MergeEachRowOrColumnOfTheSelection) {
    struct Case {
        const char* what;
        // Every selection rule shares this signature and returns whether it changed the table.
        bool (*rule)(GridModel&, const CellRange&);
        std::vector<CellRange> blocks;
    };
    const Case cases[] = {
        {"each row", MergeSelectionRows, {{2, 3, 2, 5}, {3, 3, 3, 5}, {4, 3, 4, 5}}},
        {"each column", MergeSelectionColumns, {{2, 3, 4, 3}, {2, 4, 4, 4}, {2, 5, 4, 5}}},
        {"all", MergeSelection, {{2, 3, 4, 5}}},
    };
    for (const Case& c : cases) {
        GridModel m = EditorTable();
        // ASSERT rather than EXPECT, so a refused merge ends this case before its blocks are
        // compared.
        ASSERT_TRUE(c.rule(m, kBlock)) << c.what;
        EXPECT_EQ(Blocks(m), c.blocks) << c.what;
        // Cell (3, 4) lies in the middle row's block, the middle column's block or the whole
        // block, so one block goes each time; for "all" that leaves 0.
        EXPECT_TRUE(UnmergeSelection(m, {3, 4, 3, 4})) << c.what;
        EXPECT_EQ(Blocks(m).size(), c.blocks.size() - 1) << c.what << ": one block freed";
    }
}

// A toggle reads only cell (2, 3), the top-left of kBlock, and writes the opposite value to all
// nine cells.
TEST(TableEditorRulesTest, TogglesFollowTheFirstSelectedCell) {
    struct Case {
        const char* what;
        bool (*toggle)(GridModel&, const CellRange&);
        const char* property;
        const char* first;  // the first cell's value before
        const char* after;  // every cell's value after
    };
    const Case cases[] = {
        {"bold first cell", ToggleSelectionBold, "weight", "FW_BOLD", "FW_NORMAL"},
        {"normal first cell", ToggleSelectionBold, "weight", "FW_NORMAL", "FW_BOLD"},
        {"italic off", ToggleSelectionItalic, "italic", "0", "1"},
        {"italic on", ToggleSelectionItalic, "italic", "1", "0"},
        {"underline off", ToggleSelectionUnderline, "underline", "0", "1"},
        {"underline other", ToggleSelectionUnderline, "underline", "x", "0"},
    };
    for (const Case& c : cases) {
        GridModel m = EditorTable();
        // Cell (2, 3) gets the value the toggle must read.
        tabledoc::CellSetTextFontProperty(m, 2, 3, c.property, c.first);
        // A cell further on holds the other value; the first cell decides.
        tabledoc::CellSetTextFontProperty(m, 4, 5, c.property, c.after);
        ASSERT_TRUE(c.toggle(m, kBlock)) << c.what;
        for (int r = 2; r <= 4; ++r)
            for (int col = 3; col <= 5; ++col)
                EXPECT_EQ(tabledoc::CellGetTextFontProperty(m, r, col, c.property), c.after)
                    << c.what << " at " << r << "," << col;
        // Cell (1, 1) is compared with a fresh table's own value, whatever that default is.
        EXPECT_EQ(tabledoc::CellGetTextFontProperty(m, 1, 1, c.property),
                  tabledoc::CellGetTextFontProperty(EditorTable(), 1, 1, c.property))
            << c.what << ": outside the selection nothing changes";
    }
    // A fresh cell is normal, upright and not underlined: the first click sets.
    GridModel m = EditorTable();
    // No italic was set, so the first toggle writes "1".
    ASSERT_TRUE(ToggleSelectionItalic(m, kBlock));
    EXPECT_EQ(tabledoc::CellGetTextFontProperty(m, 3, 3, "italic"), "1");

    // Wrapping is set here as -1 on the last cell only, to show that the first cell, not any
    // other, decides.
    GridModel w = EditorTable();
    tabledoc::CellSetTextWrap(w, 4, 5, -1);
    // Cell (2, 3) does not wrap, so the toggle sets -1 on every cell, including (4, 5), which
    // already held it.
    ASSERT_TRUE(ToggleSelectionWrap(w, kBlock));
    EXPECT_EQ(tabledoc::CellIsTextWrap(w, 4, 5), -1) << "the first cell did not wrap";
    EXPECT_EQ(tabledoc::CellIsTextWrap(w, 2, 3), -1);
    // Now the first cell wraps, so a second toggle clears all nine cells to 0.
    ASSERT_TRUE(ToggleSelectionWrap(w, kBlock));
    EXPECT_EQ(tabledoc::CellIsTextWrap(w, 4, 5), 0);
}

// Every rule, given an empty selection, must return false and leave the cell storage and both
// counts as they are in a fresh table.
TEST(TableEditorRulesTest, NothingSelectedDoesNothing) {
    using Rule = bool (*)(GridModel&, const CellRange&);
    // The lambdas capture nothing, so they convert to the same function pointer type as the plain
    // rules.
    const Rule rules[] = {
        ToggleSelectionBold,
        ToggleSelectionItalic,
        ToggleSelectionUnderline,
        ToggleSelectionWrap,
        MergeSelection,
        UnmergeSelection,
        MergeSelectionRows,
        MergeSelectionColumns,
        InsertRowAfterSelection,
        InsertColumnAfterSelection,
        DeleteSelectedRows,
        DeleteSelectedColumns,
        [](GridModel& m, const CellRange& s) { return SetSelectionTextColour(m, s, "红"); },
        [](GridModel& m, const CellRange& s) { return SetSelectionBackColour(m, s, "红"); },
        [](GridModel& m, const CellRange& s) { return SetSelectionHorizontalAlign(m, s, 2); },
        [](GridModel& m, const CellRange& s) { return SetSelectionVerticalAlign(m, s, 8); },
        [](GridModel& m, const CellRange& s) {
            return SetSelectionFontProperty(m, s, "fontname", "黑体");
        },
    };
    // The fresh table's sizes are the baseline each rule's table is compared against.
    const GridModel fresh = EditorTable();
    for (size_t i = 0; i < std::size(rules); ++i) {
        GridModel m = EditorTable();
        EXPECT_FALSE(rules[i](m, kNothing)) << "rule " << i;
        EXPECT_EQ(m.cells.size(), fresh.cells.size()) << "rule " << i;
        EXPECT_EQ(m.rowCount, fresh.rowCount) << "rule " << i;
        EXPECT_EQ(m.columnCount, fresh.columnCount) << "rule " << i;
    }
}

// Each setter returns true when it changed the selection; the checks below read all nine cells of
// kBlock.
TEST(TableEditorRulesTest, ColoursAlignmentAndFontsOnEverySelectedCell) {
    GridModel m = EditorTable();
    EXPECT_TRUE(SetSelectionTextColour(m, kBlock, "红"));
    EXPECT_TRUE(SetSelectionBackColour(m, kBlock, "绿"));
    // An unknown colour name returns false and leaves the green written just before in place.
    EXPECT_FALSE(SetSelectionBackColour(m, kBlock, "紫")) << "an unknown name is ignored";
    EXPECT_TRUE(SetSelectionHorizontalAlign(m, kBlock, 2));
    EXPECT_TRUE(SetSelectionVerticalAlign(m, kBlock, 8));
    // A second horizontal alignment replaces the first (2 becomes 1) but keeps the vertical 8, so
    // each cell ends with 1 | 8 = 9.
    EXPECT_TRUE(SetSelectionHorizontalAlign(m, kBlock, 1));
    EXPECT_TRUE(SetSelectionFontProperty(m, kBlock, "fontname", "黑体"));
    EXPECT_TRUE(SetSelectionFontProperty(m, kBlock, "fontsize", "20"));
    for (int r = 2; r <= 4; ++r)
        for (int c = 3; c <= 5; ++c) {
            EXPECT_EQ(tabledoc::CellGetTextColor(m, r, c), 0x0000FFu);
            EXPECT_EQ(tabledoc::CellGetBackColor(m, r, c), 0x00FF00u);
            EXPECT_EQ(tabledoc::CellGetAlign(m, r, c), 1 | 8);
            // The font name is compared through the UTF-8 helper; the font size is read raw.
            EXPECT_EQ(CellFontPropertyUtf8(m, r, c, "fontname"), "黑体");
            EXPECT_EQ(tabledoc::CellGetTextFontProperty(m, r, c, "fontsize"), "20");
        }
    // Cells outside the selection keep the grid's default text colour.
    EXPECT_EQ(tabledoc::CellGetTextColor(m, 1, 1), 0x00FFFFu) << "outside: the grid's yellow";
}

// A table-wide border is written on the bottom of every data cell and into the grid's default
// setting.
TEST(TableEditorRulesTest, BorderListsReborderEveryDataCell) {
    GridModel m = EditorTable();
    TableBorder border;
    // An unknown colour name returns false; "红" gives the colour 0x0000FF.
    EXPECT_FALSE(TableBorderColourFromName(border, "紫"));
    ASSERT_TRUE(TableBorderColourFromName(border, "红"));
    ApplyTableBorder(m, border, border.style);
    for (int r = 1; r <= 12; ++r)
        for (int c = 1; c <= 6; ++c)
            ASSERT_EQ(tabledoc::CellGetBorder(m, r, c, tabledoc::CBF_BOTTOM),
                      (tabledoc::CellBorder{0x0000FF, 0, 1}))
                << r << "," << c;
    // The default cell border holds the same value, for cells the table gets later.
    EXPECT_EQ(m.defaultSetting.arCellBorder[0], (tabledoc::CellBorder{0x0000FF, 0, 1}));

    // Each width name maps to a line width of 1, 2 or 3.
    struct Width {
        const char* name;
        int width;
    };
    for (const Width& w : {Width{"单线", 1}, Width{"中等", 2}, Width{"粗线", 3}}) {
        // Only the width changes; the colour and the middle field keep their values.
        TableBorder b{0x0000FF, 0, 9};
        ASSERT_TRUE(TableBorderWidthFromName(b, w.name));
        EXPECT_EQ(b, (TableBorder{0x0000FF, 0, w.width}));
    }
    // An unknown width name returns false and leaves the border untouched.
    TableBorder kept{1, 0, 2};
    EXPECT_FALSE(TableBorderWidthFromName(kept, "极粗"));
    EXPECT_EQ(kept, (TableBorder{1, 0, 2}));
}

// Each case applies one text to one size box and checks the outcome and the table's counts and
// sizes after it.
TEST(TableEditorRulesTest, SizeBoxes) {
    struct Case {
        const char* what;
        SizeBox box;
        std::string text;
        bool changed;
        bool message;
        int rows;
        int columns;
        int width2;   // data column 2
        int height2;  // data row 2
    };
    const GridModel fresh = EditorTable();
    // The width and height expected wherever a case leaves the table unchanged.
    const int w = tabledoc::ColumnGetWidth(fresh, 2);
    const int h = tabledoc::RowGetHeight(fresh, 2);
    // The counts include the header, so "20" rows reads as 21. "0" rows leaves only the header,
    // and data row 2 then reads height 0. An empty text changes nothing and shows no message. Bad,
    // negative, too large or zero sizes change nothing but show a message.
    const Case cases[] = {
        {"20 rows", SizeBox::Rows, "20", true, false, 21, 7, w, h},
        {"0 rows", SizeBox::Rows, "0", true, false, 1, 7, w, 0},
        {"empty rows", SizeBox::Rows, "", false, false, 13, 7, w, h},
        {"letters", SizeBox::Rows, "2a", false, true, 13, 7, w, h},
        {"negative rows", SizeBox::Rows, "-5", false, true, 13, 7, w, h},
        {"too many rows", SizeBox::Rows, "99999999", false, true, 13, 7, w, h},
        {"8 columns", SizeBox::Columns, "8", true, false, 13, 9, w, h},
        {"width 16", SizeBox::Width, "16", true, false, 13, 7, 16, h},
        {"negative width", SizeBox::Width, "-1", false, true, 13, 7, w, h},
        {"height 32", SizeBox::Height, "32", true, false, 13, 7, w, 32},
        {"height past the limit", SizeBox::Height, "10001", false, true, 13, 7, w, h},
        {"width 0 hides every column", SizeBox::Width, "0", false, true, 13, 7, w, h},
        {"height 0 hides every row", SizeBox::Height, "0", false, true, 13, 7, w, h},
    };
    for (const Case& c : cases) {
        GridModel m = EditorTable();
        const SizeOutcome outcome = ApplySizeText(m, c.box, c.text);
        EXPECT_EQ(outcome.changed, c.changed) << c.what;
        EXPECT_EQ(outcome.message.has_value(), c.message) << c.what;
        EXPECT_EQ(tabledoc::RowGetCount(m), c.rows) << c.what;
        EXPECT_EQ(tabledoc::ColumnGetCount(m), c.columns) << c.what;
        EXPECT_EQ(tabledoc::ColumnGetWidth(m, 2), c.width2) << c.what;
        EXPECT_EQ(tabledoc::RowGetHeight(m, 2), c.height2) << c.what;
        // Setting a width changes the data columns only; column 0, the header, keeps its width.
        EXPECT_EQ(tabledoc::ColumnGetWidth(m, 0), tabledoc::ColumnGetWidth(fresh, 0))
            << c.what << ": the header column keeps its width";
    }
    GridModel m = EditorTable();
    // The message names the box and quotes the text that was typed.
    EXPECT_EQ(ApplySizeText(m, SizeBox::Rows, "x1").message, "行数：“x1”不是有效的整数值");
}

// What the size boxes show of a table, and the filled cells a count would
// take away: cells with a text beyond the count, never the header's.
TEST(TableEditorRulesTest, SizeBoxTextsAndTheFilledCellsACountDrops) {
    // Row and column counts are shown without the header row and column.
    GridModel m = EditorTable();
    EXPECT_EQ(SizeBoxText(m, SizeBox::Rows), "12");
    EXPECT_EQ(SizeBoxText(m, SizeBox::Columns), "6");
    EXPECT_EQ(SizeBoxText(m, SizeBox::Width), std::to_string(tabledoc::ColumnGetWidth(m, 1)));
    ASSERT_TRUE(tabledoc::ColumnSetWidth(m, 3, 40));
    // Once column 3 differs, the data columns share no single width, so the width box shows
    // nothing.
    EXPECT_EQ(SizeBoxText(m, SizeBox::Width), "") << "columns of different widths";
    ASSERT_TRUE(ApplySizeText(m, SizeBox::Height, "24").changed);
    EXPECT_EQ(SizeBoxText(m, SizeBox::Height), "24");

    // Filled cells now sit in rows 2, 3 and 5 and in columns 2, 3 and 1; the header cell (9, 0)
    // never counts.
    SetCellTextUtf8(m, 2, 2, "B2");
    SetCellTextUtf8(m, 3, 3, "C3");
    SetCellTextUtf8(m, 5, 1, "A5");
    tabledoc::CellSetValue(m, 9, 0, "header");
    struct Case {
        SizeBox box;
        const char* text;
        int64_t dropped;
    };
    // For rows, "1" drops rows 2, 3 and 5, so 3 cells; "2" drops 2; "4" drops 1; "5" drops 0; "0"
    // drops all 3. Growing, empty or invalid texts drop nothing. For columns, "1" drops B2 and C3,
    // so 2. A width drops nothing.
    const Case cases[] = {
        {SizeBox::Rows, "1", 3},    {SizeBox::Rows, "2", 2},    {SizeBox::Rows, "4", 1},
        {SizeBox::Rows, "5", 0},    {SizeBox::Rows, "0", 3},    {SizeBox::Rows, "15", 0},
        {SizeBox::Rows, "", 0},     {SizeBox::Rows, "1x", 0},   {SizeBox::Rows, "-1", 0},
        {SizeBox::Columns, "1", 2}, {SizeBox::Columns, "2", 1}, {SizeBox::Columns, "3", 0},
        {SizeBox::Width, "1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilledCellsDropped(m, c.box, c.text), c.dropped)
            << SizeBoxText(m, c.box) << " to " << c.text;
    // The question names the new count and how many filled cells it would remove.
    EXPECT_EQ(DropFilledCellsQuestion(SizeBox::Rows, "1", 3),
              "行数改为 1 会删除 3 个有内容的单元格，确定要改吗？");
}

// Whatever the user set on a cell counts as its content before a count takes
// it away; the looks the editor gives every cell of a new table (its border
// included, also one chosen for the whole table) do not.
TEST(TableEditorRulesTest, EverySettingOfACellCountsBeforeItIsDropped) {
    // A column count of 1 removes column 2, so the case asks whether cell (5, 2) counts as filled.
    const CellRange b52{5, 2, 5, 2};
    struct Case {
        const char* what;
        std::function<void(GridModel&)> set;
        int64_t dropped;  // by 列数 1
    };
    const Case cases[] = {
        {"nothing set", [](GridModel&) {}, 0},
        {"a border for the whole table",
         [](GridModel& m) {
             // A border set for the whole table does not make cells filled, so it counts 0.
             ApplyTableBorder(m, {0x0000FF, 0, 3}, 0);
         },
         0},
        {"a text", [](GridModel& m) { SetCellTextUtf8(m, 5, 2, "x"); }, 1},
        {"a border of its own",
         [](GridModel& m) { tabledoc::CellSetBorder(m, 5, 2, tabledoc::CBF_LEFT, 0, 0xFF, 3); }, 1},
        {"a back colour", [](GridModel& m) { tabledoc::CellSetBackColor(m, 5, 2, 0xFF); }, 1},
        {"a text colour", [](GridModel& m) { tabledoc::CellSetTextColor(m, 5, 2, 0xFF); }, 1},
        {"bold", [&](GridModel& m) { ToggleSelectionBold(m, b52); }, 1},
        {"a font size", [&](GridModel& m) { SetSelectionFontProperty(m, b52, "fontsize", "20"); },
         1},
        {"an alignment", [&](GridModel& m) { SetSelectionHorizontalAlign(m, b52, 2); }, 1},
        {"wrapping", [&](GridModel& m) { ToggleSelectionWrap(m, b52); }, 1},
        {"a merge",
         [](GridModel& m) {
             // The merged block covers rows 5 to 6 and columns 2 to 3, all past column 1, so its 4
             // cells count.
             MergeSelection(m, {5, 2, 6, 3});
         },
         4},
        {"a formula", [](GridModel& m) { m.CellAt(5, 2).kind = tabledoc::kFormulaCell; }, 1},
    };
    for (const Case& c : cases) {
        GridModel m = EditorTable();
        c.set(m);
        EXPECT_EQ(FilledCellsDropped(m, SizeBox::Columns, "1"), c.dropped) << c.what;
        // A count of 6 keeps every data column, so nothing is dropped.
        EXPECT_EQ(FilledCellsDropped(m, SizeBox::Columns, "6"), 0) << c.what << ": nothing goes";
    }
}

// The bound counts the user's cells, the data cells: 1000 rows of 88 columns
// (88,000 cells, fewer than the limit the message names) fit.
TEST(TableEditorRulesTest, TheSizeBoundCountsTheDataCells) {
    // The bound is passed data rows and columns plus the header, so 1001 by 89 means 1000 by 88
    // data cells.
    ASSERT_LT(88'000, MaxTableCells());
    EXPECT_TRUE(TableSizeFits(1001, 89));
    GridModel m = EditorTable();
    EXPECT_TRUE(ApplySizeText(m, SizeBox::Columns, "88").changed);
    const SizeOutcome rows = ApplySizeText(m, SizeBox::Rows, "1000");
    EXPECT_TRUE(rows.changed);
    // The message is only streamed when the expectation fails, which is when a message exists.
    EXPECT_FALSE(rows.message.has_value()) << *rows.message;
    // 1000 by 100 is refused, and the message names those data counts.
    EXPECT_EQ(ApplySizeText(m, SizeBox::Columns, "100").message, TableSizeLimitMessage(1000, 100));
}

// A table of `rows` x `columns` data cells, made through the grid itself as
// a document opened from elsewhere can be.
GridModel TableOf(int32_t rows, int32_t columns) {
    GridModel m = EditorTable();
    tabledoc::RowSetCount(m, rows + 1);
    tabledoc::ColumnSetCount(m, columns + 1);
    return m;
}

// Only a size that grows past the bound is refused: a table already past it
// (one opened from a file) can always be made smaller, never larger.
TEST(TableEditorRulesTest, OnlyASizeGrowingPastTheBoundIsRefused) {
    // Counts include the header: 1000 by 400 data cells lie past the bound, and 200 by 100 fit.
    ASSERT_FALSE(TableSizeFits(1001, 401)) << "the large table lies past the bound";
    ASSERT_TRUE(TableSizeFits(201, 101)) << "a table that grows within the bound";
    struct Case {
        const char* what;
        int32_t rows;
        int32_t columns;
        SizeBox box;
        const char* text;
        bool changed;
        int32_t rowsAfter;  // data rows and columns
        int32_t columnsAfter;
    };
    // A table already past the bound may shrink or keep its own size, but may not grow by even one
    // row or column. A smaller table may grow only while it stays within the bound.
    const Case cases[] = {
        {"1000 x 400 to 900 rows", 1000, 400, SizeBox::Rows, "900", true, 900, 400},
        {"1000 x 400 to 500 rows", 1000, 400, SizeBox::Rows, "500", true, 500, 400},
        {"1000 x 400 to 300 columns", 1000, 400, SizeBox::Columns, "300", true, 1000, 300},
        {"1000 x 400 to its own rows", 1000, 400, SizeBox::Rows, "1000", true, 1000, 400},
        {"1000 x 400 to 1001 rows", 1000, 400, SizeBox::Rows, "1001", false, 1000, 400},
        {"1000 x 400 to 401 columns", 1000, 400, SizeBox::Columns, "401", false, 1000, 400},
        {"300 x 300 to 600 rows", 300, 300, SizeBox::Rows, "600", false, 300, 300},
        {"300 x 300 to 600 columns", 300, 300, SizeBox::Columns, "600", false, 300, 300},
        {"300 x 300 to 200 columns", 300, 300, SizeBox::Columns, "200", true, 300, 200},
        {"100 x 100 to 200 rows", 100, 100, SizeBox::Rows, "200", true, 200, 100},
    };
    for (const Case& c : cases) {
        GridModel m = TableOf(c.rows, c.columns);
        const SizeOutcome outcome = ApplySizeText(m, c.box, c.text);
        EXPECT_EQ(outcome.changed, c.changed) << c.what;
        if (c.changed)
            EXPECT_FALSE(outcome.message.has_value()) << c.what;
        else
            EXPECT_EQ(outcome.message,
                      TableSizeLimitMessage(c.box == SizeBox::Rows ? std::stoi(c.text) : c.rows,
                                            c.box == SizeBox::Rows ? c.columns : std::stoi(c.text)))
                << c.what;
        EXPECT_EQ(tabledoc::RowGetCount(m), c.rowsAfter + 1) << c.what;
        EXPECT_EQ(tabledoc::ColumnGetCount(m), c.columnsAfter + 1) << c.what;
    }

    // An insert grows the table: refused past the bound.
    GridModel large = TableOf(1000, 400);
    EXPECT_FALSE(InsertRowAfterSelection(large, {1, 1, 1, 1}));
    EXPECT_FALSE(InsertColumnAfterSelection(large, {1, 1, 1, 1}));
    EXPECT_EQ(tabledoc::RowGetCount(large), 1001);
    EXPECT_EQ(tabledoc::ColumnGetCount(large), 401);
    // Deleting makes it smaller.
    EXPECT_TRUE(DeleteSelectedRows(large, {1, 1, 500, 1}));
    EXPECT_EQ(tabledoc::RowGetCount(large), 501);
}

// A series of edits is saved to a file and read back, and both the counts and each edit must
// survive.
TEST(TableEditorRulesTest, EachChangeSurvivesASaveAndAnOpen) {
    GridModel m = EditorTable();
    MergeSelectionRows(m, kBlock);
    // A row inserted after rows 3 to 5 becomes row 6, so the count goes from 13 to 14.
    InsertRowAfterSelection(m, {3, 1, 5, 1});
    // Deleting column 6 leaves 6 columns with the header, so data column 5 is the last one.
    DeleteSelectedColumns(m, {1, 6, 1, 6});
    SetCellTextUtf8(m, 6, 2, "插入");
    ToggleSelectionBold(m, {1, 1, 1, 1});
    ApplySizeText(m, SizeBox::Width, "16");
    tabledoc::Grid saved;
    saved.Model() = m;
    // The process id in the file name keeps runs of the test from sharing a file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("table_rules_roundtrip_" + std::to_string(::getpid()) + ".biaog");
    // GridSaveFile and GridOpenFile return 1 on success.
    ASSERT_EQ(saved.GridSaveFile(path.string(), ""), 1);
    tabledoc::Grid opened;
    ASSERT_EQ(opened.GridOpenFile(path.string(), ""), 1);
    // The file is removed right after it is read, so the checks below use only the opened model.
    std::filesystem::remove(path);
    const GridModel& back = opened.Model();
    EXPECT_EQ(tabledoc::RowGetCount(back), 14);
    EXPECT_EQ(tabledoc::ColumnGetCount(back), 6);
    // The merged rows of kBlock survived the insert and the delete, because those changes fall
    // below and to the right of it.
    EXPECT_EQ(Blocks(back), Blocks(m));
    EXPECT_EQ(CellTextUtf8(back, 6, 2), "插入");
    EXPECT_EQ(tabledoc::CellGetTextFontProperty(back, 1, 1, "weight"), "FW_BOLD");
    EXPECT_EQ(tabledoc::ColumnGetWidth(back, 5), 16);
}

}  // namespace
}  // namespace render
