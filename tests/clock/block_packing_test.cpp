// PackBlockImage against the byte order of each layout, read straight from
// the planes by the layout's addressing (an index outside a plane throws).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "../support/result_checks.h"
#include "clock/clock_blocks.h"
#include "clock_test_support.h"
#include "encode/sector_sink.h"

namespace {

using clocks::BlockRect;
using clocks::ClockFormat;
using clocks::ClockVariant;

// Red and green lit in a pattern that differs from column to column and row
// to row.
void FillPattern(platform::Bitmap& b) {
    // Seeded with a fixed value, so every run and every layout sees the same pixels; the unsigned
    // update wraps modulo 2^32 at each step.
    uint32_t state = 12345;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            state = state * 1103515245u + 12345u;
            // Bits 16 and 17 of each new state pick red and green apart, so the two planes differ;
            // the pixel holds green in its second byte and red in its lowest.
            const uint32_t red = (state >> 16) & 1 ? 0xFF : 0;
            const uint32_t green = (state >> 17) & 1 ? 0xFF : 0;
            b.SetPixel(x, y, (green << 8) | red);
        }
}

// Rebuilds the bytes PackBlockImage should write, straight from the encoded planes. Green bytes
// join only when asked for and the format is dual colour, and the order of red and green depends
// on the layout.
std::vector<uint8_t> Expected(const ClockFormat& f, const std::vector<uint8_t>& red,
                              const std::vector<uint8_t>& green, const BlockRect& r,
                              bool packsGreen) {
    const bool g = packsGreen && f.dualColour;
    const long w = f.width;
    std::vector<uint8_t> out;
    if (!f.folded) {
        // Unfolded layouts copy each row's columns in turn, with green after red for each column.
        // A per-window image on a newer model takes the band rows; any other takes all scan rows.
        const int rows = (!f.ScreenWide() && !f.olderModel) ? f.bandRows : f.scanRows;
        for (long row = 0; row < rows; ++row)
            for (long c = r.x; c < r.x + r.w; ++c) {
                out.push_back(red.at(static_cast<std::size_t>(row * w + c)));
                if (g) out.push_back(green.at(static_cast<std::size_t>(row * w + c)));
            }
        return out;
    }
    const int cg = f.columnGroup;
    const int p = f.rowParts;
    // Offset of column c inside a folded plane row: each group of cg columns spans cg times p
    // bytes. With cg 8 and p 2, column 10 lands at 1 x 16 + 2 = 18.
    auto m = [&](long c) { return (c / cg) * cg * p + c % cg; };
    for (long row = 0; row < f.scanRows; ++row) {
        // Each scan row of a folded plane holds p row parts of the full width.
        const long base = row * p * w;
        if (f.ScreenWide()) {
            const long e0 = m(r.x);
            // Screen-wide images copy one run, from the first column's first part to just past the
            // last column's last part. For x 10, w 20, cg 8 and p 2 that is 18 to 53 + 8 + 1 = 62,
            // so 44 bytes a row.
            const long end = m(r.x + r.w - 1) + (p - 1) * cg + 1;
            for (long i = e0; i < end; ++i) {
                out.push_back(red.at(static_cast<std::size_t>(base + i)));
                if (g) out.push_back(green.at(static_cast<std::size_t>(base + i)));
            }
            continue;
        }
        for (long c = r.x; c < r.x + r.w; ++c) {
            // Per window, each column gives its p parts, cg bytes apart, first all red and then
            // all green.
            for (int j = 0; j < p; ++j)
                out.push_back(red.at(static_cast<std::size_t>(base + m(c) + j * cg)));
            if (g)
                for (int j = 0; j < p; ++j)
                    out.push_back(green.at(static_cast<std::size_t>(base + m(c) + j * cg)));
        }
    }
    return out;
}

