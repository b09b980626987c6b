// Band rows, column bounds, sector counts and mask counts of the clock
// block formats, against the worked examples.
#include "clock/clock_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../support/result_checks.h"
#include "clock/clock_blocks.h"
#include "clock_test_support.h"
#include "encode/screen_format.h"

namespace {

using clocks::BlockRect;
using clocks::BoundsForm;
using clocks::ClockFormat;
using clocks::ClockVariant;

// Builds a screen, 256 x 64 and single colour unless told otherwise, and returns its format. A
// refused screen marks the test failed before value() is read.
ClockFormat FormatOf(const std::string& model, const std::string& scan, const std::string& fold,
                     ClockVariant variant, int width = 256, int height = 64,
                     const std::string& mode = "脱机+单色") {
    const auto screen = clocktest::Screen(model, mode, scan, fold, width, height);
    auto chosen = clocks::ChooseClockFormat(screen, variant);
    EXPECT_TRUE(testsupport::Succeeded(chosen));
    return chosen.value();
}

// In these cases the rows are the scan rows (静态 counting as 1) times one more than the fold count.
// A product above 16 has no band rows, and 16扫 stays 16 with any fold.
TEST(ClockBandRows, FollowsTheEncodersBandHeight) {
    struct Case {
        const char* scan;
        const char* fold;
        std::optional<int> rows;
    };
    const Case cases[] = {
        {"16扫", "直行", 16},
        {"16扫", "8列上折7次", 16},
        {"8扫", "直行", 8},
        {"8扫", "8列下折1次", 16},
        {"8扫", "16列上折1次", 16},
        {"8扫", "8列上折3次", std::nullopt},
        {"8扫", "8列上折7次", std::nullopt},
        {"4扫", "直行", 4},
        {"4扫", "8列上折1次", 8},
        {"4扫", "8列下折3次", 16},
        {"4扫", "8列上折7次", std::nullopt},
        {"2扫", "直行", 2},
        {"2扫", "16列下折1次", 4},
        {"2扫", "8列上折3次", 8},
        {"2扫", "8列下折7次", 16},
        // "静态" with "直行" is one band row, as the encoder lays it out.
        {"静态", "直行", 1},
        {"静态", "8列上折1次", 2},
        {"静态", "8列上折3次", 4},
        {"静态", "8列上折7次", 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clocks::ClockBandRows(c.scan, c.fold), c.rows) << c.scan << " " << c.fold;
}

TEST(ClockFormat, ScreensTheEncoderRefusesAreRefusedWithItsReason) {
    struct Case {
        const char* model;
        const char* scan;
        const char* fold;
        int width;
    };
    const Case cases[] = {
        {"QM-A", "8扫", "8列上折3次", 64},  // no band rows
        {"QM-2A", "4扫", "8列上折7次", 64},
        {"QM-A", "静态", "直行", 64},  // no layout on the older cards
        {"QM-X", "8扫", "直行", 64},   // unknown model
        {"QM-2A", "8扫", "直行", 60},  // width not a multiple of 8
    };
    // Both variants must fail, and with the same reason the encoder's screen format gives.
    for (const Case& c : cases) {
        const auto screen = clocktest::Screen(c.model, "脱机+单色", c.scan, c.fold, c.width, 32);
        for (auto variant : {ClockVariant::PerWindow, ClockVariant::ScreenWide}) {
            auto chosen = clocks::ChooseClockFormat(screen, variant);
            ASSERT_FALSE(chosen.ok()) << c.model << c.scan << c.fold;
            EXPECT_EQ(chosen.failure().message, encode::ScreenFormat(screen).reason);
        }
    }
}

// Ends gives the first and last word of the screen-wide chain. Read as pairs, a per-window chain
// ends one lower than the screen-wide one in its second and third pairs. The seven-fold chain
// fills all 30 header words.
TEST(ClockColumnBounds, WorkedExamples) {
    struct Case {
        const char* fold;
        ClockVariant variant;
        BoundsForm form;
        int x0, bw;
        std::vector<uint16_t> words;
    };
    const auto per = ClockVariant::PerWindow;
    const auto wide = ClockVariant::ScreenWide;
    const auto chain = BoundsForm::Chain;
    const auto ends = BoundsForm::Ends;
    const Case cases[] = {
        {"8列上折1次", per, chain, 10, 20, {18, 24, 26, 53, 56, 61}},
        {"8列上折1次", wide, chain, 10, 20, {18, 24, 26, 54, 56, 62}},
        {"8列上折1次", wide, chain, 8, 8, {16, 24, 24, 24, 24, 32}},
        {"8列上折1次", per, chain, 8, 8, {16, 24, 24, 23, 24, 31}},
        {"8列下折1次", per, chain, 10, 20, {18, 24, 26, 53, 56, 61}},
        {"8列上折1次", wide, ends, 8, 8, {16, 32}},
        {"8列上折1次", wide, ends, 10, 20, {18, 62}},
        {"8列上折7次", per, chain, 3, 10, {3,  8,  11, 16,  19,  24,  27,  32,  35,  40,
                                           43, 48, 51, 56,  59,  68,  72,  76,  80,  84,
                                           88, 92, 96, 100, 104, 108, 112, 116, 120, 124}},
        {"直行", per, chain, 10, 20, {10, 30}},
        {"直行", wide, chain, 10, 20, {10, 30}},
    };
    for (const Case& c : cases) {
        // Seven folds take 静态, because 8扫 with seven folds has no band rows and would be refused.
        const std::string scan =
            std::string(c.fold).find("7次") != std::string::npos ? "静态" : "8扫";
        const ClockFormat f = FormatOf("QM-A", scan, c.fold, c.variant);
        EXPECT_EQ(clocks::ClockColumnBounds(f, {c.x0, 0, c.bw, 8}, c.form), c.words)
            << c.fold << " " << c.x0 << " " << c.bw;
    }
}

// On the newer model the per-window chain is the plain column span. Screen wide, it equals the
// older model's folded chain.
TEST(ClockColumnBounds, NewerModelsAreUnfoldedPerWindowAndFoldedScreenWide) {
    const ClockFormat per = FormatOf("QM-2A", "8扫", "8列下折1次", ClockVariant::PerWindow);
    EXPECT_EQ(clocks::ClockColumnBounds(per, {10, 0, 20, 8}, BoundsForm::Chain),
              (std::vector<uint16_t>{10, 30}));
    const ClockFormat wide = FormatOf("QM-2A", "8扫", "8列下折1次", ClockVariant::ScreenWide);
    EXPECT_EQ(clocks::ClockColumnBounds(wide, {10, 0, 20, 8}, BoundsForm::Chain),
              (std::vector<uint16_t>{18, 24, 26, 54, 56, 62}));
}

// A 16扫 screen reads any fold as straight: it is not folded, its bounds are plain, and it has 16
// mask bytes, as many as its band rows.
TEST(ClockColumnBounds, SixteenRowScanWithAFoldTextReadsAsStraight) {
    const ClockFormat f = FormatOf("QM-A", "16扫", "8列上折1次", ClockVariant::PerWindow);
    EXPECT_FALSE(f.folded);
    EXPECT_EQ(clocks::ClockColumnBounds(f, {10, 0, 20, 8}, BoundsForm::Chain),
              (std::vector<uint16_t>{10, 30}));
    EXPECT_EQ(f.MaskBytes(), 16);
}

TEST(SectorsPerImage, WorkedExamples) {
    struct Case {
        const char* model;
        const char* scan;
        const char* fold;
        ClockVariant variant;
        int x0, bw;
        uint32_t sectors;
        int masks;
    };
    const auto per = ClockVariant::PerWindow;
    const auto wide = ClockVariant::ScreenWide;
    const Case cases[] = {
        {"QM-A", "8扫", "8列下折1次", per, 0, 100, 4, 16},  // ceil(100 x 16 / 512)
        {"QM-A", "4扫", "8列下折1次", per, 10, 20, 1, 8},
        {"QM-2A", "8扫", "直行", per, 0, 64, 1, 8},
        {"QM-2A", "8扫", "直行", per, 0, 20, 1, 8},
        {"QM-2A", "静态", "直行", per, 0, 513, 2, 1},  // G 1: ceil(513 / 512)
        {"QM-A", "8扫", "直行", per, 0, 64, 1, 8},
        {"QM-A", "2扫", "8列上折7次", per, 0, 64, 0, 0},  // columns only
        {"QM-A", "静态", "8列上折7次", per, 0, 64, 1, 8},
        {"QM-A", "8扫", "8列上折1次", wide, 10, 20, 1, 16},  // ceil(44 x 8 / 512)
        {"QM-A", "8扫", "8列上折1次", wide, 8, 8, 1, 16},
        {"QM-2A", "8扫", "直行", wide, 0, 64, 1, 8},  // ceil(64 x 8 / 512)
        {"QM-2A", "静态", "直行", wide, 0, 64, 0, 0},
        {"QM-2A", "8扫", "8列下折1次", wide, 0, 64, 2, 16},  // 128 x 8 bytes
    };
    for (const Case& c : cases) {
        // A 520-wide screen, a multiple of 8, lets the 513-column case fit.
        const ClockFormat f = FormatOf(c.model, c.scan, c.fold, c.variant, 520, 64);
        EXPECT_EQ(clocks::SectorsPerImage(f, {c.x0, 0, c.bw, 8}), c.sectors)
            << c.model << " " << c.scan << " " << c.fold << " " << c.bw;
        EXPECT_EQ(f.MaskBytes(), c.masks) << c.model << " " << c.scan << " " << c.fold;
    }
}

// A negative origin trims the size by its overhang (x -4 leaves w 16, y -2 leaves h 6). A block
// past the right or bottom edge is cut to end there, and one wholly outside is empty.
TEST(ClipToScreen, KeepsBlocksInsideTheScreen) {
    EXPECT_EQ(clocks::ClipToScreen(10, 5, 20, 8, 64, 32), (BlockRect{10, 5, 20, 8}));
    EXPECT_EQ(clocks::ClipToScreen(-4, -2, 20, 8, 64, 32), (BlockRect{0, 0, 16, 6}));
    EXPECT_EQ(clocks::ClipToScreen(60, 30, 20, 8, 64, 32), (BlockRect{60, 30, 4, 2}));
    EXPECT_TRUE(clocks::ClipToScreen(70, 0, 20, 8, 64, 32).Empty());
}

}  // namespace
