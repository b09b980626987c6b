// Row-record orders and the falling order of the older cards: record order,
// row addresses and where each column byte is read from.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "serialize_test_support.h"

namespace encode::testing {
namespace {

using M = SerializerMember;

struct Record {
    std::vector<uint8_t> address;
    std::vector<uint8_t> columns;
};

// Splits a stream of records of fixed shape.
std::vector<Record> Records(const std::vector<uint8_t>& bytes, std::size_t addressBytes,
                            std::size_t columnBytes, std::size_t count) {
    // Cuts count records from the front, each addressBytes long followed by columnBytes long, with
    // no gap between records.
    std::vector<Record> records;
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Record r;
        r.address.assign(bytes.begin() + at, bytes.begin() + at + addressBytes);
        at += addressBytes;
        r.columns.assign(bytes.begin() + at, bytes.begin() + at + columnBytes);
        at += columnBytes;
        records.push_back(r);
    }
    // Everything after the last record is sector padding and must be zero, so a stray extra record
    // or byte fails the test.
    for (; at < bytes.size(); ++at) EXPECT_EQ(bytes[at], 0) << "tail byte " << at;
    return records;
}

// A seeded generator gives the same bytes on every run, so expected column bytes can be recomputed
// from the returned plane.
std::vector<uint8_t> RandomPlane(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> p(size);
    for (auto& b : p) b = static_cast<uint8_t>(gen());
    return p;
}

// 4扫 直行, W = 64: window x = 3, w = 5, y = 1, h = 6.
class StraightRows : public ::testing::Test {
  protected:
    SerializeLayout layout = OlderLayout("4扫", "直行");
    WindowArea window{3, 1, 5, 6};
    // 256 bytes is 4 scan rows times the stride of 64.
    std::vector<uint8_t> red = RandomPlane(256, 7);
    // The green plane is null, so only the red plane is read in this single-colour layout.
    PagePlanes planes{red.data(), nullptr, red.size(), 64};