TEST(PackBlockImage, FollowsEachLayoutsByteOrder) {
    struct Case {
        const char* model;
        const char* mode;
        const char* scan;
        const char* fold;
        ClockVariant variant;
    };
    const auto per = ClockVariant::PerWindow;
    const auto wide = ClockVariant::ScreenWide;
    const Case cases[] = {
        {"QM-2A", "脱机+双色", "8扫", "直行", per},
        {"QM-2A", "脱机+单色", "静态", "直行", per},
        {"QM-2A", "脱机+双色", "4扫", "8列上折1次", per},  // newer: plain bands, G rows
        {"QM-A", "脱机+双色", "8扫", "直行", per},
        {"QM-A", "脱机+双色", "8扫", "8列下折1次", per},
        {"QM-B", "脱机+双色", "4扫", "8列上折3次", per},
        {"QM-C", "脱机+单色", "2扫", "8列上折7次", per},
        {"QM-A", "脱机+单色", "4扫", "16列上折1次", per},
        {"QM-A", "脱机+单色", "16扫", "8列上折1次", per},  // read as 直行
        {"QM-A", "脱机+双色(任意分区)", "8扫", "直行", wide},
        {"QM-A", "脱机+双色(任意分区)", "8扫", "8列上折1次", wide},
        {"QM-2A", "脱机+双色(任意分区)", "8扫", "8列下折1次", wide},  // newer planes read folded
        {"QM-A", "脱机+单色(任意分区)", "静态", "8列下折7次", wide},
        {"QM-2A", "脱机+单色(任意分区)", "静态", "直行", wide},
    };
    // A single pixel, an unaligned run, one whole column group, and a run ending on the screen's
    // right edge at 64.
    const BlockRect rects[] = {{0, 0, 1, 1}, {10, 3, 20, 9}, {8, 0, 8, 4}, {33, 2, 31, 5}};
    for (const Case& c : cases) {
        const auto screen = clocktest::Screen(c.model, c.mode, c.scan, c.fold, 64, 40);
        auto chosen = clocks::ChooseClockFormat(screen, c.variant);
        ASSERT_TRUE(testsupport::Succeeded(chosen));
        const ClockFormat f = chosen.value();
        for (const BlockRect& r : rects) {
            for (bool packsGreen : {false, true}) {
                encode::MemorySectorSink sink;
                core::ClockLayout layout;
                clocks::ClockBlockWriter writer(f, sink, layout);
                // The planes are encoded from the screen, so the pattern goes in before
                // EncodeBitPlanes, and both come before the packing.
                FillPattern(writer.Screen());
                writer.EncodeBitPlanes();
                ASSERT_TRUE(writer.PackBlockImage(3, r, packsGreen));
                const auto expected =
                    Expected(f, writer.RedPlane(), writer.GreenPlane(), r, packsGreen);
                // Images are padded to whole 512-byte sectors, and the layout records that count
                // for block 3; for example, 513 bytes take 2 sectors.
                const std::size_t sectors = (expected.size() + 511) / 512;
                const std::string what = std::string(c.model) + " " + c.scan + " " + c.fold + " x" +
                                         std::to_string(r.x) + " w" + std::to_string(r.w);
                ASSERT_EQ(sink.Bytes().size(), sectors * 512) << what;
                EXPECT_EQ(layout.blockSectors[3], static_cast<int32_t>(sectors)) << what;
                EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sink.Bytes().begin()))
                    << what;
                // The padding after the image must be zero up to the sector's end.
                EXPECT_TRUE(std::all_of(sink.Bytes().begin() + static_cast<long>(expected.size()),
                                        sink.Bytes().end(), [](uint8_t b) { return b == 0; }))
                    << what;
            }
        }
    }
}

TEST(PackBlockImage, ImagesOfWholeSectorsTakeNoEmptyExtraSector) {
    // 静态 直行 on a newer card: one band row, so an image is BW bytes.
    struct Case {
        int width;
        std::size_t sectors;
        std::size_t lastBytes;  // bytes of the image in its last sector
    };
    // 512 and 1024 bytes fill their sectors exactly, while 513 spills one byte into a second
    // sector.
    const Case cases[] = {{512, 1, 512}, {513, 2, 1}, {1024, 2, 512}, {100, 1, 100}};
    for (const Case& c : cases) {
        const auto screen = clocktest::Screen("QM-2A", "脱机+单色", "静态", "直行", 1032, 8);
        const ClockFormat f = clocks::ChooseClockFormat(screen, ClockVariant::PerWindow).value();
        encode::MemorySectorSink sink;
        core::ClockLayout layout;
        clocks::ClockBlockWriter writer(f, sink, layout);
        // All red, so each image byte (one column's eight rows) is 0xFF, and the image's share of
        // the last sector can be counted.
        writer.Screen().Fill(0x0000FF);
        writer.EncodeBitPlanes();
        ASSERT_TRUE(writer.PackBlockImage(0, {0, 0, c.width, 8}, false));
        ASSERT_EQ(sink.Bytes().size(), c.sectors * 512) << c.width;
        const auto last = clocktest::SectorAt(sink.Bytes(), c.sectors - 1);
        EXPECT_EQ(std::count(last.begin(), last.end(), 0xFF), static_cast<long>(c.lastBytes));
        EXPECT_TRUE(std::all_of(last.begin() + static_cast<long>(c.lastBytes), last.end(),
                                [](uint8_t b) { return b == 0; }));
    }
}

}  // namespace
