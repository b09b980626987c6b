// The four border sectors of a program's flowing border.

#include <gtest/gtest.h>

#include <algorithm>

#include "encode/border_data.h"
#include "offline_test_file.h"

namespace encode::testing {
namespace {

constexpr std::size_t kCorner = 128;
constexpr std::size_t kSideLeft = 896;
constexpr std::size_t kSideRight = 1152;
constexpr std::size_t kMitreLeft = 1408;
constexpr std::size_t kMitreRight = 1536;

core::Prgrm Pattern(uint8_t w, uint8_t h, uint8_t cell) {
    core::Prgrm p = core::NewProgram();
    p.bk = "顺时针";
    p.rim_w = w;
    p.rim_h = h;
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j) p.rim_data[core::RimIndex(i, j)] = cell;
    return p;
}

BorderRun Build(const core::Prgrm& p, const core::Scrn& s) {
    BorderRun run{};
    EXPECT_TRUE(BuildBorderRun(p, s, run));
    return run;
}

TEST(BorderData, LayoutOfTheRun) {
    const auto screen = SyntheticScreen("QM-D", "16扫", "直行", 64, 128);
    const BorderRun run = Build(Pattern(24, 8, 3), screen);
    for (std::size_t i = 0; i <= 109; ++i) ASSERT_EQ(run[i], 0) << i;
    EXPECT_EQ(run[110], 24);
    EXPECT_EQ(run[111], 8);
    // Column 0 of the mask picture is black in the top and bottom 8 rows.
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(run[112 + i], i < 8 ? 0xFE : 0x7F) << i;
    // 1536 data bytes: the fourth sector is zero from its byte 128 on.
    for (std::size_t i = 3 * 512 + 128; i < run.size(); ++i) ASSERT_EQ(run[i], 0) << i;
    // Yellow cells light both planes: pixel (0, 0) is bit 0 of (band row 0,
    // column 0); the mirror of cell (23, 0) is pixel (0, 127), bit 7 of
    // (band row 15, column 0).
    EXPECT_EQ(run[kCorner], 0x01);
    EXPECT_EQ(run[kCorner + 1], 0x01);
    EXPECT_EQ(run[kCorner + 2 * (15 * 24)], 0x80);
    EXPECT_EQ(run[kCorner + 2 * (15 * 24) + 1], 0x80);
}

TEST(BorderData, WrittenAsFourSectors) {
    const auto screen = SyntheticScreen("QM-D", "16扫", "直行", 64, 128);
    MemorySectorSink sink;
    ASSERT_TRUE(WriteBorderData(Pattern(2, 2, 1), screen, sink));
    EXPECT_EQ(sink.SectorsWritten(), kBorderRunSectors);
    EXPECT_EQ(sink.Bytes()[110], 2);
    MemorySectorSink full(2);
    EXPECT_FALSE(WriteBorderData(Pattern(2, 2, 1), screen, full));
    EXPECT_TRUE(full.Failed());
}

TEST(BorderData, SingleColourHasNoGreen) {
    const auto screen = SyntheticScreen("QM-D", "16扫", "直行", 64, 128, "脱机+单色");
    const BorderRun run = Build(Pattern(24, 8, 3), screen);
    for (std::size_t i = kCorner + 1; i < kMitreLeft; i += 2) ASSERT_EQ(run[i], 0) << i;
    EXPECT_NE(run[kCorner], 0);
}

TEST(BorderData, GreenCellsLightTheGreenPlaneOnly) {
    const auto screen = SyntheticScreen("QM-D", "16扫", "直行", 64, 128);
    const BorderRun run = Build(Pattern(4, 2, 2), screen);
    EXPECT_EQ(run[kCorner], 0);
    EXPECT_EQ(run[kCorner + 1] & 1, 1);
}

TEST(BorderData, ANarrowPatternRepeatsAlongTheSides) {
    const auto screen = SyntheticScreen("QM-D", "16扫", "直行", 64, 128);
    core::Prgrm p = Pattern(3, 1, 0);
    p.rim_data[core::RimIndex(0, 0)] = 1;  // one red cell in the first column
    const BorderRun run = Build(p, screen);
    const int g = 16;
    const int length = 8 * g;
    for (int j = 0; j < 16; ++j) {
        uint8_t left = 0;
        uint8_t right = 0;
        for (int b = 0; b < 8; ++b) {
            const int y = b * g + j;
            if ((length - 1 - y) % 3 == 0) left |= static_cast<uint8_t>(1 << b);  // (0, 8G-1-i)
            if (y % 3 == 0) right |= static_cast<uint8_t>(1 << b);                // (W-1, i)
        }
        EXPECT_EQ(run[kSideLeft + 16 * j], left) << j;            // column 0, red
        EXPECT_EQ(run[kSideRight + 16 * j + 2 * 7], right) << j;  // column W-1, red
    }
}

TEST(BorderData, MitreMaskMarksTheSideStrips) {
    const auto screen = SyntheticScreen("QM-D", "16扫", "直行", 64, 128);
    const BorderRun run = Build(Pattern(2, 2, 1), screen);
    // Column 0 is white (outside the polygon) except on its end rows 0 and
    // 127, which the outline covers.
    EXPECT_EQ(run[kMitreLeft + 0], 0xFE);
    EXPECT_EQ(run[kMitreLeft + 8 * 15], 0x7F);
    EXPECT_EQ(run[kMitreLeft + 8 * 5], 0xFF);
    EXPECT_EQ(run[kMitreRight + 7], 0xFE);  // column W-1, band row 0
}

TEST(BorderData, NoPatternColumnsStillGivesFourSectors) {
    const auto screen = SyntheticScreen("QM-B", "4扫", "8列上折1次", 64, 64);
    const BorderRun run = Build(Pattern(0, 8, 1), screen);
    for (std::size_t i = kSideLeft; i < kMitreLeft; ++i) ASSERT_EQ(run[i], 0) << i;
}

// The record keeps the thickness and the pattern the user drew; the card of a
// fixed-style model draws its own border and gets them as a thickness of 0
// (what it always got), a pattern model gets them held to 24 x 8.
TEST(BorderData, TheCardGetsThePatternAsTheModelTakesIt) {
    const struct {
        const char* model;
        const char* style;
        uint8_t w, h;
        uint8_t columns, rows;
    } cases[] = {
        {"QM-B", "四点顺", 24, 8, 24, 0},      {"QM-A", "单点顺", 10, 3, 10, 0},
        {"QM-C", "红绿黄闪烁", 30, 12, 24, 0}, {"QM-D", "顺时针", 30, 12, 24, 8},
        {"QM-E", "静止", 10, 3, 10, 3},
    };
    for (const auto& c : cases) {
        const auto screen = SyntheticScreen(c.model, "16扫", "直行", 64, 32);
        core::Prgrm drawn = Pattern(std::min<uint8_t>(c.w, 24), std::min<uint8_t>(c.h, 8), 3);
        drawn.bk = c.style;
        drawn.rim_w = c.w;
        drawn.rim_h = c.h;
        core::Prgrm asTaken = drawn;
        asTaken.rim_w = c.columns;
        asTaken.rim_h = c.rows;
        const BorderRun run = Build(drawn, screen);
        EXPECT_EQ(run[110], c.columns) << c.model;
        EXPECT_EQ(run[111], c.rows) << c.model;
        EXPECT_EQ(run, Build(asTaken, screen)) << c.model;
    }
}

TEST(BorderData, RefusedWithoutALayout) {
    auto screen = SyntheticScreen("QM-B", "静态", "直行", 64, 64);
    BorderRun run{};
    EXPECT_FALSE(BuildBorderRun(Pattern(2, 2, 1), screen, run));
    MemorySectorSink sink;
    EXPECT_FALSE(WriteBorderData(Pattern(2, 2, 1), screen, sink));
    EXPECT_EQ(sink.SectorsWritten(), 0u);
    // A width the card cannot count in groups of 8.
    EXPECT_FALSE(
        BuildBorderRun(Pattern(2, 2, 1), SyntheticScreen("QM-D", "16扫", "直行", 60, 16), run));
}

}  // namespace
}  // namespace encode::testing