    std::vector<Record> Run(M member, std::size_t count) {
        // Each straight record is a 2-byte address followed by one byte per window column (w = 5).
        return Records(RunOnPlanes(member, layout, window, planes), 2, 5, count);
    }
    // Row of a 直行 address (s, band) with G = 4.
    static int RowOf(const Record& r) { return r.address[1] * 4 + r.address[0]; }
    // Takes the five column bytes starting at plane byte first, keeps bit fromBit of each (the
    // source row's band), and moves it to bit toBit (the band of the row it is sent to).
    std::vector<uint8_t> Masked(int first, int fromBit, int toBit) const {
        std::vector<uint8_t> v;
        for (int i = 0; i < 5; ++i)
            v.push_back(static_cast<uint8_t>(((red[first + i] >> fromBit) & 1) << toBit));
        return v;
    }
};

TEST_F(StraightRows, CoverFromBelowSendsRowsBottomUp) {
    // Window rows 1..6 go from row 6 at {2, 1} (scan row 2, band 1) down to row 1 at {1, 0}.
    const auto records = Run(M::RowsBottomUp, 6);
    const std::vector<std::vector<uint8_t>> addresses = {{2, 1}, {1, 1}, {0, 1},
                                                         {3, 0}, {2, 0}, {1, 0}};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(records[i].address, addresses[i]) << i;
    // Row 6 is read at (6 % 4) * 64 + 3 = 131 in band 6 / 4 = 1.
    EXPECT_EQ(records[0].columns, Masked(131, 1, 1));  // row 6: bytes 131-135, bit 1
}

TEST_F(StraightRows, CoverFromAboveSendsRowsTopDown) {
    const auto records = Run(M::RowsTopDown, 6);
    const std::vector<std::vector<uint8_t>> addresses = {{1, 0}, {2, 0}, {3, 0},
                                                         {0, 1}, {1, 1}, {2, 1}};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(records[i].address, addresses[i]) << i;
}

TEST_F(StraightRows, ScrollUpSendsEveryRowAsTheBottomRow) {
    // Every record is addressed to the window's bottom row, 6 at {2, 1}; the first carries source
    // row 1 (byte 64 + 3 = 67, bit 0) moved into bit 1.
    const auto records = Run(M::RowsScrollUp, 6);
    for (const auto& r : records) EXPECT_EQ(r.address, (std::vector<uint8_t>{2, 1}));
    EXPECT_EQ(records[0].columns, Masked(67, 0, 1));  // source row 1 in row 6's bit
}

TEST_F(StraightRows, ScrollDownSendsEveryRowAsTheTopRow) {
    const auto records = Run(M::RowsScrollDown, 6);
    for (const auto& r : records) EXPECT_EQ(r.address, (std::vector<uint8_t>{1, 0}));
    // Every record is addressed to row 1 at {1, 0}; the first carries row 6 (byte 131, bit 1)
    // moved into bit 0, and the last carries row 1 itself.
    EXPECT_EQ(records[0].columns, Masked(128 + 3, 1, 0));  // source row 6 first
    EXPECT_EQ(records[5].columns, Masked(64 + 3, 0, 0));
}

struct PairCase {
    M member;
    int y;
    int h;
    std::vector<int> rows;
};

// Each pair order writes h + 1 records, with the middle row appearing twice: from the centre
// first, or from the edges last. A one-row window therefore gives the same row twice.
TEST_F(StraightRows, PairOrdersSendTheMiddleRowTwice) {
    const std::vector<PairCase> cases = {
        {M::RowPairsFromCentre, 1, 6, {4, 4, 5, 3, 6, 2, 1}},
        {M::RowPairsFromCentre, 0, 5, {2, 2, 3, 1, 4, 0}},
        {M::RowPairsFromEdges, 1, 6, {1, 6, 2, 5, 3, 4, 4}},
        {M::RowPairsFromEdges, 0, 5, {0, 4, 1, 3, 2, 2}},
        {M::RowPairsFromCentre, 2, 1, {2, 2}},
        {M::RowPairsFromEdges, 2, 1, {2, 2}},
    };
    for (const auto& c : cases) {
        // window is the fixture's member, so each case overwrites the y and h used by Run.
        window.y = c.y;
        window.h = c.h;
        const auto records = Run(c.member, c.rows.size());
        std::vector<int> rows;
        for (const auto& r : records) rows.push_back(RowOf(r));
        EXPECT_EQ(rows, c.rows) << static_cast<int>(c.member) << " y " << c.y << " h " << c.h;
    }
}

TEST_F(StraightRows, DualColourInterleavesRedAndGreenPerColumn) {
    layout.dual = true;
    std::vector<uint8_t> green(256, 0xFF);
    planes.green = green.data();
    // Dual colour doubles the column bytes to 10, red then green for each column.
    const auto records = Records(RunOnPlanes(M::RowsBottomUp, layout, window, planes), 2, 10, 6);
    const auto red = Masked(131, 1, 1);
    for (std::size_t c = 0; c < 5; ++c) {
        EXPECT_EQ(records[0].columns[2 * c], red[c]);
        // Green is all 0xFF; only its band-1 bit survives, moved to row 6's bit 1, giving 2.
        EXPECT_EQ(records[0].columns[2 * c + 1], 2);
    }
}

TEST_F(StraightRows, EmptyWindowsWriteAddressesOrNothing) {
    // With zero height, no member writes any byte, not even an address or a padded sector.
    window.h = 0;
    for (M m : {M::RowsBottomUp, M::RowsTopDown, M::RowsScrollUp, M::RowsScrollDown,
                M::RowPairsFromCentre, M::RowPairsFromEdges, M::FallingRows})
        EXPECT_TRUE(RunOnPlanes(m, layout, window, planes).empty()) << static_cast<int>(m);
    window.h = 6;
    window.w = 0;
    // With zero width, the top-down order still writes all six addresses, from {1, 0} to {2, 1},
    // with no column bytes between them.
    const auto bytes = RunOnPlanes(M::RowsTopDown, layout, window, planes);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12),
              (std::vector<uint8_t>{1, 0, 2, 0, 3, 0, 0, 1, 1, 1, 2, 1}));
}

