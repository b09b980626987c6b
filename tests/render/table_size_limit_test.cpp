// The largest table the editor makes: every table it lets a user make opens
// again once saved, and a table past the bound is refused as it is sized,
// with a message that names the limit; a save of a table too large to open
// again writes nothing.
#include "render/table_size_limit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "render/table_document.h"
#include "render/table_editor_rules.h"
#include "tabledoc/grid.h"
#include "tabledoc/grid_members.h"

namespace render {
namespace {

namespace fs = std::filesystem;

class TableSizeLimitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("table_size_limit_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string ReadAll(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir_;
};

// Everything the editor gives a cell apart from its text, on every data cell
// (the editor gives the header row and column nothing).
void FillEveryCell(GridModel& m) {
    const int32_t rows = tabledoc::RowGetCount(m);
    const int32_t columns = tabledoc::ColumnGetCount(m);
    ApplyTableBorder(m, {0x00FFFF, 0, 3}, 0);
    const CellRange all{1, 1, rows - 1, columns - 1};
    SetSelectionTextColour(m, all, "红");
    SetSelectionBackColour(m, all, "绿");
    SetSelectionHorizontalAlign(m, all, 2);
    SetSelectionVerticalAlign(m, all, 8);
    SetSelectionFontProperty(m, all, "fontname", "Noto Sans CJK SC Regular");
    SetSelectionFontProperty(m, all, "fontsize", "72");
    ToggleSelectionBold(m, all);
    ToggleSelectionItalic(m, all);
    ToggleSelectionUnderline(m, all);
    for (int32_t r = 1; r < rows; ++r)
        for (int32_t c = 1; c < columns; ++c) tabledoc::CellSetTextWrap(m, r, c, 1);
    for (int32_t r = 1; r + 1 < rows; r += 2) MergeSelectionRows(m, {r, 1, r + 1, columns - 1});
}

TEST_F(TableSizeLimitTest, SizesPastTheBoundAreRefusedWithTheLimit) {
    GridModel m = NewTableGrid({}).Model();
    EXPECT_TRUE(TableSizeFits(13, 7));
    EXPECT_FALSE(TableSizeFits(601, 601));
    const std::string message = TableSizeLimitMessage(600, 600);
    EXPECT_NE(message.find(std::to_string(MaxTableCells())), std::string::npos) << message;
    EXPECT_NE(message.find("600 行 × 600 列共 360000 个单元格"), std::string::npos) << message;
    EXPECT_NE(message.find("32 MB"), std::string::npos) << message;

    EXPECT_TRUE(ApplySizeText(m, SizeBox::Rows, "600").changed);
    const SizeOutcome columns = ApplySizeText(m, SizeBox::Columns, "600");
    EXPECT_FALSE(columns.changed);
    EXPECT_EQ(columns.message, message);
    EXPECT_EQ(tabledoc::RowGetCount(m), 601);
    EXPECT_EQ(tabledoc::ColumnGetCount(m), 7) << "the table keeps its size";

    // Grown to the bound by inserted columns: the next insert is refused.
    int32_t most = 7;
    while (TableSizeFits(601, most + 1)) ++most;
    ASSERT_TRUE(ApplySizeText(m, SizeBox::Columns, std::to_string(most - 1)).changed);
    EXPECT_FALSE(InsertColumnAfterSelection(m, {1, 1, 1, 1}));
    int32_t rows = 601;
    while (TableSizeFits(rows + 1, most)) ++rows;
    ASSERT_TRUE(ApplySizeText(m, SizeBox::Rows, std::to_string(rows - 1)).changed);
    EXPECT_FALSE(InsertRowAfterSelection(m, {1, 1, 1, 1}));
    EXPECT_FALSE(InsertColumnAfterSelection(m, {1, 1, 1, 1}));
    EXPECT_EQ(tabledoc::RowGetCount(m), rows);
    EXPECT_EQ(tabledoc::ColumnGetCount(m), most);
}

// The largest table of 600 data rows, every cell holding all the editor can
// give it: saved, it opens again.
TEST_F(TableSizeLimitTest, TheLargestTableTheEditorMakesOpensAgain) {
    tabledoc::Grid grid = NewTableGrid({});
    GridModel& m = grid.Model();
    ASSERT_TRUE(ApplySizeText(m, SizeBox::Rows, "600").changed);
    int32_t most = 7;
    while (TableSizeFits(601, most + 1)) ++most;
    ASSERT_TRUE(ApplySizeText(m, SizeBox::Columns, std::to_string(most - 1)).changed);
    FillEveryCell(m);
    const fs::path path = dir_ / "largest.biaog";
    ASSERT_TRUE(SaveTableGrid(grid, path.string()).ok());
    EXPECT_LE(fs::file_size(path), tabledoc::kMaxDocumentBytes);
    tabledoc::Grid opened;
    ASSERT_EQ(opened.GridOpenFile(path.string(), ""), 1);
    EXPECT_EQ(tabledoc::ColumnGetCount(opened.Model()), most);
    EXPECT_EQ(tabledoc::CellGetBorder(opened.Model(), 600, most - 1, 8).nLineWidth, 3);
}

// 600 x 600 data cells with a border on every cell, made past the editor
// through the grid itself: the save is refused, says why and the limit, and
// the earlier file stays as it was.
TEST_F(TableSizeLimitTest, ATableTooLargeToOpenAgainIsNotSaved) {
    tabledoc::Grid grid = NewTableGrid({});
    GridModel& m = grid.Model();
    ASSERT_TRUE(tabledoc::RowSetCount(m, 601));
    ASSERT_TRUE(tabledoc::ColumnSetCount(m, 601));
    ApplyTableBorder(m, {0x00FFFF, 0, 1}, 0);
    const fs::path path = dir_ / "table.biaog";
    { std::ofstream(path, std::ios::binary) << "earlier"; }
    const auto saved = SaveTableGrid(grid, path.string());
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.failure().message,
              std::string(kTableSaveFailed) + path.string() + "：" + TableTooLargeReason());
    EXPECT_NE(saved.failure().message.find("32 MB"), std::string::npos);
    EXPECT_EQ(ReadAll(path), "earlier");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A save the disk refuses says the system's reason after the file's name.
TEST_F(TableSizeLimitTest, AFailedWriteSaysWhy) {
    tabledoc::Grid grid = NewTableGrid({});
    const fs::path path = dir_ / "missing" / "table.biaog";
    const auto saved = SaveTableGrid(grid, path.string());
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.failure().message,
              std::string(kTableSaveFailed) + path.string() + "：没有那个文件或目录");
}

}  // namespace
}  // namespace render
