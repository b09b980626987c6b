/*
 * Checks the border painter on its own. It covers where pattern tiles fall along the four edges of
 * a screen, how the pattern is turned for each edge, and which styles, models or sizes draw
 * nothing. Each drawing test paints onto a grey surface, so any pixel that is not grey was written
 * by the painter. The program records come from BorderedProgram, with cells set through SetCell.
 * Every drawing test first makes sure a Qt GUI application exists. The last test checks that
 * painting through a QPainter gives the same pixels as painting onto a bitmap.
 */
#include "border/painter.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "../support/qt_app.h"
#include "border/pattern.h"

namespace border {
namespace {

// Colours are packed blue-green-red, blue in the high byte, as the bitmap stores them. So kRed is
// 0x0000FF and matches the colour of cell value 1, and kGreen matches value 2.
constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kWhite = 0xFFFFFF, kGrey = 0x808080;

// Uses style 闪烁, which the QM-D model draws. The cells keep whatever NewProgram gives them until a
// test sets them.
core::Prgrm BorderedProgram(uint8_t w, uint8_t h) {
    core::Prgrm p = core::NewProgram();
    p.bk = "闪烁";
    p.rim_w = w;
    p.rim_h = h;
    return p;
}

// A grey fill lets CountNot(s, kGrey) count exactly the pixels the painter touched.
platform::Bitmap GreySurface(int w, int h) {
    platform::Bitmap surface(w, h);
    surface.Fill(kGrey);
    return surface;
}

// Walks every row and column and counts the pixels that differ from colour. A result of 0 means
// nothing was drawn.
int CountNot(const platform::Bitmap& b, uint32_t colour) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) != colour ? 1 : 0;
    return n;
}

// A 400 by 128 screen with a 24 by 8 pattern. Top and bottom tiles step by 24 from x = 0 to 384,
// which is 17 of each. The bottom row sits at 128 - 8 = 120. Side tiles step by 24 down the side,
// from y = 0 to 120, which is 6 of each. The right column sits at 400 - 8 = 392. All top and
// bottom pairs come before the left and right pairs. A zero width or height gives no tiles.
TEST(BorderPainter, TilesOfA24By8PatternOnA400By128Screen) {
    const auto placements = BorderPlacements(400, 128, 24, 8);
    std::vector<TilePlacement> expected;
    for (int x = 0; x < 400; x += 24) {
        expected.push_back({Edge::Top, x, 0});
        expected.push_back({Edge::Bottom, x, 120});
    }
    for (int y = 0; y < 128; y += 24) {
        expected.push_back({Edge::Left, 0, y});
        expected.push_back({Edge::Right, 392, y});
    }
    EXPECT_EQ(placements, expected);
    EXPECT_EQ(expected.size(), 2u * 17 + 2u * 6);  // the last top tile at 384, last side at 120
    EXPECT_TRUE(BorderPlacements(400, 128, 0, 8).empty());
    EXPECT_TRUE(BorderPlacements(400, 128, 24, 0).empty());
}

// A 2 by 1 pattern: column 0 red, column 1 green, so the top edge alternates red at even x and
// green at odd x. The expected corner pixels are the side edges' colours, which come from the side
// tiles placed after the top and bottom ones. For example, (0, 0) is the left edge's green at y =
// 0, not the top's red.
TEST(BorderPainter, TwoByOnePatternWithItsCorners) {
    testsupport::EnsureQtApp<QGuiApplication>();
    core::Prgrm p = BorderedProgram(2, 1);
    SetCell(p, 0, 0, 1);
    SetCell(p, 1, 0, 2);
    platform::Bitmap s = GreySurface(400, 128);
    PaintBorder(p, "QM-D", s);
    // Starts at 1 and stops at 398 so the corner pixels, checked separately below, are left out.
    for (int x = 1; x < 399; ++x) {
        EXPECT_EQ(s.Pixel(x, 0), x % 2 == 0 ? kRed : kGreen) << "top " << x;
        EXPECT_EQ(s.Pixel(x, 127), x % 2 == 0 ? kGreen : kRed) << "bottom " << x;
    }
    for (int y = 0; y < 128; ++y) {
        EXPECT_EQ(s.Pixel(0, y), y % 2 == 0 ? kGreen : kRed) << "left " << y;
        EXPECT_EQ(s.Pixel(399, y), y % 2 == 0 ? kRed : kGreen) << "right " << y;
    }
    EXPECT_EQ(s.Pixel(0, 0), kGreen);
    EXPECT_EQ(s.Pixel(399, 0), kRed);
    EXPECT_EQ(s.Pixel(0, 127), kRed);
    EXPECT_EQ(s.Pixel(399, 127), kGreen);
    // The pattern is one row thick, so the pixel at (1, 1) lies just inside the border.
    EXPECT_EQ(s.Pixel(1, 1), kGrey);  // inside the border nothing is drawn
}