// One record of row `row` (a window one row high) in a fold layout: its
// address and which plane bytes its columns read.
struct FoldCase {
    const char* scan;
    const char* fold;
    int width;
    int row;
    int column;
    std::vector<uint8_t> address;
    int planeByte;
    int bit;
};

// Only one plane bit is set, so exactly one column of the record may be nonzero, holding bit row /
// bandHeight. For example, in 4扫 8列上折1次 at width 64, row 5 is scan row 1 in fold slot 1, read at 1
// * 2 * 64 + 8 + 3 = 139; the downward fold puts it in slot 0, at 131.
TEST(FoldRows, AddressAndColumnByteFollowTheFoldLayout) {
    const std::vector<FoldCase> cases = {
        {"4扫", "8列上折1次", 64, 5, 3, {1, 0, 8, 0}, 139, 0},
        {"4扫", "8列下折1次", 64, 5, 3, {1, 0, 0, 0}, 131, 0},
        {"8扫", "8列上折1次", 16, 12, 3, {4, 0, 8, 0}, 139, 0},
        {"8扫", "8列上折1次", 16, 12, 11, {4, 0, 8, 0}, 155, 0},
        {"8扫", "8列下折1次", 16, 12, 3, {4, 0, 0, 0}, 131, 0},
        {"8扫", "8列下折1次", 16, 2, 3, {2, 0, 8, 0}, 75, 0},
        {"4扫", "8列下折3次", 8, 0, 3, {0, 0, 24, 0}, 27, 0},
        {"4扫", "8列下折3次", 8, 12, 3, {0, 0, 0, 0}, 3, 0},
        {"4扫", "8列下折3次", 8, 13, 3, {1, 0, 0, 0}, 35, 0},
        {"2扫", "8列上折3次", 8, 3, 3, {1, 0, 8, 0}, 43, 0},
        {"2扫", "8列上折3次", 8, 9, 3, {1, 1, 0, 0}, 35, 1},
    };
    for (const auto& c : cases) {
        const auto layout = OlderLayout(c.scan, c.fold);
        // The plane covers one band: width times band height bytes.
        const std::size_t size = static_cast<std::size_t>(c.width) * layout.bandHeight;
        std::vector<uint8_t> red(size, 0);
        red[static_cast<std::size_t>(c.planeByte)] = static_cast<uint8_t>(1 << c.bit);
        const PagePlanes planes{red.data(), nullptr, size, c.width};
        const auto bytes = RunOnPlanes(M::RowsTopDown, layout, {0, c.row, c.width, 1}, planes);
        const std::string what = std::string(c.scan) + c.fold + " row " + std::to_string(c.row);
        // Fold layouts use a 4-byte address, so the columns start at byte 4.
        ASSERT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), c.address) << what;
        for (int col = 0; col < c.width; ++col)
            EXPECT_EQ(bytes[4 + static_cast<std::size_t>(col)],
                      col == c.column ? (1 << (c.row / layout.bandHeight)) : 0)
                << what << " column " << col;
    }
}

TEST(FoldRows, SevenFoldWritesNoRecords) {
    const auto layout = OlderLayout("2扫", "8列上折7次");
    // Even with a full plane, none of these members writes a byte for this layout.
    std::vector<uint8_t> red(512, 0xFF);
    const PagePlanes planes{red.data(), nullptr, red.size(), 32};
    for (M m : {M::RowsBottomUp, M::RowsScrollUp, M::RowPairsFromEdges, M::FallingRows})
        EXPECT_TRUE(RunOnPlanes(m, layout, {0, 0, 8, 8}, planes).empty());
}

