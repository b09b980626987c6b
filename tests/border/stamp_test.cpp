/*
 * Checks stamping text into pattern cells. StampCells renders a StampRequest into a row-major grid
 * of cell values of a given size. StampText writes such a grid into the area of a program's cells
 * that is in use. Block gives the common request, and each test varies one field of it. Every test
 * first makes sure a Qt GUI application exists.
 */
#include "border/stamp.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>

#include "../support/qt_app.h"
#include "border/pattern.h"

namespace border {
namespace {

class StampTest : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::EnsureQtApp<QGuiApplication>(); }
};

// A text that lights cells for any installed face.
StampRequest Block(const std::string& colour = "红色") {
    // "88" at height -8 from (0, 0) fills much of an 8-row area. The colour text chooses the cell
    // value the lit cells get.
    StampRequest r;
    r.text = "88";
    r.face = "DejaVu Sans";
    r.height = -8;
    r.x = 0;
    r.y = 0;
    r.colour = colour;
    return r;
}

// Counts the cells that are not 0, that is, the lit ones.
int Lit(const std::vector<uint8_t>& cells) {
    return static_cast<int>(
        std::count_if(cells.begin(), cells.end(), [](uint8_t v) { return v != 0; }));
}

// An empty text, 白色, and 红色 with a leading space all give an all-zero grid, so the colour names
// are matched exactly.
TEST_F(StampTest, AnEmptyTextOrAnUnknownColourBlackensTheArea) {
    StampRequest empty = Block();
    empty.text.clear();
    EXPECT_EQ(StampCells(empty, 24, 8), std::vector<uint8_t>(24 * 8, 0));
    EXPECT_EQ(StampCells(Block("白色"), 24, 8), std::vector<uint8_t>(24 * 8, 0));
    EXPECT_EQ(StampCells(Block(" 红色"), 24, 8), std::vector<uint8_t>(24 * 8, 0));
}

// The lit cells are the same for every colour. 红色 gives 1, 绿色 gives 2 and 黄色 gives 3, and unlit
// cells are always 0.
TEST_F(StampTest, TheThreeColoursLightTheSameCells) {
    const auto red = StampCells(Block("红色"), 24, 8);
    const auto green = StampCells(Block("绿色"), 24, 8);
    const auto yellow = StampCells(Block("黄色"), 24, 8);
    ASSERT_GT(Lit(red), 0);
    for (size_t i = 0; i < red.size(); ++i) {
        EXPECT_TRUE(red[i] == 0 || red[i] == 1);
        EXPECT_EQ(green[i], red[i] == 1 ? 2 : 0);
        EXPECT_EQ(yellow[i], red[i] == 1 ? 3 : 0);
    }
}

// The grid is row-major, y * 24 + x. Moving by (3, 2) puts the old cell (x - 3, y - 2) at (x, y),
// and the cells to the left of or above the start become 0.
TEST_F(StampTest, MovingXOrYMovesTheCells) {
    const auto at = StampCells(Block(), 24, 8);
    StampRequest moved = Block();
    moved.x = 3;
    moved.y = 2;
    const auto shifted = StampCells(moved, 24, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 24; ++x) {
            const uint8_t expected =
                x >= 3 && y >= 2 ? at[static_cast<size_t>((y - 2) * 24 + x - 3)] : 0;
            EXPECT_EQ(shifted[static_cast<size_t>(y * 24 + x)], expected) << x << "," << y;
        }
    }
}

// Only the 10 by 4 area is written, with StampCells(r, 10, 4) cell y * 10 + x landing on Cell(p,
// x, y). Every cell outside the area keeps its 2.
TEST_F(StampTest, OnlyTheAreaInUseChanges) {
    core::Prgrm p = core::NewProgram();
    p.rim_data.fill(2);
    p.rim_w = 10;
    p.rim_h = 4;
    StampRequest r = Block();
    StampText(p, r);
    const auto cells = StampCells(r, 10, 4);
    for (int x = 0; x < 24; ++x) {
        for (int y = 0; y < 8; ++y) {
            if (x < 10 && y < 4)
                EXPECT_EQ(Cell(p, x, y), cells[static_cast<size_t>(y * 10 + x)]);
            else
                EXPECT_EQ(Cell(p, x, y), 2) << x << "," << y;
        }
    }
    // A stamp is complete in itself: the same settings give the same cells.
    const auto first = p.rim_data;
    StampText(p, r);
    EXPECT_EQ(p.rim_data, first);
}

// Zero width writes no cell. A 200 by 100 size is read as 24 by 8 and stamps inside the cells, and
// the record's rim_w itself is left at 200.
TEST_F(StampTest, AnEmptyPatternOrAnOversizedOneStaysInsideTheCells) {
    core::Prgrm p = core::NewProgram();
    p.rim_data.fill(2);
    p.rim_w = 0;
    StampText(p, Block());
    EXPECT_TRUE(
        std::all_of(p.rim_data.begin(), p.rim_data.end(), [](uint8_t v) { return v == 2; }));
    p.rim_w = 200;
    p.rim_h = 100;
    StampText(p, Block());  // reads as 24 x 8, never beyond
    EXPECT_EQ(p.rim_w, 200);
}

TEST_F(StampTest, HeightSignRule) {
    // A positive height is the whole character cell, a negative one the
    // character alone: -h draws taller glyphs than +h.
    StampRequest cell = Block();
    cell.text = "H";
    cell.height = 8;
    StampRequest character = cell;
    character.height = -8;
    EXPECT_LE(Lit(StampCells(cell, 24, 8)), Lit(StampCells(character, 24, 8)));
    // A height of 0 still lights cells.
    StampRequest zero = cell;
    zero.height = 0;
    EXPECT_GT(Lit(StampCells(zero, 24, 8)), 0);
    // The start values stamp the start text.
    EXPECT_EQ(StampRequest{}.text, "输入字符或符号");
    EXPECT_EQ(StampRequest{}.y, -2);
}

}  // namespace
}  // namespace border
