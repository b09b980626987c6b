/*
 * Tests the pure placement functions against literal rectangles: clamping a window into a screen
 * less the program's border margin, the full-screen rectangle, bounding a typed size, the eight
 * handle positions and the edge moves of a handle drag. ProgramWithBorder and ScreenOf build fresh
 * inputs for each call, so no state passes between cases. The margin comes only from a border
 * style other than "无", and a thickness above 8 counts as 8. On a 400 x 128 screen with margin 8
 * the usable rectangle is {8, 8, 400 - 16, 128 - 16} = {8, 8, 384, 112}.
 */
#include "core/window_placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core {
namespace {

// The style and thickness set the margin that the clamp and FullScreenRect subtract; with style
// "无" the thickness is ignored.
Prgrm ProgramWithBorder(const std::string& style, uint8_t thickness) {
    Prgrm p = NewProgram();
    p.bk = style;
    p.rim_h = thickness;
    return p;
}

// A screen of a model whose borders take a margin.
Scrn ScreenOf(int32_t w, int32_t h) {
    Scrn s = NewScreen();
    s.Type = "QM-E";
    s.w = w;
    s.h = h;
    return s;
}

// `in` is the rectangle passed to the clamp, `out` the rectangle expected back, and `what` labels
// a failing case.
struct ClampCase {
    const char* what;
    std::string style;
    uint8_t thickness;
    int32_t screenW, screenH;
    WindowRect in, out;
};

// Worked edge case with w = 400 and m = 8: a left of 395 or 392 is at or past w - m = 392, which
// leaves no width, so left restarts at 8; a left of 391 leaves 400 - 8 - 391 = 1 column. A screen
// narrower than both margins still gives left 8 and a 1 x 1 floor.
TEST(WindowPlacement, ClampKeepsWindowsInsideTheScreenAndItsBorder) {
    const std::vector<ClampCase> cases = {
        {"inside stays", "无", 8, 400, 128, {10, 10, 100, 50}, {10, 10, 100, 50}},
        {"crossing the right edge is cut", "无", 8, 400, 128, {350, 0, 100, 20}, {350, 0, 50, 20}},
        {"style 无 ignores rim_h", "无", 8, 400, 128, {0, 0, 400, 128}, {0, 0, 400, 128}},
        {"whole screen inside a border of 8",
         "闪烁",
         8,
         400,
         128,
         {0, 0, 400, 128},
         {8, 8, 384, 112}},
        {"left beyond the width moves to 0",
         "无",
         0,
         400,
         128,
         {500, 10, 100, 20},
         {0, 10, 100, 20}},
        {"left beyond the width moves to the margin",
         "闪烁",
         8,
         400,
         128,
         {500, 10, 100, 20},
         {8, 10, 100, 20}},
        {"top beyond the height moves to the margin",
         "闪烁",
         8,
         400,
         128,
         {10, 300, 20, 200},
         {10, 8, 20, 112}},
        {"dragged wider than the preview",
         "闪烁",
         8,
         400,
         128,
         {-100, 8, 500, 20},
         {8, 8, 384, 20}},
        // Between w - m and w the width would come out negative: start at the margin.
        {"left inside the right margin", "闪烁", 8, 400, 128, {395, 10, 30, 20}, {8, 10, 30, 20}},
        {"left exactly at w - m", "闪烁", 8, 400, 128, {392, 10, 30, 20}, {8, 10, 30, 20}},
        {"top inside the bottom margin", "闪烁", 8, 400, 128, {10, 125, 30, 20}, {10, 8, 30, 20}},
        {"left at w - m - 1 keeps one column",
         "闪烁",
         8,
         400,
         128,
         {391, 10, 30, 20},
         {391, 10, 1, 20}},
        {"zero size becomes 1 x 1", "无", 0, 400, 128, {10, 10, 0, 0}, {10, 10, 1, 1}},
        {"negative size becomes 1 x 1", "无", 0, 400, 128, {10, 10, -5, -7}, {10, 10, 1, 1}},
        {"screen narrower than both margins", "闪烁", 8, 10, 10, {0, 0, 10, 10}, {8, 8, 1, 1}},
        {"a thickness above 8 from a file counts as 8",
         "闪烁",
         200,
         400,
         128,
         {0, 0, 400, 128},
         {8, 8, 384, 112}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClampWindowToScreen(c.in, ProgramWithBorder(c.style, c.thickness),
                                      ScreenOf(c.screenW, c.screenH)),
                  c.out)
            << c.what;
    }
}

// The third call shows that thickness 0 gives no margin even under a bordered style.
TEST(WindowPlacement, FullScreenSizeLeavesTheBorderFree) {
    EXPECT_EQ(FullScreenRect(ProgramWithBorder("闪烁", 8), ScreenOf(400, 128)),
              (WindowRect{8, 8, 384, 112}));
    EXPECT_EQ(FullScreenRect(ProgramWithBorder("无", 8), ScreenOf(400, 128)),
              (WindowRect{0, 0, 400, 128}));
    EXPECT_EQ(FullScreenRect(ProgramWithBorder("闪烁", 0), ScreenOf(64, 32)),
              (WindowRect{0, 0, 64, 32}));
}

// Each tuple is the typed value, the screen dimension and the expected size; the result is bounded
// to 1 .. screen, and a screen of 0 still gives 1.
TEST(WindowPlacement, TypedSizesRunFromOneToTheScreensSize) {
    const std::tuple<int64_t, int32_t, int32_t> cases[] = {
        {0, 400, 1},
        {-5, 400, 1},
        {1, 400, 1},
        {250, 400, 250},
        {400, 400, 400},
        {401, 400, 400},
        {99999999999, 128, 128},
        {7, 0, 1},
    };
    for (const auto& [typed, screen, size] : cases)
        EXPECT_EQ(WindowSizeFromBox(typed, screen), size) << typed << " on " << screen;
}

TEST(WindowPlacement, HandleCentresSitOnCornersAndMidpoints) {
    // Odd sizes: the halves are truncated.
    const WindowRect odd{10, 20, 7, 5};
    // Each position is 3 less than a corner or midpoint, using truncated halves: x = 10, w = 7
    // gives 7, 10 + 3 - 3 = 10 and 10 + 7 - 3 = 14. Handles 0-2 form the top row, 3-4 the left and
    // right middles, 5-7 the bottom row.
    EXPECT_EQ(PlaceHandlesX(odd), (std::array<int32_t, 8>{7, 10, 14, 7, 14, 7, 10, 14}));
    EXPECT_EQ(PlaceHandlesY(odd), (std::array<int32_t, 8>{17, 17, 17, 19, 19, 22, 22, 22}));
    const WindowRect one{0, 0, 1, 1};
    EXPECT_EQ(PlaceHandlesX(one), (std::array<int32_t, 8>{-3, -3, -2, -3, -2, -3, -3, -2}));
    // Handle 7 is the bottom-right corner: 100 + 33 - 3 = 130 and 50 + 9 - 3 = 56.
    EXPECT_EQ(HandleAt(7, WindowRect{100, 50, 33, 9}), (HandlePosition{130, 56}));
}

// `redraw` is the flag DragHandle is expected to return alongside the new rectangle.
struct DragCase {
    const char* what;
    int handle;  // 0 .. 7 for Panel1 .. Panel8
    int32_t dx, dy;
    WindowRect out;
    bool redraw;
};

// The preview is 400 x 128, as passed to each DragHandle call below.
TEST(WindowPlacement, HandleDragFollowsTheEdgeRules) {
    // Worked trace, Panel4 with dx -60: left 50 - 60 = -10 clamps to 0 and the width grows to 150,
    // keeping the right edge at 150. Panel7 with dy 100 would put the bottom at 150, so the height
    // stops at 128 - 10 = 118. Panel4 with dx 120 would pass the right edge, so the width holds at
    // 0 with no redraw.
    const WindowRect start{50, 10, 100, 40};  // handles at x 47, 97, 147; y 7, 27, 47
    const std::vector<DragCase> cases = {
        {"Panel1 inside", 0, 5, -4, {55, 6, 95, 44}, true},
        {"Panel8 inside", 7, 10, 10, {50, 10, 110, 50}, true},
        {"Panel2 moves only the top", 1, 30, 3, {50, 13, 100, 37}, true},
        {"Panel5 moves only the right", 4, 7, 30, {50, 10, 107, 40}, true},
        {"Panel4 past the left edge keeps the right edge", 3, -60, 0, {0, 10, 150, 40}, true},
        {"Panel4 with its centre on the left edge", 3, -50, 0, {0, 10, 150, 40}, true},
        {"Panel5 past the right edge stops on it", 4, 300, 0, {50, 10, 350, 40}, true},
        {"Panel5 with its centre on the right edge", 4, 250, 0, {50, 10, 350, 40}, true},
        {"Panel2 past the top edge keeps the bottom", 1, 0, -20, {50, 0, 100, 50}, true},
        {"Panel7 past the bottom edge stops on it", 6, 0, 100, {50, 10, 100, 118}, true},
        {"Panel4 beyond the right edge holds at 0", 3, 120, 0, {50, 10, 0, 40}, false},
        {"Panel4 past the preview's right side does nothing", 3, 360, 0, start, true},
        {"Panel5 past the preview's left side does nothing", 4, -400, 0, start, true},
        {"Panel6 at width 0 skips its vertical part", 5, 120, 10, {50, 10, 0, 40}, false},
        {"Panel3 at height 0 after its horizontal part", 2, 5, 50, {50, 10, 105, 0}, false},
        {"Panel1 with its left part outside and top inside", 0, -60, 5, {0, 15, 150, 35}, true},
    };
    for (const auto& c : cases) {
        const HandleDrag drag = DragHandle(c.handle, c.dx, c.dy, start, 400, 128);
        EXPECT_EQ(drag.window, c.out) << c.what;
        EXPECT_EQ(drag.redraw, c.redraw) << c.what;
    }
    // A window lying partly left of the preview whose right edge is left of
    // it too: pulling its left handle past the edge cannot give a negative width.
    const HandleDrag off = DragHandle(3, -10, 0, {-50, 10, 30, 40}, 400, 128);
    // The right edge is -50 + 30 = -20, so the width settles at 0 rather than going negative, and
    // no redraw is asked for.
    EXPECT_EQ(off.window, (WindowRect{-50, 10, 0, 40}));
    EXPECT_FALSE(off.redraw);
}

}  // namespace
}  // namespace core
