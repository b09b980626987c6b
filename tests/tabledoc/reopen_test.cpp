// A saved table opens as it was: open, save, open gives the same cells and
// settings, and the second save the same bytes as the first. Values equal to
// the colour the grid would show anyway (white over a grey or black default)
// are the ones a writer is tempted to leave out.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "../fuzz/table_state.h"
#include "sample_grids.h"
#include "tabledoc/archive.h"
#include "tabledoc/cell_record.h"
#include "tabledoc/grid.h"
#include "tabledoc/grid_document.h"
#include "tabledoc/grid_members.h"
#include "test_bytes.h"

namespace tabledoc {
namespace {

using test::Bytes;
using test::TableState;

std::string Save(GridModel grid) {
    return SaveGridDocument(grid, "");
}

GridModel Opened(const std::string& doc) {
    Grid grid;
    EXPECT_EQ(grid.OpenBytes(doc, ""), 1);
    return grid.Model();
}

// Saves, opens, saves and opens again; both opens must give the model's
// state and both saves the same bytes.
void ExpectReopensAsItWas(const GridModel& model) {
    const std::string first = Save(model);
    const GridModel once = Opened(first);
    const std::string second = Save(once);
    const GridModel twice = Opened(second);
    EXPECT_EQ(test::Hex(second), test::Hex(first));
    // The lists of merged blocks and formula cells are what reading finds.
    GridModel expected = model;
    expected.mergeOrigins = once.mergeOrigins;
    expected.formulaCells = once.formulaCells;
    EXPECT_EQ(TableState(once), TableState(expected));
    EXPECT_EQ(TableState(twice), TableState(once));
}

TEST(ReopenTest, EverySampleGridReopensAsItWas) {
    for (const auto& [name, model] : test::SampleGrids()) {
        SCOPED_TRACE(name);
        ExpectReopensAsItWas(model);
    }
}

TEST(ReopenTest, WhiteStaysWhiteWhereTheGridWouldShowAnotherColour) {
    const GridModel opened = Opened(Save(test::WhiteFixedCellGrid()));
    for (int i = kFixedColumnDefault; i <= kFixedBothDefault; ++i)
        EXPECT_EQ(opened.defaultCells[static_cast<size_t>(i)].plain.backColor, host::kWindowColor);
    EXPECT_EQ(CellGetBackColor(opened, 0, 2), host::kWindowColor);  // fixed row
    EXPECT_EQ(CellGetBackColor(opened, 2, 2), host::kWindowColor);  // over the black setting
    EXPECT_EQ(CellGetBackColor(opened, 2, 3), 0u);                  // untouched: the setting's
    EXPECT_EQ(CellGetTextColor(opened, 3, 3), host::kWindowTextColor);
    EXPECT_EQ(CellGetTextColor(opened, 3, 2), 0xFFFFu);
}

TEST(ReopenTest, NewGridDefaultCellsKeepTheirBytes) {
    // The fixed default cells of a new grid still carry their grey, as every
    // earlier document does.
    const std::string doc = Save(GridModel{});
    const std::string greyFixed = Bytes("D7 07 00 00 04 00 00 00 F0 F0 F0 00");
    EXPECT_NE(doc.find(greyFixed), std::string::npos);
    EXPECT_EQ(doc.find(Bytes("D7 07 00 00 04 00 00 00 FF FF FF 00")), std::string::npos);
}

TEST(ReopenTest, DefaultCellsOfTheTableReadBeforeDoNotCarryOver) {
    Grid grid;
    ASSERT_EQ(grid.OpenBytes(Save(test::WhiteFixedCellGrid()), ""), 1);
    ASSERT_EQ(grid.OpenBytes(Save(GridModel{}), ""), 1);
    EXPECT_EQ(grid.Model().defaultCells[kFixedRowDefault].plain.backColor, host::kButtonFaceColor);
}

// Each case changes one thing of a grid that a document must bring back.
struct ReopenCase {
    const char* name;
    std::function<void(GridModel&)> change;
};

const std::vector<ReopenCase>& ReopenCases() {
    static const std::vector<ReopenCase> cases{
        {"colour kept but not the cell's own",
         [](GridModel& g) {
             g.CellAt(2, 2).plain.backColor = 0x0000FF;
             g.CellAt(2, 2).plain.textColor = 0x00FF00;
         }},
        {"own colour equal to the default cell's",
         [](GridModel& g) {
             g.CellAt(1, 1).plain.ownBackColor = 1;
             g.CellAt(1, 1).plain.textColor = host::kWindowTextColor;
             g.CellAt(1, 1).plain.ownTextColor = 1;
         }},
        {"limits without the switch",
         [](GridModel& g) {
             g.CellAt(2, 1).plain.maxLimit = 7;
             g.CellAt(2, 1).plain.minLimit = -0.0;
         }},
        {"own font of a fixed cell",
         [](GridModel& g) {
             FontRecord f = DefaultCellFont();
             f.lfItalic = 1;
             g.CellAt(0, 1).plain.font = f;
         }},
        {"fixed default cell in the normal one's text colour and format",
         [](GridModel& g) {
             for (DefaultCell& d : g.defaultCells) {
                 d.plain.textColor = 0x123456;
                 d.plain.format = 0x25;
             }
         }},
        {"fixed default cell back colour set as its own",
         [](GridModel& g) { g.defaultCells[kFixedColumnDefault].plain.ownBackColor = 1; }},
        {"negative sizes and colours of the default setting",
         [](GridModel& g) {
             g.defaultSetting.nRowHeight = -5;
             g.defaultSetting.crCellBgColor = -2;
             g.defaultSetting.nReserved2 = -3;
             g.defaultSetting.bIMResetInitColWidth = -1;
         }},
        {"negative bytes of formula items",
         [](GridModel& g) {
             Cell& cell = g.CellAt(2, 3);
             SetCellKind(g, 2, 3, kFormulaCell);
             FormulaToken one;
             one.type = 1;
             one.item = NewFormulaItem(FormulaItemTagForType(1));
             one.item->small1 = -4;
             one.item->small2 = -5;
             one.item->small3 = -6;
             FormulaToken two;
             two.type = 2;
             two.item = NewFormulaItem(FormulaItemTagForType(2));
             two.item->small1 = -7;
             FormulaToken operand;
             operand.type = 3;
             operand.item = NewFormulaItem(FormulaItemTagForType(3));
             operand.item->reservedByte = -9;
             cell.formula.tokens = {one, two, operand};
         }},
    };
    return cases;
}

TEST(ReopenTest, EveryValueTheReaderDoesNotStartWithIsWritten) {
    for (const ReopenCase& c : ReopenCases()) {
        SCOPED_TRACE(c.name);
        GridModel g = test::EditorGrid(4, 4);
        c.change(g);
        ExpectReopensAsItWas(g);
    }
}

TEST(ReopenTest, ColourThatIsNotTheCellsOwnStaysSo) {
    GridModel g = test::EditorGrid(4, 4);
    g.CellAt(2, 2).plain.backColor = 0x0000FF;
    const GridModel opened = Opened(Save(g));
    EXPECT_EQ(opened.cells.at({2, 2}).plain.backColor, 0x0000FFu);
    EXPECT_EQ(CellGetBackColor(opened, 2, 2), 0u);  // the default setting's black
}

}  // namespace
}  // namespace tabledoc