TEST(FoldRows, HundredRowsMakeTwoSectors) {
    const auto layout = OlderLayout("16扫", "直行");
    std::vector<uint8_t> red(16 * 64, 0);
    const PagePlanes planes{red.data(), nullptr, red.size(), 64};
    // 16扫 straight records are 2 + 5 = 7 bytes, so 100 rows take 700 bytes, padded to two 512-byte
    // sectors.
    const auto bytes = RunOnPlanes(M::RowsBottomUp, layout, {3, 0, 5, 100}, planes);
    ASSERT_EQ(bytes.size(), 1024u);
    // Record 73 starts at byte 511 and runs on into the second sector: row 26.
    EXPECT_EQ(bytes[511], 26 % 16);
    EXPECT_EQ(bytes[512], 26 / 16);
    for (std::size_t i = 700; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0);
}

TEST(FoldRows, SixteenScanWithAFoldTextReadsThePlainLayout) {
    const auto plain = OlderLayout("16扫", "直行");
    const auto folded = OlderLayout("16扫", "8列下折3次");
    const auto red = RandomPlane(16 * 32, 3);
    const PagePlanes planes{red.data(), nullptr, red.size(), 32};
    // For these three members, a 16扫 layout with a fold text must give byte-for-byte the same
    // stream as the plain layout.
    for (M m : {M::BandRows, M::ColumnPairsFromCentre, M::RowsBottomUp})
        EXPECT_EQ(RunOnPlanes(m, plain, {2, 3, 9, 40}, planes),
                  RunOnPlanes(m, folded, {2, 3, 9, 40}, planes));
}

// 飘落: 4扫 直行, W = 64, window x = 3, w = 2, y = 1, h = 6; masks FD FC FC FE.
class FallingRows : public ::testing::Test {
  protected:
    SerializeLayout layout = OlderLayout("4扫", "直行");
    std::vector<uint8_t> red = RandomPlane(256, 11);
    PagePlanes planes{red.data(), nullptr, red.size(), 64};
    WindowRowMasks masks;

    void SetUp() override {
        const uint8_t m[] = {0xFD, 0xFC, 0xFC, 0xFE};
        // Only G = 4 mask bytes are stored.
        masks.Store(m, 4);
        // Stale bytes past G from an earlier screen must not reach a block.
        masks.saved[9] = 0x5A;
    }

    struct Falling {
        std::vector<uint8_t> address, a, columns, b;
    };
    std::vector<Falling> Run(WindowArea window, std::size_t count) {
        // Each falling record is a 2-byte address, a 16-byte block A, one byte per column and a
        // 16-byte block B; anything after the last record must be zero.
        const auto bytes = RunOnPlanes(M::FallingRows, layout, window, planes, &masks);
        std::vector<Falling> out;
        std::size_t at = 0;
        auto take = [&](std::size_t n) {
            std::vector<uint8_t> v(bytes.begin() + at, bytes.begin() + at + n);
            at += n;
            return v;
        };
        for (std::size_t i = 0; i < count; ++i) {
            Falling f;
            f.address = take(2);
            f.a = take(16);
            f.columns = take(static_cast<std::size_t>(window.w));
            f.b = take(16);
            out.push_back(f);
        }
        for (; at < bytes.size(); ++at) EXPECT_EQ(bytes[at], 0);
        return out;
    }
    // Pads the expected four mask bytes with zeros to a 16-byte block, which is how the stale 0x5A
    // at saved[9] is shown to stay out of blocks.
    static std::vector<uint8_t> Block(std::vector<uint8_t> first4) {
        first4.resize(16, 0);
        return first4;
    }
};

