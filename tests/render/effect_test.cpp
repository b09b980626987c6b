/*
 * Drives render::TransitionStep through the transition effects on small windows and compares each
 * window's preview image with independent expectations. These are per-pixel reference steps for
 * the straight, corner and move effects, reference rotation and shape steps, geometry with a
 * margin, and hand-worked numbers. Before each test the Effects fixture ensures a Qt GUI
 * application and fills the mosaic order tables. Its Step helper gives every call a random source
 * that counts up from next_, so "随机" picks can be predicted. The last test goes through
 * ApplyTransitionStep and the program's current screen instead of an explicit target.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "../support/qt_app.h"
#include "core/globals.h"
#include "core/mosaic_orders.h"
#include "core/project_document.h"
#include "effect_reference.h"
#include "effect_support.h"
#include "render/effect_branches.h"
#include "render/effect_lists.h"
#include "render/transition_step.h"
#include "render/window_outline.h"
#include "rotation_reference.h"
#include "shape_reference.h"

namespace {

using effecttest::Flat;
using effecttest::Image;
using effecttest::NumberedPage;
using effecttest::SameImage;
using effecttest::Window;

// The old image colour; its top byte 0x40 differs from the 0x80 of every numbered page pixel, so
// leftovers can be told from page pixels.
constexpr uint32_t kOld = 0x404040;

class Effects : public ::testing::Test {
  protected:
    // The Qt application must exist before bitmaps and outlines are drawn. The mosaic order tables
    // must be filled before any mosaic step reads them.
    void SetUp() override {
        testsupport::EnsureQtApp<QGuiApplication>();
        core::FillMosaicOrders();
    }

    // The result is nonzero when the step completes. With a null screen only the window's image is
    // checked, and kind defaults to "图片".
    uint8_t Step(core::Neir& window, const platform::Bitmap& page, const std::string& effect, int p,
                 int g, platform::Bitmap* screen = nullptr, const std::string& kind = "图片") {
        // The random source returns next_ and then increments it, so successive picks receive r =
        // 0, 1, 2, and so on, unless a test sets next_.
        render::TransitionTarget target{screen, render::FullEffectList, [this] { return next_++; }};
        return render::TransitionStep({kind, &page, &window, p, effect, g}, target);
    }

    // Steps `effect` through its course in a w x h window with `outline`,
    // checking the window after every step against `reference` (one step on
    // the expected image, saying whether it completes) with the outline drawn.
    using ReferenceStep =
        std::function<bool(const platform::Bitmap& page, platform::Bitmap& expected, int p)>;
    // The window and the expected image both start as kOld and are advanced by the same p after
    // every step.
    void StepAlongside(const std::string& effect, int w, int h, int g, const std::string& outline,
                       const ReferenceStep& reference) {
        SCOPED_TRACE(effect + " " + std::to_string(w) + "x" + std::to_string(h) +
                     " g=" + std::to_string(g) + " " + outline);
        const platform::Bitmap page = NumberedPage(w, h);
        core::Neir window;
        Window(window, w, h, kOld, outline);
        platform::Bitmap expected = Flat(w, h, kOld);
        bool complete = false;
        // The 5000 cap stops an effect that never completes; the assertion after the loop then
        // fails.
        for (int p = 0; !complete && p < 5000; p += g) {
            complete = Step(window, page, effect, p, g) != 0;
            const bool expectedComplete = reference(page, expected, p);
            // A completing reference step means the whole page shows, so expected is replaced by
            // the page before the outline is drawn.
            if (expectedComplete) expected = page;
            // The window's image carries the outline, so the expected image gets the same outline
            // before they are compared.
            render::DrawOutline(expected, outline, "红");
            ASSERT_EQ(complete, expectedComplete) << "p=" << p;
            ASSERT_TRUE(SameImage(Image(window), expected)) << "p=" << p;
        }
        ASSERT_TRUE(complete);
    }

    uint32_t next_ = 0;
};

// Every straight and corner effect against its per-pixel reference, step by
// step, on wide, tall and odd windows, with outlines that give the moves each
// inset.
TEST_F(Effects, FastBranchesMatchThePerPixelReference) {
    struct Size {
        int w, h;
    };
    // The sizes cover wide and tall windows, odd dimensions, and one window much taller than it is
    // wide.
    const std::vector<Size> sizes = {{13, 7}, {7, 13}, {40, 23}, {24, 41}, {40, 150}};
    const std::vector<std::string> outlines = {"无", "单线", "双线", "三线"};
    for (const std::string_view name : render::FullEffectList) {
        const std::string effect(name);
        if (!reference::Knows(effect)) continue;
        for (const Size size : sizes) {
            for (const int g : {1, 3, 7}) {
                // The outline varies across the combinations. For example, 13 x 7 with g = 1 gives
                // (13 + 1) % 4 = 2, which is "双线".
                const std::string outline = outlines[static_cast<size_t>(size.w + g) % 4];
                SCOPED_TRACE(effect + " " + std::to_string(size.w) + "x" + std::to_string(size.h) +
                             " g=" + std::to_string(g) + " " + outline);
                const platform::Bitmap page = NumberedPage(size.w, size.h);
                core::Neir window;
                Window(window, size.w, size.h, kOld, outline);
                platform::Bitmap expected = Flat(size.w, size.h, kOld);
                // Only "左移" asks for the left inset; every other effect, "右移" included, asks for
                // the top one. The reference uses the inset only for the moves.
                const int side = effect == "左移" ? render::kLeft : render::kTop;
                const int inset = render::MoveInset(outline, side);
                bool complete = false;
                for (int p = 0; !complete && p < 5000; p += g) {
                    complete = Step(window, page, effect, p, g) != 0;
                    const bool expectedComplete =
                        reference::Step(effect, page, expected, p, g, inset);
                    render::DrawOutline(expected, outline, "红");
                    ASSERT_EQ(complete, expectedComplete) << "p=" << p;
                    ASSERT_TRUE(SameImage(Image(window), expected)) << "p=" << p;
                }
                ASSERT_TRUE(complete);
            }
        }
    }
}

// Every rotation, step by step, covers exactly the pixels its sectors cover
// when painted on the image, on odd, tiny, wide and tall windows, with
// outlines drawn between the steps.
TEST_F(Effects, RotationsMatchTheirPaintedSectors) {
    struct Rotation {
        std::string effect;
        int degrees;
    };
    // The sign of degrees gives the direction and its size gives how far the course sweeps.
    const std::vector<Rotation> rotations = {{"左旋360", 360},  {"右旋360", -360}, {"左旋180", 180},
                                             {"右旋180", -180}, {"左旋90", 90},    {"右旋90", -90}};
    // 1 x 1 and 2 x 5 test degenerate windows, and 301 x 86 tests a large, wide one.
    const std::vector<std::pair<int, int>> sizes = {{13, 7}, {7, 13},  {40, 23}, {24, 41}, {1, 1},
                                                    {2, 5},  {61, 30}, {30, 61}, {301, 86}};
    const std::vector<std::string> outlines = {"无", "单线", "双线", "三线"};
    for (const Rotation& rotation : rotations) {
        for (const auto& [w, h] : sizes) {
            for (const int g : {1, 7}) {
                StepAlongside(
                    rotation.effect, w, h, g, outlines[static_cast<size_t>(w + h + g) % 4],
                    [&](const platform::Bitmap& page, platform::Bitmap& expected, int p) {
                        return reference::RotationStep(page, expected, p, rotation.degrees);
                    });
                // An ASSERT inside StepAlongside only returns from that helper, so the test stops
                // here after the first failing combination.
                if (HasFatalFailure()) return;
            }
        }
    }
    // A page smaller than the window leaves the sectors white beyond it.
    for (const Rotation& rotation : rotations) {
        SCOPED_TRACE(rotation.effect + " small page");
        // The 20 x 9 page is smaller than the 31 x 17 window, which leaves part of each sector
        // without a page pixel.
        const platform::Bitmap page = NumberedPage(20, 9);
        core::Neir window;
        Window(window, 31, 17, kOld);
        platform::Bitmap expected = Flat(31, 17, kOld);
        // p runs up to the full sweep in steps of 11; completion is not checked in this loop.
        for (int p = 0; p < std::abs(rotation.degrees); p += 11) {
            Step(window, page, rotation.effect, p, 11);
            reference::RotationStep(page, expected, p, rotation.degrees);
            ASSERT_TRUE(SameImage(Image(window), expected)) << "p=" << p;
        }
    }
}

// The diamonds and ellipses, step by step, cover exactly the pixels their
// plain drawing covers (the closing diamond: the pixels on or inside its
// outline), on odd, tiny, wide and tall windows, with outlines drawn between
// the steps, and beyond a page smaller than the window.
TEST_F(Effects, ShapesMatchTheirPlainDrawing) {
    const std::vector<std::string> shapes = {"中间向四周(菱形)", "四周向中间(菱形)",
                                             "中间向四周(圆形)", "四周向中间(圆形)"};
    const std::vector<std::pair<int, int>> sizes = {{13, 7},   {7, 13},  {40, 23}, {24, 41},
                                                    {1, 1},    {2, 5},   {61, 30}, {30, 61},
                                                    {301, 86}, {64, 64}, {5, 2}};
    const std::vector<std::string> outlines = {"无", "单线", "双线", "三线"};
    for (const std::string& effect : shapes) {
        for (const auto& [w, h] : sizes) {
            for (const int g : {1, 2, 7}) {
                // The outline again varies with w + h + g, so each shape meets every outline
                // across the sizes.
                StepAlongside(effect, w, h, g, outlines[static_cast<size_t>(w + h + g) % 4],
                              [&](const platform::Bitmap& page, platform::Bitmap& expected, int p) {
                                  return reference::ShapeStep(effect, page, expected, p, g);
                              });
                if (HasFatalFailure()) return;
            }
        }
    }
    for (const std::string& effect : shapes) {
        SCOPED_TRACE(effect + " small page");
        const platform::Bitmap page = NumberedPage(20, 9);
        core::Neir window;
        Window(window, 31, 17, kOld);
        platform::Bitmap expected = Flat(31, 17, kOld);
        bool complete = false;
        // The loop runs until the effect completes.
        for (int p = 0; !complete; p += 3) {
            complete = Step(window, page, effect, p, 3) != 0;
            // Once the reference completes, the loop stops before comparing, so only the steps
            // before completion are checked here.
            if (reference::ShapeStep(effect, page, expected, p, 3)) break;
            ASSERT_TRUE(SameImage(Image(window), expected)) << "p=" << p;
        }
    }
}

// Every effect of the full list ends with exactly the page in the window,
// whatever the window showed and whatever the step (the moves too, without
// an outline to inset them).
TEST_F(Effects, EveryCompletingStepLeavesExactlyThePage) {
    // Every name in the full list is tried, including "随机" and names with no branch of their own.
    for (const std::string_view name : render::FullEffectList) {
        for (const auto& [w, h, g] : std::vector<std::tuple<int, int, int>>{
                 {30, 17, 7}, {17, 30, 10}, {33, 33, 1}, {50, 20, 7}}) {
            const std::string effect(name);
            SCOPED_TRACE(effect + " " + std::to_string(w) + "x" + std::to_string(h));
            const platform::Bitmap page = NumberedPage(w, h);
            core::Neir window;
            // The window starts white, so any pixel the steps leave behind would differ from the
            // page.
            Window(window, w, h, 0xFFFFFF);
            int p = 0;
            while (Step(window, page, effect, p, g) == 0 && p < 5000) p += g;
            EXPECT_LT(p, 5000);
            EXPECT_TRUE(SameImage(Image(window), page));
        }
    }
}

TEST_F(Effects, NamesWithoutABranchShowThePageAtTheFirstStep) {
    // Neither empty nor unknown names get a branch; like the listed names, they show the whole
    // page and complete at once.
    for (const std::string effect : {"飘落", "左镭射", "双点左移", "", "no such effect"}) {
        const platform::Bitmap page = NumberedPage(9, 5);
        core::Neir window;
        Window(window, 9, 5, kOld);
        EXPECT_EQ(Step(window, page, effect, 0, 3), 1) << effect;
        EXPECT_TRUE(SameImage(Image(window), page)) << effect;
    }
}

TEST_F(Effects, KindsDecideWhetherAStepIsDrawn) {
    const platform::Bitmap page = NumberedPage(9, 5);
    struct Case {
        std::string kind;
        bool draws;
    };
    // Every kind returns 1, but only the first five draw the page; "动画" and "温湿度" leave the window
    // untouched.
    for (const Case& c : std::vector<Case>{{"图片", true},
                                           {"文本", true},
                                           {"单行文本", true},
                                           {"表格", true},
                                           {"静止文本", true},
                                           {"动画", false},
                                           {"温湿度", false}}) {
        core::Neir window;
        Window(window, 9, 5, kOld);
        EXPECT_EQ(Step(window, page, "翻页", 0, 10, nullptr, c.kind), 1) << c.kind;
        EXPECT_EQ(SameImage(Image(window), page), c.draws) << c.kind;
    }
    // The static copy ignores effect and step.
    core::Neir window;
    Window(window, 9, 5, kOld);
    // An empty effect with a step of 0 still copies the whole page for "静止文本".
    EXPECT_EQ(Step(window, page, "", 0, 0, nullptr, "静止文本"), 1);
    EXPECT_TRUE(SameImage(Image(window), page));
}

TEST_F(Effects, AWindowWithoutSizeDrawsNothingAndIsComplete) {
    // A window of width 0 completes at once and leaves the screen exactly as it was.
    core::Neir window;
    Window(window, 0, 5, kOld);
    platform::Bitmap screen = Flat(20, 10, kOld);
    EXPECT_EQ(Step(window, NumberedPage(4, 4), "左覆盖", 0, 3, &screen), 1);
    EXPECT_TRUE(SameImage(screen, Flat(20, 10, kOld)));
}

TEST_F(Effects, TheStepReachesTheScreenAtTheWindowPlaceWithItsOutline) {
    platform::Bitmap screen = Flat(20, 10, 0);
    core::Neir window;
    // The window spans x 12..17 and y 5..8 on the screen, with a single-line outline.
    Window(window, 6, 4, kOld, "单线", 12, 5);
    Step(window, Flat(6, 4, 0x00FF00), "翻页", 0, 10, &screen);
    EXPECT_EQ(screen.Pixel(11, 5), 0u);         // left of the window
    EXPECT_EQ(screen.Pixel(12, 5), 0x0000FFu);  // the red outline
    EXPECT_EQ(screen.Pixel(14, 7), 0x00FF00u);  // the page inside
    EXPECT_EQ(screen.Pixel(17, 8), 0x0000FFu);
    // (18, 8) is right of the window and (17, 9) is below it, so both keep the screen's 0.
    EXPECT_EQ(screen.Pixel(18, 8), 0u);
    EXPECT_EQ(screen.Pixel(17, 9), 0u);
}

// The numbers the text's examples give.
TEST_F(Effects, WorkedExamples) {
    {  // "左覆盖": nothing at p = 0; W = 100, g = 10 completes at p = 100.
        const platform::Bitmap page = NumberedPage(100, 4);
        core::Neir window;
        Window(window, 100, 4, kOld);
        // At p = 0 the cover's band [100, 110) lies outside the window, so nothing changes.
        EXPECT_EQ(Step(window, page, "左覆盖", 0, 10), 0);
        EXPECT_TRUE(SameImage(Image(window), Flat(100, 4, kOld)));
        int p = 10;
        while (Step(window, page, "左覆盖", p, 10) == 0) p += 10;
        // The effect completes when p reaches W = 100.
        EXPECT_EQ(p, 100);
    }
    {  // "水平百叶", 300 x 40, g = 3: 15 slats, complete at p = 21.
        core::Neir window;
        Window(window, 300, 40, kOld);
        platform::Bitmap wide = Flat(300, 40, 0x00FF00);
        // At p = 0 each slat reveals its first 3 columns: x0 + 2 shows the page and x0 + 3 is
        // still old.
        EXPECT_EQ(Step(window, wide, "水平百叶", 0, 3), 0);
        for (int slat = 0; slat < 15; ++slat) {
            EXPECT_EQ(Image(window).Pixel(slat * 20 + 2, 20), 0x00FF00u);
            EXPECT_EQ(Image(window).Pixel(slat * 20 + 3, 20), kOld);
        }
        int p = 3;
        while (Step(window, wide, "水平百叶", p, 3) == 0) p += 3;
        // Completion needs p >= 20, and the first multiple of 3 that reaches it is 21.
        EXPECT_EQ(p, 21);
    }
    {  // "左右闭合" in a window 101 wide completes at the first p >= 51.
        core::Neir window;
        Window(window, 101, 3, kOld);
        const platform::Bitmap page = NumberedPage(101, 3);
        int p = 0;
        while (Step(window, page, "左右闭合", p, 4) == 0) p += 4;
        // W / 2 + 1 = 51, and the first multiple of 4 that reaches it is 52.
        EXPECT_EQ(p, 52);
    }
    {  // "上移", H = 50, p = 48, g = 5: the last step takes 2 and completes.
        const platform::Bitmap page = NumberedPage(4, 50);
        core::Neir window;
        Window(window, 4, 50, kOld);
        // The step is clamped to the 2 rows left, and the page shows unshifted because there is no
        // outline.
        EXPECT_EQ(Step(window, page, "上移", 48, 5), 1);
        EXPECT_TRUE(SameImage(Image(window), page));
    }
    {  // Small mosaic: p = 250, g = 10 is not complete, p = 260 is.
        const platform::Bitmap page = NumberedPage(64, 16);
        core::Neir window;
        Window(window, 64, 16, kOld);
        // A small mosaic has 2048 / 8 = 256 steps, so 250 is short of it and 260 passes it.
        EXPECT_EQ(Step(window, page, "马赛克(小)", 250, 10), 0);
        EXPECT_EQ(Step(window, page, "马赛克(小)", 260, 10), 1);
    }
    {  // "左上角覆盖(斜线)" at p = 0, g = 5 copies (0, 0, 5, 1) only.
        const platform::Bitmap page = Flat(20, 6, 0x00FF00);
        core::Neir window;
        Window(window, 20, 6, kOld);
        // Row 1's diagonal start falls left of the image, so only the first 5 pixels of row 0
        // change.
        Step(window, page, "左上角覆盖(斜线)", 0, 5);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 20; ++x)
                EXPECT_EQ(Image(window).Pixel(x, y), y == 0 && x < 5 ? 0x00FF00u : kOld);
    }
    {  // "左上角覆盖(直角)", 200 x 50 at p = 20: (0, 0, 170, 20); complete at 50.
        const platform::Bitmap page = Flat(200, 50, 0x00FF00);
        core::Neir window;
        Window(window, 200, 50, kOld);
        // The rectangle is 20 + 200 - 50 = 170 wide and 20 high, as the next three pixels confirm.
        EXPECT_EQ(Step(window, page, "左上角覆盖(直角)", 20, 5), 0);
        EXPECT_EQ(Image(window).Pixel(169, 19), 0x00FF00u);
        EXPECT_EQ(Image(window).Pixel(170, 19), kOld);
        EXPECT_EQ(Image(window).Pixel(169, 20), kOld);
        EXPECT_EQ(Step(window, page, "左上角覆盖(直角)", 45, 5), 0);
        // p = 45 is short of H = 50, and p = 50 reaches it.
        EXPECT_EQ(Step(window, page, "左上角覆盖(直角)", 50, 5), 1);
    }
    {  // "右下角移", 200 x 50, p = 20, g = 5: page (0, 0, 175, 25) to (25, 25, 200, 50).
        const platform::Bitmap page = NumberedPage(200, 50);
        core::Neir window;
        Window(window, 200, 50, kOld);
        // p = 20 and g = 5 make t = 25, so the page's top-left 175 x 25 sits at the bottom-right
        // corner.
        EXPECT_EQ(Step(window, page, "右下角移", 20, 5), 0);
        EXPECT_EQ(Image(window).Pixel(25, 25), page.Pixel(0, 0));
        EXPECT_EQ(Image(window).Pixel(199, 49), page.Pixel(174, 24));
        EXPECT_EQ(Image(window).Pixel(24, 25), kOld);
        // g is clamped to 2, which makes t = 50 = H, so the step completes.
        EXPECT_EQ(Step(window, page, "右下角移", 48, 5), 1);
        EXPECT_TRUE(SameImage(Image(window), page));
    }
    {  // "四周向中间(矩形)", 100 x 40: complete at the first p >= 20.
        const platform::Bitmap page = Flat(100, 40, 0x00FF00);
        core::Neir window;
        Window(window, 100, 40, kOld);
        EXPECT_EQ(Step(window, page, "四周向中间(矩形)", 9, 3), 0);
        // The uncovered middle reads 0, not kOld, so this effect blacks out what it has not yet
        // reached.
        EXPECT_EQ(Image(window).Pixel(50, 20), 0u);
        EXPECT_EQ(Image(window).Pixel(11, 20), 0x00FF00u);
        EXPECT_EQ(Step(window, page, "四周向中间(矩形)", 18, 3), 0);
        // Completion comes at the first p >= H / 2 = 20 in steps of 3 starting from 0, which is
        // 21.
        EXPECT_EQ(Step(window, page, "四周向中间(矩形)", 21, 3), 1);
        EXPECT_TRUE(SameImage(Image(window), page));
    }
}

TEST_F(Effects, WholePageEffectsCompleteAtOnce) {
    for (const std::string effect : {"翻页", "闪烁3次", "闪烁5次"}) {
        const platform::Bitmap page = NumberedPage(9, 5);
        core::Neir window;
        Window(window, 9, 5, kOld);
        // These effects complete at p = 0 with the whole page showing, whatever the step.
        EXPECT_EQ(Step(window, page, effect, 0, 1), 1);
        EXPECT_TRUE(SameImage(Image(window), page));
    }
}

TEST_F(Effects, TheMovesEndShiftedByTheirInset) {
    struct Case {
        std::string effect, outline;
        int dx, dy;  // where page pixel (x, y) comes to rest: (x + dx, y + dy)
    };
    // Each case's dx and dy are the inset its outline gives on that side: "双线" moves the page 2 up
    // for "上移", and "无" gives no shift.
    for (const Case& c : std::vector<Case>{{"上移", "双线", 0, -2},
                                           {"下移", "单线", 0, 1},
                                           {"左移", "三线", -2, 0},
                                           {"右移", "三线", 3, 0},
                                           {"右移", "无", 0, 0}}) {
        const platform::Bitmap page = NumberedPage(30, 20);
        core::Neir window;
        Window(window, 30, 20, kOld, c.outline);
        int p = 0;
        while (Step(window, page, c.effect, p, 7) == 0) p += 7;
        // Away from the outline every pixel is the shifted page.
        for (int y = 4; y < 16; ++y)
            for (int x = 4; x < 26; ++x)
                ASSERT_EQ(Image(window).Pixel(x, y), page.Pixel(x - c.dx, y - c.dy))
                    << c.effect << " " << c.outline;
    }
}

// The shapes are checked against their geometry with a margin, on a window
// cleared black before the page (as 播放时清场 does).
struct ShapeCase {
    // The name of the effect this expectation describes.
    std::string effect;
    // Whether pixel centre (cx, cy) must show the page (1), must be black
    // (0), or lies within the margin (-1), after the step with progress p.
    std::function<int(double cx, double cy, int w, int h, int p, int g)> expect;
};

// A signed distance beyond the margin gives a definite answer. For example, 3 with margin 2 gives
// 1, and -1 with margin 2 gives -1, within the margin.
int Classify(double inside, double margin) {  // inside: signed distance, > 0 inside
    return inside > margin ? 1 : inside < -margin ? 0 : -1;
}

// A pixel straight above the centre gives 0 and one straight left gives π/2. The angle grows
// counter-clockwise on a screen whose y runs down, and the result lies in [0, 2π).
double AngleFromNoon(double dx, double dy) {  // counter-clockwise on the screen
    const double a = std::atan2(-dx, -dy);
    return a < 0 ? a + 2 * M_PI : a;
}

TEST_F(Effects, ShapesUncoverTheirGeometry) {
    const auto rotation = [](bool clockwise, int sectors) {
        return [=](double cx, double cy, int w, int h, int p, int) {
            const double dx = cx - w * 0.5, dy = cy - h * 0.5, r = std::hypot(dx, dy);
            // The sectors' circle passes through the corners; near its rim
            // and near the centre the pixels are left to the drawing.
            if (p == 0) return 0;
            if (r < 4 || r > std::hypot(w * 0.5, h * 0.5) - 2.5) return -1;
            // 6.28 / 360 converts p degrees to radians approximately, which the slack absorbs.
            const double sweep = p * 6.28 / 360;
            const double period = 2 * M_PI / sectors;
            // Folding the angle into one sector lets a single comparison serve 1, 2 or 4 sectors.
            double t = std::fmod(AngleFromNoon(dx, dy), period);  // into the first sector
            // A clockwise sweep is measured from the sector's other edge.
            if (clockwise) t = period - t;
            // 2.5 pixels of arc, turned into an angle at radius r, keep the test off the sweep's
            // edge.
            const double slack = 2.5 / r;
            return t < sweep - slack && t > slack
                       ? 1
                       : (t > sweep + slack && t < period - slack ? 0 : -1);
        };
    };
    const std::vector<ShapeCase> cases = {
        {"左旋360", rotation(false, 1)},
        {"右旋360", rotation(true, 1)},
        {"左旋180", rotation(false, 2)},
        {"右旋180", rotation(true, 2)},
        {"左旋90", rotation(false, 4)},
        {"右旋90", rotation(true, 4)},
        {"中间向四周(菱形)",
         [](double cx, double cy, int w, int h, int p, int g) {
             // The diamond is an L1 ball around the integer centre (w / 2, h / 2), of radius p +
             // g.
             const double d = std::abs(cx - w / 2) + std::abs(cy - h / 2);
             return Classify(p + g - d, 2.0);
         }},
        {"四周向中间(菱形)",
         [](double cx, double cy, int w, int h, int p, int g) {
             // The closing diamond's reach starts 1.4 half-diagonals out and shrinks by p + g.
             const double reach = 1.4 * std::hypot(w * 0.5, h * 0.5) - (p + g);
             const double d = std::abs(cx - w / 2) + std::abs(cy - h / 2);
             return Classify(d - reach, 2.0);
         }},
        {"中间向四周(圆形)",
         [](double cx, double cy, int w, int h, int p, int g) {
             // The ellipse's axes differ by half the side difference. For 60 x 30 at p = 0 and g =
             // 7: e = 15, a = 22 and b = 7.
             const double s = p + g, e = std::abs(w - h) * 0.5;
             const double a = (w >= h ? e + s : s), b = (w >= h ? s : e + s);
             const double n = std::hypot((cx - w / 2) / a, (cy - h / 2) / b);
             // (1 - n) scaled by the shorter axis approximates the distance to the ellipse's rim
             // in pixels.
             return Classify((1 - n) * std::min(a, b), 1.5);
         }},
        {"四周向中间(圆形)",
         [](double cx, double cy, int w, int h, int p, int) {
             int k = 0;
             while (!platform::EllipticRegionContains({-k, -k, w + k, h + k}, 0, 0)) ++k;
             // Each step of p pulls the ellipse's box in by one pixel on every side.
             const double a = (w + 2.0 * k - 2 * p) / 2, b = (h + 2.0 * k - 2 * p) / 2;
             const double n = std::hypot((cx - w / 2.0) / a, (cy - h / 2.0) / b);
             return Classify((n - 1) * std::min(a, b), 1.5);
         }},
    };
    for (const ShapeCase& c : cases) {
        for (const auto& [w, h] : std::vector<std::pair<int, int>>{{60, 30}, {30, 61}}) {
            const platform::Bitmap page = Flat(w, h, 0x3060C0);
            core::Neir window;
            // The window starts black, so pixels not yet revealed must read 0.
            Window(window, w, h, 0);
            const int g = 7;
            for (int p = 0;; p += g) {
                // The completing step is not classified; the check after the loop requires the
                // whole page instead.
                if (Step(window, page, c.effect, p, g) != 0) break;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const int want = c.expect(x + 0.5, y + 0.5, w, h, p, g);
                        // Pixels within the margin are not checked, since the drawing may put them
                        // on either side.
                        if (want < 0) continue;
                        ASSERT_EQ(Image(window).Pixel(x, y), want ? 0x3060C0u : 0u)
                            << c.effect << " " << w << "x" << h << " p=" << p << " at " << x << ","
                            << y;
                    }
            }
            EXPECT_TRUE(SameImage(Image(window), page)) << c.effect;
        }
    }
}

TEST_F(Effects, RandomPicksOncePerPageAndKeepsItForItsSteps) {
    const platform::Bitmap page = NumberedPage(20, 10);
    core::Neir window;
    Window(window, 20, 10, kOld);
    // Setting next_ fixes the r given to the first pick.
    next_ = 1;  // picks entry 2, "左覆盖"
    Step(window, page, "随机", 0, 5);
    EXPECT_EQ(window.pickedEffect, "左覆盖");
    // The pick made at p = 0 is kept for the later steps of the same page, and no r is consumed.
    Step(window, page, "随机", 5, 5);
    EXPECT_EQ(window.pickedEffect, "左覆盖");  // no new pick within the page
    // A step at p = 0 starts a new page, which picks again with the next r, 2.
    Step(window, page, "随机", 0, 5);
    EXPECT_EQ(window.pickedEffect, "右覆盖");  // the next page picks again (r = 2)
}

}  // namespace

namespace {

// The entry point the player calls draws onto the current screen and picks "随机"
// from that screen's own list.
TEST(ApplyTransitionStep, UsesTheCurrentScreenAndItsList) {
    // The real entry point draws onto the program's current screen, so a screen is made current in
    // a local tree.
    testsupport::EnsureQtApp<QGuiApplication>();
    core::DocumentTree tree;
    core::Scrn screen = core::NewScreen();
    screen.MS = "脱机+双色";
    screen.Type = "QM-D";
    screen.w = 20;
    screen.h = 10;
    core::ProgramDocument().SetCurrentScreenFromNode(&tree.AddScreen(screen));
    // The screen's frame is sized to match the screen, 20 x 10.
    effecttest::Pictures().Frame(*core::CurrentScreen()).SetSize(20, 10);
    // The mode "脱机+双色" with model "QM-D" selects the 14-entry short list, as the list tests show.
    const render::EffectList shortList = render::ShortEffectList;
    for (int i = 0; i < 40; ++i) {
        core::Neir window;
        Window(window, 8, 4, kOld, "无", 2, 3);
        const platform::Bitmap page = Flat(8, 4, 0x00FF00);
        // No target is given, so the step must find the current screen and that screen's list.
        render::ApplyTransitionStep({"图片", &page, &window, 0, "随机", 10});
        // Over 40 fresh windows every pick must come from the short list's entries after "随机",
        // never from the full list.
        EXPECT_NE(std::find(shortList.begin() + 1, shortList.end(), window.pickedEffect),
                  shortList.end())
            << window.pickedEffect;
    }
    core::Neir window;
    Window(window, 8, 4, kOld, "无", 2, 3);
    const platform::Bitmap page = Flat(8, 4, 0x00FF00);
    render::ApplyTransitionStep({"图片", &page, &window, 0, "翻页", 10});
    // The window sits at (2, 3), so the page's first pixel lands there and the pixel left of it
    // keeps 0.
    EXPECT_EQ(effecttest::Pictures().Frame(*core::CurrentScreen()).Pixel(2, 3), 0x00FF00u);
    EXPECT_EQ(effecttest::Pictures().Frame(*core::CurrentScreen()).Pixel(1, 3), 0u);
    // The current screen points into the local tree, so it is cleared before the tree goes out of
    // scope.
    core::ProgramDocument().SetCurrentScreenFromNode(nullptr);
}

}  // namespace
