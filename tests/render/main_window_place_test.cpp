#include "render/main_window_place.h"

#include <gtest/gtest.h>

namespace {

using render::MainWindowPlace;

TEST(MainWindowPlace, OpensBesideThePreviewWhenTheDesktopHasRoomForBoth) {
    struct Case {
        QRect desktop;
        QRect preview;
        QSize wanted;
        QRect expected;
    };
    const Case cases[] = {
        // A small sign at the desktop's corner: the window opens to its right.
        {{0, 0, 1920, 1080}, {0, 0, 128, 64}, {1024, 700}, {128, 0, 1024, 700}},
        // A sign as wide as the desktop: below it.
        {{0, 0, 1920, 1080}, {0, 0, 1920, 192}, {1024, 700}, {0, 192, 1024, 700}},
        // A sign in the middle: the top-left corner is free.
        {{0, 0, 1920, 1080}, {1200, 500, 256, 128}, {1024, 700}, {0, 0, 1024, 700}},
        // A desktop with a panel at its top and a second monitor's origin.
        {{1920, 30, 1920, 1050}, {1920, 0, 64, 32}, {1100, 760}, {1984, 30, 1100, 760}},
        // A sign on another monitor covers nothing here.
        {{0, 0, 1920, 1080}, {2000, 0, 640, 480}, {1024, 700}, {0, 0, 1024, 700}},
    };
    for (const Case& c : cases) {
        const QRect place = MainWindowPlace(c.desktop, c.preview, c.wanted);
        EXPECT_EQ(place, c.expected) << c.preview.x() << "," << c.preview.y();
        EXPECT_FALSE(place.intersects(c.preview));
        EXPECT_TRUE(c.desktop.contains(place));
    }
}

TEST(MainWindowPlace, KeepsTheMinimumSizeAndCoversLeastWhereRoomIsShort) {
    // Asked for less than the minimum: the minimum.
    EXPECT_EQ(MainWindowPlace({0, 0, 1920, 1080}, {0, 0, 64, 32}, {800, 600}).size(),
              QSize(1024, 700));
    // A desktop smaller than the minimum: the whole desktop.
    EXPECT_EQ(MainWindowPlace({0, 0, 1000, 680}, {0, 0, 64, 32}, {1024, 700}),
              QRect(0, 0, 1000, 680));
    // No room for both: the place covering the least of a 1024 x 768 sign.
    const QRect place = MainWindowPlace({0, 0, 1280, 1024}, {0, 0, 1024, 768}, {1024, 700});
    EXPECT_EQ(place, QRect(256, 324, 1024, 700));
}

TEST(MainWindowPlace, StopGivesBackTheHeightBeforePlayNeverBelowTheLeast) {
    EXPECT_EQ(render::HeightAfterStop(900, 700), 900);
    EXPECT_EQ(render::HeightAfterStop(121, 700), 700);
    EXPECT_EQ(render::HeightAfterStop(450, 700), 700);
}

}  // namespace

TEST(FrameWithin, MovesInAndShrinksOnlyWhatReachesPastTheDesktop) {
    using render::FrameWithin;
    struct Case {
        const char* what;
        QRect frame;
        QRect desktop;
        QSize least;
        QRect expected;
    };
    const QRect hd(0, 0, 1920, 1080);
    const QRect small(0, 0, 1024, 768);
    const QRect panel(0, 30, 1920, 1050);  // a panel along the top
    const Case cases[] = {
        {"inside stays", {100, 100, 800, 600}, hd, {}, {100, 100, 800, 600}},
        {"title bar above the top", {200, -20, 1026, 725}, hd, {}, {200, 0, 1026, 725}},
        {"past the bottom edge", {10, 500, 760, 700}, small, {}, {10, 68, 760, 700}},
        {"wider than the screen", {-1, 0, 1026, 725}, small, {}, {0, 0, 1024, 725}},
        {"below a panel", {0, 0, 800, 600}, panel, {}, {0, 30, 800, 600}},
        {"taller than the work area", {0, 0, 600, 1080}, panel, {}, {0, 30, 600, 1050}},
        {"cannot shrink: title bar kept",
         {-50, -40, 1200, 900},
         small,
         {1100, 850},
         {0, 0, 1100, 850}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameWithin(c.frame, c.desktop, c.least), c.expected) << c.what;
}

TEST(FrameOnMonitors, ShowsAFixedFrameWhollyOnTheMonitorHoldingMostOfIt) {
    using render::FrameOnMonitors;
    const QRect primary(0, 0, 1024, 768);
    const QRect right(1024, 0, 1920, 1080);  // a second monitor to its right
    struct Case {
        const char* what;
        QRect frame;
        std::vector<QRect> monitors;
        QRect expected;
    };
    const Case cases[] = {
        {"on the desktop stays", {100, 200, 400, 128}, {primary}, {100, 200, 400, 128}},
        {"beyond the right edge", {1900, 200, 400, 128}, {primary}, {624, 200, 400, 128}},
        {"reaching past the right edge", {1014, 200, 400, 128}, {primary}, {624, 200, 400, 128}},
        {"past the left edge", {-20, 200, 400, 128}, {primary}, {0, 200, 400, 128}},
        {"below the bottom", {30, 5000, 400, 128}, {primary}, {30, 640, 400, 128}},
        {"larger than the monitor: its top-left on it",
         {-50, -40, 1200, 900},
         {primary},
         {0, 0, 1200, 900}},
        {"on the second monitor stays",
         {1900, 200, 400, 128},
         {primary, right},
         {1900, 200, 400, 128}},
        {"across both: onto the one holding most",
         {900, 200, 400, 128},
         {primary, right},
         {1024, 200, 400, 128}},
        {"off every monitor: onto the primary",
         {-900, 200, 400, 128},
         {primary, right},
         {0, 200, 400, 128}},
        {"no monitor: as it is", {-900, 200, 400, 128}, {}, {-900, 200, 400, 128}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameOnMonitors(c.frame, c.monitors), c.expected) << c.what;
}
