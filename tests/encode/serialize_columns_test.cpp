// Column orders and the band-row order, fed planes whose bytes name their own
// positions: the streams must list the positions in the order of each effect.

#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "serialize_test_support.h"

namespace encode::testing {
namespace {

using M = SerializerMember;

// The serializer member under test, the plane layout and the window it reads, the plane's row
// stride and size, and the items its stream must hold in order.
struct OrderCase {
    std::string name;
    M member;
    SerializeLayout layout;
    WindowArea window;
    int stride;
    std::size_t planeSize;
    std::vector<StreamItem> expected;
};

// Wraps each number as a plane-position item.
std::vector<StreamItem> Positions(std::initializer_list<int> list) {
    std::vector<StreamItem> v;
    for (int p : list) v.push_back(Pos{p});
    return v;
}

// Joins the parts in order, to put each step's address words ahead of its units.
std::vector<StreamItem> Concat(std::vector<std::vector<StreamItem>> parts) {
    std::vector<StreamItem> v;
    for (auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

// 16列 units: b, b+16 with b = (c div 16)*32 + c mod 16 + 2W*j.
std::vector<StreamItem> Fold16Column(int c, int scanRows, int w) {
    std::vector<StreamItem> v;
    for (int j = 0; j < scanRows; ++j) {
        // Column 17 in scan row 1 of a 32-wide plane gives b = 32 + 1 + 64 = 97, so its unit is 97
        // and 113.
        const int b = (c / 16) * 32 + c % 16 + 2 * w * j;
        v.push_back(Pos{b});
        v.push_back(Pos{b + 16});
    }
    return v;
}

// The blinds order takes columns by their offset within each 16-column group. For a 20-wide window
// that is 0, 16, 1, 17, 2, 18, 3, 19, then 4 to 15, and each column gives its 16列 units over 4
// scan rows.
std::vector<StreamItem> BlindsFold16Expected() {
    std::vector<int> columns;
    for (int p = 0; p < 16; ++p)
        for (int c = p; c < 20; c += 16) columns.push_back(c);
    std::vector<StreamItem> v;
    for (int c : columns) {
        auto unit = Fold16Column(c, 4, 32);
        v.insert(v.end(), unit.begin(), unit.end());
    }
    return v;
}

// 3-fold units of column c < 8 in both scan rows of a 2扫 plane 32 wide:
// c, c+8, c+16, c+24, then the same 4W = 128 bytes on.
std::vector<StreamItem> Fold3Units(int left, int right) {
    std::vector<StreamItem> v;
    // For columns 1 and 6, scan row 0 gives 1, 9, 17, 25, 6, 14, 22, 30, and scan row 1 repeats
    // these 128 bytes on.
    for (int j = 0; j < 2; ++j)
        for (int c : {left, right})
            for (int k = 0; k < 4; ++k) v.push_back(Pos{c + 8 * k + 128 * j});
    return v;
}

std::vector<StreamItem> ByteRange(int first, int last, int rowStride) {
    std::vector<StreamItem> v;
    // Each byte is followed by the byte one rowStride on. With rowStride 256, ByteRange(3, 63,
    // 256) starts 3, 259, 4, 260.
    for (int i = first; i <= last; ++i) {
        v.push_back(Pos{i});
        v.push_back(Pos{i + rowStride});
    }
    return v;
}

std::vector<OrderCase> Cases() {
    // All four layouts are older 2扫 layouts, differing only in fold count. The windows w8 and w9
    // are one row tall at the origin.
    const auto straight2 = OlderLayout("2扫", "直行");
    const auto fold1 = OlderLayout("2扫", "8列上折1次");
    const auto fold3 = OlderLayout("2扫", "8列上折3次");
    const auto fold7 = OlderLayout("2扫", "8列上折7次");
    const WindowArea w8{0, 0, 8, 1};
    const WindowArea w9{0, 0, 9, 1};
    // From the edges, an even width runs (0,7) to (3,4) and then writes column 4 alone, while an
    // odd width ends with (4,4), writing the middle column twice. From the centre, the order
    // starts at (4,4) and ends with column 0 alone. In the one-fold centre case, the last step's
    // left address word is 16 while only column 0's units follow. In OlderBandRows, window column
    // 8 lands at 16 and 24. Seven-fold plain left-to-right and band rows write nothing.
    return {
        {"LeftToRight", M::ColumnsLeftToRight, straight2, w8, 32, 64,
         Positions({0, 32, 1, 33, 2, 34, 3, 35, 4, 36, 5, 37, 6, 38, 7, 39})},
        {"RightToLeft", M::ColumnsRightToLeft, straight2, w8, 32, 64,
         Positions({7, 39, 6, 38, 5, 37, 4, 36, 3, 35, 2, 34, 1, 33, 0, 32})},
        {"BlindsStraight",
         M::ColumnBlinds,
         straight2,
         {0, 0, 5, 1},
         32,
         64,
         Positions({0, 32, 1, 33, 2, 34, 3, 35, 4, 36})},
        {"BlindsSixteenColumnFold",
         M::ColumnBlinds,
         OlderLayout("4扫", "16列上折1次"),
         {0, 0, 20, 1},
         32,
         256,
         BlindsFold16Expected()},
        {"EdgesEvenWidth", M::ColumnPairsFromEdges, straight2, w8, 32, 64,
         Positions({0, 7, 32, 39, 1, 6, 33, 38, 2, 5, 34, 37, 3, 4, 35, 36, 4, 36})},
        {"EdgesOddWidth", M::ColumnPairsFromEdges, straight2, w9, 32, 64,
         Positions({0, 8, 32, 40, 1, 7, 33, 39, 2, 6, 34, 38, 3, 5, 35, 37, 4, 4, 36, 36})},
        {"EdgesOneFold", M::ColumnPairsFromEdges, fold1, w8, 32, 128,
         Concat({{Word{0}, Word{7}},
                 Positions({0, 8, 7, 15, 64, 72, 71, 79}),
                 {Word{1}, Word{6}},
                 Positions({1, 9, 6, 14, 65, 73, 70, 78}),
                 {Word{2}, Word{5}},
                 Positions({2, 10, 5, 13, 66, 74, 69, 77}),
                 {Word{3}, Word{4}},
                 Positions({3, 11, 4, 12, 67, 75, 68, 76}),
                 {Word{4}, Word{3}},
                 Positions({4, 12, 68, 76})})},
        // Closing in the 3-fold layouts: the right column still counts at
        // m - 1, so the last step (l = 4, r = 3) writes both: (w + 2) * S units.
        {"EdgesThreeFoldEvenWidth", M::ColumnPairsFromEdges, fold3, w8, 32, 256,
         Concat({{Word{0}, Word{7}},
                 Fold3Units(0, 7),
                 {Word{1}, Word{6}},
                 Fold3Units(1, 6),
                 {Word{2}, Word{5}},
                 Fold3Units(2, 5),
                 {Word{3}, Word{4}},
                 Fold3Units(3, 4),
                 {Word{4}, Word{3}},
                 Fold3Units(4, 3)})},
        {"CentreEvenWidth", M::ColumnPairsFromCentre, straight2, w8, 32, 64,
         Positions({4, 4, 36, 36, 5, 3, 37, 35, 6, 2, 38, 34, 7, 1, 39, 33, 0, 32})},
        {"CentreOneFoldAddressPastWindow", M::ColumnPairsFromCentre, fold1, w8, 32, 128,
         Concat({{Word{4}, Word{4}},
                 Positions({4, 12, 4, 12, 68, 76, 68, 76}),
                 {Word{5}, Word{3}},
                 Positions({5, 13, 3, 11, 69, 77, 67, 75}),
                 {Word{6}, Word{2}},
                 Positions({6, 14, 2, 10, 70, 78, 66, 74}),
                 {Word{7}, Word{1}},
                 Positions({7, 15, 1, 9, 71, 79, 65, 73}),
                 {Word{16}, Word{0}},
                 Positions({0, 8, 64, 72})})},
        {"ByteRangeSevenFold", M::ColumnsLeftToRightWithRange, fold7, w8, 32, 512,
         ByteRange(0, 63, 256)},
        {"ByteRangeSevenFoldUnaligned",
         M::ColumnsLeftToRightWithRange,
         fold7,
         {3, 0, 5, 1},
         32,
         512,
         ByteRange(3, 63, 256)},
        {"SevenFoldLeftShiftWritesNothing", M::ColumnsLeftToRight, fold7, w8, 32, 512, {}},
        {"SevenFoldBandRowsWritesNothing", M::BandRows, fold7, w8, 32, 512, {}},
        {"ThreeFoldLeftToRight",
         M::ColumnsLeftToRight,
         fold3,
         {0, 0, 1, 1},
         32,
         256,
         Positions({0, 8, 16, 24, 128, 136, 144, 152})},
        {"OlderBandRows",
         M::BandRows,
         fold1,
         {6, 0, 3, 1},
         32,
         128,
         Positions({6, 14, 7, 15, 16, 24, 70, 78, 71, 79, 80, 88})},
    };
}

class ColumnOrders : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ColumnOrders, WritesPositionsInEffectOrder) {
    const OrderCase& c = GetParam();
    const PositionStream got = RunOnPositions(c.member, c.layout, c.window, c.stride, c.planeSize);
    const PositionStream want = Expected(c.expected);
    // Output is padded with zeros to whole sectors, so the expected length is rounded up. When the
    // expected stream is empty, the output must be empty too.
    const std::size_t sectors = (want.low.size() + kSectorSize - 1) / kSectorSize;
    ASSERT_EQ(got.low.size(), sectors * kSectorSize);
    for (std::size_t i = 0; i < got.low.size(); ++i) {
        const bool data = i < want.low.size();
        // Bytes past the expected items must be zero in both the low and high streams.
        ASSERT_EQ(got.low[i], data ? want.low[i] : 0) << "byte " << i;
        ASSERT_EQ(got.high[i], data ? want.high[i] : 0) << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnOrders, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(ColumnOrders, CentreThreeFoldOddWidthEndsWithBothUnits) {
    const auto got = RunOnPositions(M::ColumnPairsFromCentre, OlderLayout("2扫", "8列上折3次"),
                                    {0, 0, 9, 1}, 32, 256);
    // Steps of 4 address bytes and (w + 1) * S units of 4 bytes.
    const std::size_t length = 5 * 4 + 10 * 2 * 4;
    // Five steps of 4 address bytes plus 10 × 2 units of 4 bytes give 100 bytes. The last step is
    // 4 address bytes plus both columns' units in 2 scan rows, 2 × 2 × 4 = 16 bytes, so it starts
    // at 100 − 20 = 80.
    const std::size_t lastStep = length - 4 - 2 * 2 * 4;
    EXPECT_EQ(got.low[lastStep], 32);                    // A(8)
    EXPECT_EQ(got.low[lastStep + 2], 0);                 // A(0)
    EXPECT_EQ(got.low[lastStep + 4], (8 / 8) * 32 + 0);  // unit of column 8, scan row 0
    // The first byte after the stream is sector padding.
    EXPECT_EQ(got.low[length], 0);
}

// Red bytes equal their index, and green bytes are 0x80 plus the low 7 bits of theirs, so the two
// planes stay distinct. Each unit's four red bytes must be followed by the same four positions
// taken from green.
TEST(ColumnOrders, DualColourPutsGreenAfterRedPerUnit) {
    std::vector<uint8_t> red(256), green(256);
    std::iota(red.begin(), red.end(), 0);
    for (std::size_t i = 0; i < green.size(); ++i)
        green[i] = static_cast<uint8_t>(0x80 | (i & 0x7F));
    const auto bytes = RunOnPlanes(M::ColumnsLeftToRight, OlderLayout("2扫", "8列上折3次", true),
                                   {0, 0, 1, 1}, {red.data(), green.data(), 256, 8});
    const std::vector<uint8_t> want = {0,  8,  16, 24, 0x80, 0x88, 0x90, 0x98,
                                       32, 40, 48, 56, 0xA0, 0xA8, 0xB0, 0xB8};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16), want);
}

TEST(ColumnOrders, RightCoverAndRightShiftWriteTheSameSectors) {
    // Effects 2 and 22 both map to the right-to-left column order, as in the dispatch table below.
    EXPECT_EQ(SerializerFor(2, true), SerializerFor(22, true));
}

// bytes is the expected item count and sectors the padded sector count.
struct BandCase {
    std::string name;
    SerializeLayout layout;
    WindowArea window;
    int stride;
    int rows;
    std::size_t bytes;
    std::size_t sectors;
};

class BandRows : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandRows, ReadsWindowColumnsRowByRow) {
    const BandCase& c = GetParam();
    const std::size_t planeSize = static_cast<std::size_t>(c.stride) * c.rows;
    const auto got = RunOnPositions(M::BandRows, c.layout, c.window, c.stride, planeSize);
    ASSERT_EQ(got.low.size(), c.sectors * kSectorSize);
    std::vector<StreamItem> want;
    // With dynamicData, the read runs from window.x to the end of the row stride. In the
    // whole-strip case that is 310 − 10 = 300 columns × 16 rows = 4800 items.
    const int end = c.window.dynamicData ? c.stride : c.window.x + c.window.w;
    for (int j = 0; j < c.rows; ++j)
        for (int col = c.window.x; col < end; ++col) {
            want.push_back(Pos{col + c.stride * j});
            // A dual layout writes each position twice, once per plane.
            if (c.layout.dual) want.push_back(Pos{col + c.stride * j});
        }
    // Checks that the case's byte count agrees with the stream built here.
    ASSERT_EQ(want.size(), c.bytes);
    const auto w = Expected(want);
    for (std::size_t i = 0; i < got.low.size(); ++i) {
        ASSERT_EQ(got.low[i], i < w.low.size() ? w.low[i] : 0) << i;
        ASSERT_EQ(got.high[i], i < w.high.size() ? w.high[i] : 0) << i;
    }
}

// NewerSevenHundredBytes is 100 columns × 7 rows = 700 items, which round up to 2 sectors. The
// dual three-column case is 3 × 16 × 2 = 96 items in 1 sector, and an empty window gives no
// sectors at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, BandRows,
    ::testing::Values(
        // Two sectors: band rows 0-7, then 8-15, each columns 8..71.
        BandCase{"NewerTwoSectors", NewerLayout(16), {8, 0, 64, 16}, 128, 16, 1024, 2},
        BandCase{"NewerThreeColumnsDual", NewerLayout(16, true), {5, 0, 3, 16}, 128, 16, 96, 1},
        BandCase{"NewerSevenHundredBytes", NewerLayout(7), {0, 0, 100, 7}, 100, 7, 700, 2},
        BandCase{"EmptyWindowWritesNothing", NewerLayout(16), {4, 0, 0, 16}, 32, 16, 0, 0},
        BandCase{"DynamicDataWholeStrip",
                 NewerLayout(16),
                 {10, 0, 20, 16, true},
                 310,
                 16,
                 16 * 300,
                 10}),
    [](const auto& info) { return info.param.name; });

// With the older flag set, each listed effect picks its member, and several effects, including 0,
// 14, 23 and 253, fall to BandRows.
TEST(Dispatch, OlderEffectsPickTheirMember) {
    const std::vector<std::pair<int, M>> table = {
        {0, M::BandRows},
        {1, M::ColumnsLeftToRightWithRange},
        {2, M::ColumnsRightToLeft},
        {3, M::RowsBottomUp},
        {4, M::RowsTopDown},
        {13, M::ColumnBlinds},
        {14, M::BandRows},
        {15, M::ColumnPairsFromCentre},
        {16, M::RowPairsFromCentre},
        {17, M::ColumnPairsFromEdges},
        {18, M::RowPairsFromEdges},
        {19, M::RowsScrollUp},
        {20, M::RowsScrollDown},
        {21, M::ColumnsLeftToRight},
        {22, M::ColumnsRightToLeft},
        {23, M::BandRows},
        {24, M::BandRows},
        {25, M::FallingRows},
        {26, M::BandRows},
        {36, M::BandRows},
        {253, M::BandRows},
        {254, M::BandRows},
    };
    for (const auto& [effect, member] : table) {
        EXPECT_EQ(SerializerFor(effect, true), member) << effect;
        // Without the older flag, every listed effect uses BandRows.
        EXPECT_EQ(SerializerFor(effect, false), M::BandRows) << effect;
    }
}

}  // namespace
}  // namespace encode::testing