// A 3 by 2 pattern with red at column 0, row 0 and green at column 2, row 1. The top tile is the
// pattern as it is. The bottom tile is turned half a turn, so (x, y) goes to (2 - x, 1 - y) and
// the red cell lands at (2, 1). The side tiles are 2 wide and 3 tall, with the columns running
// down the side.
TEST(BorderPainter, TilesTurnThePatternForEachEdge) {
    testsupport::EnsureQtApp<QGuiApplication>();
    core::Prgrm p = BorderedProgram(3, 2);
    // Clears every cell so that only the two cells set below carry a colour.
    p.rim_data.fill(0);
    SetCell(p, 0, 0, 1);  // column 0, outer row
    SetCell(p, 2, 1, 2);  // last column, inner row
    const BorderTiles t = MakeBorderTiles(p);
    ASSERT_EQ(t.top.Width(), 3);
    ASSERT_EQ(t.left.Width(), 2);
    ASSERT_EQ(t.left.Height(), 3);
    EXPECT_EQ(t.top.Pixel(0, 0), kRed);
    EXPECT_EQ(t.top.Pixel(2, 1), kGreen);
    EXPECT_EQ(t.bottom.Pixel(2, 1), kRed);  // half a turn
    EXPECT_EQ(t.bottom.Pixel(0, 0), kGreen);
    EXPECT_EQ(t.left.Pixel(0, 2), kRed);  // column 0 at the bottom, row 0 at the left
    EXPECT_EQ(t.left.Pixel(1, 0), kGreen);
    EXPECT_EQ(t.right.Pixel(1, 0), kRed);  // column 0 at the top, row 0 at the right
    EXPECT_EQ(t.right.Pixel(0, 2), kGreen);
}

// Value 5 has no cell colour (CellColour gives none above 3), so the painter uses white. A 1 by 1
// pattern on a 10 by 6 surface is checked in the middle of each edge.
TEST(BorderPainter, ACellOutsideTheFourValuesShowsWhiteOnEveryEdge) {
    testsupport::EnsureQtApp<QGuiApplication>();
    core::Prgrm p = BorderedProgram(1, 1);
    SetCell(p, 0, 0, 5);
    platform::Bitmap s = GreySurface(10, 6);
    PaintBorder(p, "QM-D", s);
    for (const auto& [x, y] : {std::pair{4, 0}, {4, 5}, {0, 3}, {9, 3}})
        EXPECT_EQ(s.Pixel(x, y), kWhite);
}

TEST(BorderPainter, NothingForStyleNoneOrAnEmptyPattern) {
    testsupport::EnsureQtApp<QGuiApplication>();
    struct Case {
        const char* what;
        std::string style;
        std::string model;
        uint8_t w, h;
    };
    // Each case must leave the surface all grey and the record's rim_h as given.
    const Case cases[] = {
        // Style 无 keeps rim_h even on a fixed-style model.
        {"style 无", "无", "QM-B", 24, 8},
        {"width 0", "闪烁", "QM-D", 0, 8},
        {"height 0", "闪烁", "QM-D", 24, 0},
    };
    for (const auto& c : cases) {
        core::Prgrm p = BorderedProgram(c.w, c.h);
        p.bk = c.style;
        // Every cell is 1, so anything drawn would show up as red.
        p.rim_data.fill(1);
        platform::Bitmap s = GreySurface(40, 20);
        PaintBorder(p, c.model, s);
        EXPECT_EQ(CountNot(s, kGrey), 0) << c.what;
        EXPECT_EQ(p.rim_h, c.h) << c.what;
    }
}

// The painter reads the record and writes nothing back: a fixed-style model
// draws no pattern yet keeps the thickness, which comes back with the model.
TEST(BorderPainter, FixedStyleModelsDrawNothingAndKeepTheirThickness) {
    testsupport::EnsureQtApp<QGuiApplication>();
    // The same four models that the margin rule treats as fixed-style.
    for (const char* model : {"QM-A", "QM-A+", "QM-B", "QM-C"}) {
        core::Prgrm p = BorderedProgram(24, 8);
        p.rim_data.fill(1);
        const core::Prgrm drawn = p;
        platform::Bitmap s = GreySurface(40, 20);
        EXPECT_FALSE(BorderIsDrawn(p, model)) << model;
        PaintBorder(p, model, s);
        // The whole record must compare equal to the copy taken before painting, not only rim_h.
        EXPECT_EQ(p, drawn) << model;
        EXPECT_EQ(CountNot(s, kGrey), 0) << model;
    }
    // The model names are compared exactly, so a lower-case name or a trailing space counts as
    // another model, and that model draws.
    for (const char* model : {"QM-D", "QM-2A", "qm-b", "QM-B ", "QM-E"}) {
        core::Prgrm p = BorderedProgram(24, 8);
        platform::Bitmap s = GreySurface(40, 20);
        PaintBorder(p, model, s);
        EXPECT_EQ(p.rim_h, 8) << model;
        EXPECT_GT(CountNot(s, kGrey), 0) << model;
    }
}