TEST_F(FallingRows, MarksRowsFromTheBottomDuringTheSecondHalf) {
    // Records carry source rows 6 down to 1, each addressed to row 1. The first three blocks are
    // the stored masks. From the fourth record on, a row is marked by setting its band bit in its
    // scan row's byte: block A adds one row, bottom up, and block B adds the next. For example,
    // row 6 turns byte 2 from 0xFC to 0xFE.
    const auto records = Run({3, 1, 2, 6}, 6);
    const std::vector<std::vector<uint8_t>> a = {
        {0xFD, 0xFC, 0xFC, 0xFE}, {0xFD, 0xFC, 0xFC, 0xFE}, {0xFD, 0xFC, 0xFC, 0xFE},
        {0xFD, 0xFC, 0xFE, 0xFE}, {0xFF, 0xFE, 0xFE, 0xFE}, {0xFF, 0xFE, 0xFF, 0xFF}};
    const std::vector<std::vector<uint8_t>> b = {
        {0xFD, 0xFC, 0xFC, 0xFE}, {0xFD, 0xFC, 0xFC, 0xFE}, {0xFD, 0xFC, 0xFC, 0xFE},
        {0xFD, 0xFE, 0xFE, 0xFE}, {0xFF, 0xFE, 0xFE, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(records[i].address, (std::vector<uint8_t>{1, 0})) << i;
        EXPECT_EQ(records[i].a, Block(a[i])) << i;
        EXPECT_EQ(records[i].b, Block(b[i])) << i;
        const int source = 6 - static_cast<int>(i);
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(
                records[i].columns[static_cast<std::size_t>(c)],
                (red[static_cast<std::size_t>((source % 4) * 64 + 3 + c)] >> (source / 4)) & 1);
    }
}

TEST_F(FallingRows, OddHeightMarksOnceInTheMiddleRecord) {
    // With five rows, the middle record (index 2) keeps block A plain and marks only row 5 in
    // block B: byte 1 goes from 0xFC to 0xFE.
    const auto records = Run({3, 1, 2, 5}, 5);
    const std::vector<uint8_t> plain = {0xFD, 0xFC, 0xFC, 0xFE};
    EXPECT_EQ(records[0].b, Block(plain));
    EXPECT_EQ(records[2].a, Block(plain));
    EXPECT_EQ(records[2].b, Block({0xFD, 0xFE, 0xFC, 0xFE}));  // row 5 marked
    EXPECT_EQ(records[4].b[0] & 0x02, 0x02);                   // row 1 marked last
}

TEST_F(FallingRows, EveryPageStartsAgainFromTheSavedMasks) {
    // A run leaves the working masks changed (byte 0 at 0xFF), yet a second run gives identical
    // bytes, so each run starts again from the saved masks.
    const auto first = RunOnPlanes(M::FallingRows, layout, {3, 1, 2, 6}, planes, &masks);
    EXPECT_EQ(masks.working[0], 0xFF);
    const auto second = RunOnPlanes(M::FallingRows, layout, {3, 1, 2, 6}, planes, &masks);
    EXPECT_EQ(first, second);
}

TEST(FallingFold, BlockComesBeforeTheAddressInFoldLayouts) {
    const auto layout = OlderLayout("4扫", "8列上折1次");
    std::vector<uint8_t> red(8 * 64, 0);
    const PagePlanes planes{red.data(), nullptr, red.size(), 64};
    WindowRowMasks masks;
    const auto bytes = RunOnPlanes(M::FallingRows, layout, {0, 0, 4, 8}, planes, &masks);
    // A fold record puts block A first, then the 4-byte address, the four column bytes and block
    // B.
    const std::size_t record = 16 + 4 + 4 + 16;
    ASSERT_GE(bytes.size(), 8 * record);
    // Record k is source row 7 - k; the fifth (row 3) marks row 7 in block A
    // (byte 7, bit 0) and row 6 in block B (byte 5, bit 0).
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(
            std::vector<uint8_t>(bytes.begin() + k * record + 16, bytes.begin() + k * record + 20),
            (std::vector<uint8_t>{0, 0, 0, 0}));
    // The plane and masks are all zero, so the first four records (the first half) carry empty
    // blocks, and only the fifth sets single bytes to 1.
    for (std::size_t k = 0; k < 5; ++k) {
        for (std::size_t i = 0; i < 16; ++i) {
            const uint8_t a = bytes[k * record + i];
            const uint8_t b = bytes[k * record + 24 + i];
            if (k < 4) {
                ASSERT_EQ(a, 0);
                ASSERT_EQ(b, 0);
            } else {
                EXPECT_EQ(a, i == 7 ? 1 : 0) << i;
                EXPECT_EQ(b, (i == 7 || i == 5) ? 1 : 0) << i;
            }
        }
    }
}

}  // namespace
}  // namespace encode::testing