// A style the model lacks is no border: nothing drawn.
TEST(BorderPainter, AStyleTheModelLacksDrawsNothing) {
    testsupport::EnsureQtApp<QGuiApplication>();
    // On QM-E none of these three styles draws anything.
    for (const char* style : {"单点顺", "红绿黄闪烁", "单色流水"}) {
        core::Prgrm p = BorderedProgram(24, 8);
        p.bk = style;
        platform::Bitmap s = GreySurface(40, 20);
        PaintBorder(p, "QM-E", s);
        EXPECT_EQ(CountNot(s, kGrey), 0) << style;
    }
}

// A 255 by 255 size is read as 24 by 8, and every cell is 2 (green). The top border therefore
// covers rows 0 to 7 only, and the left border covers columns 0 to 7, so x = 8 stays grey.
TEST(BorderPainter, SizesBeyondTheCellsAreReadAs24By8) {
    testsupport::EnsureQtApp<QGuiApplication>();
    core::Prgrm p = BorderedProgram(255, 255);
    p.rim_data.fill(2);
    platform::Bitmap s = GreySurface(100, 40);
    PaintBorder(p, "QM-D", s);
    EXPECT_EQ(s.Pixel(50, 7), kGreen);
    EXPECT_EQ(s.Pixel(50, 8), kGrey);  // eight rows thick, not 255
    EXPECT_EQ(s.Pixel(8, 20), kGrey);
}

// A null node and a screen without programs give null. A screen gives its program, and a program
// gives itself.
TEST(BorderPainter, ProgramNodeOfTheSelection) {
    core::DocumentTree tree;
    core::DocumentNode& empty = tree.AddScreen(core::NewScreen());
    core::DocumentNode& screen = tree.AddScreen(core::NewScreen());
    core::DocumentNode& program = tree.AddProgram(screen, core::NewProgram());
    EXPECT_EQ(BorderProgramNode(nullptr), nullptr);
    EXPECT_EQ(BorderProgramNode(&empty), nullptr);
    EXPECT_EQ(BorderProgramNode(&screen), &program);
    EXPECT_EQ(BorderProgramNode(&program), &program);
}

// The model comes from the program's parent screen (QM-C, fixed-style). So nothing is drawn and
// rim_h stays 8. A null node is also accepted.
TEST(BorderPainter, RimToForm2ReadsTheModelOfTheProgramsScreen) {
    testsupport::EnsureQtApp<QGuiApplication>();
    core::DocumentTree tree;
    core::Scrn old = core::NewScreen();
    old.Type = "QM-C";
    core::DocumentNode& screen = tree.AddScreen(old);
    core::Prgrm bordered = BorderedProgram(24, 8);
    core::DocumentNode& program = tree.AddProgram(screen, bordered);
    platform::Bitmap s = GreySurface(40, 20);
    RimToForm2(nullptr, s);
    RimToForm2(&program, s);
    EXPECT_EQ(program.Program()->rim_h, 8);
    EXPECT_EQ(CountNot(s, kGrey), 0);
}

}  // namespace
}  // namespace border

namespace border {
namespace {

// A 5 by 3 pattern filled with values 0 to 5 across all 24 by 8 cells, so values 4 and 5 paint
// white. The surface is an odd size, 61 by 29. Each overload gets its own copy of the same record,
// so both draw from identical input.
TEST(BorderPainter, PainterOnAWidgetSurfaceDrawsTheSamePixels) {
    testsupport::EnsureQtApp<QGuiApplication>();
    core::Prgrm p = BorderedProgram(5, 3);
    for (int c = 0; c < 24; ++c)
        for (int r = 0; r < 8; ++r) SetCell(p, c, r, static_cast<uint8_t>((c * 3 + r) % 6));
    platform::Bitmap bitmap = GreySurface(61, 29);
    core::Prgrm forBitmap = p;
    PaintBorder(forBitmap, "QM-D", bitmap);
    QImage surface(61, 29, QImage::Format_RGB32);
    surface.fill(QColor(0x80, 0x80, 0x80));
    {
        QPainter painter(&surface);
        PaintBorder(p, "QM-D", painter, surface.size());
    }
    // BgrFromColor repacks Qt's pixel into the same blue-green-red layout the bitmap uses, so the
    // two can be compared directly.
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 61; ++x)
            ASSERT_EQ(platform::BgrFromColor(QColor(surface.pixel(x, y))), bitmap.Pixel(x, y))
                << x << "," << y;
}

}  // namespace
}  // namespace border
