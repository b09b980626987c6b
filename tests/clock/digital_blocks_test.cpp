// Block 0 and the digital field tables of the per-window compiler.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/result_checks.h"
#include "clock/compile_clock.h"
#include "clock/digital_clock.h"
#include "clock_test_support.h"
#include "encode/sector_sink.h"

namespace {

using clocktest::ClockOf;
using clocktest::ReadHeader;
using clocktest::SectorAt;

// Red sits in the lowest byte of a pixel value.
constexpr uint32_t kRed = 0x0000FF;

// Holds the refusal message, if any, together with the layout and bytes the compiler left, so
// failing cases can still be inspected.
struct Compiled {
    std::optional<std::string> error;
    core::ClockLayout layout;
    std::vector<uint8_t> bytes;
};

// Compiles one window into a memory sink that fails once sectorLimit sectors are written;
// progress, when given, collects each count the sink reports. The layout is taken by value and
// returned as changed, so each call starts from the caller's layout.
Compiled Compile(const core::Scrn& screen, const core::Neir& window, core::ClockLayout layout,
                 const platform::Bitmap& picture = {}, uint32_t sectorLimit = UINT32_MAX,
                 std::vector<uint32_t>* progress = nullptr) {
    encode::MemorySectorSink sink(sectorLimit);
    if (progress != nullptr) sink.SetProgress([progress](uint32_t n) { progress->push_back(n); });
    Compiled out;
    out.error = testsupport::FailureMessage(
        clocks::CompileClockWindow(screen, window, layout, picture, sink));
    out.layout = layout;
    out.bytes = sink.Bytes();
    return out;
}

// Narrows plain ints to the layout's 16-bit signed position fields and unsigned size fields.
core::ClockRect Rect(int x, int y, int w, int h) {
    return {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(w),
            static_cast<uint16_t>(h)};
}

class DigitalBlocks : public ::testing::Test {
  protected:
    // Field images are drawn as text, so the fonts must be ready before every test.
    void SetUp() override { clocktest::EnsureFonts(); }
};

// A 时间 window whose project lost its content record gives no clock: the
// refusal names the window in the user's language.
TEST_F(DigitalBlocks, AWindowWithoutItsClockRecordIsRefusedByName) {
    const auto screen = clocktest::Screen("QM-2A", "脱机+单色", "8扫", "直行", 64, 64);
    auto window = clocktest::DigitalWindow(0, 0, 64, 16);
    window->Name = "时间";
    // An empty Shiz pointer keeps the content's alternative but holds no record.
    window->content = std::unique_ptr<core::Shiz>();
    const Compiled c = Compile(screen, *window, {});
    EXPECT_EQ(c.error, "窗口“时间”缺少日期/时间的内容记录");
    // The refusal comes before any sector is written.
    EXPECT_TRUE(c.bytes.empty());
}

TEST_F(DigitalBlocks, WindowWithNoFieldIsBlockZeroAlone) {
    // Newer model, 8扫 直行 (G 8), a window 64 wide at the origin.
    const auto screen = clocktest::Screen("QM-2A", "脱机+单色", "8扫", "直行", 64, 64);
    const auto window = clocktest::DigitalWindow(0, 0, 64, 16);
    // Block 0 is a header sector plus one image of 64 columns x 8 band rows: 512 bytes, one
    // sector. Every other block stays empty, and only flag 0 is set.
    const Compiled c = Compile(screen, *window, {});
    ASSERT_FALSE(c.error);
    EXPECT_EQ(c.layout.blockSectors[0], 2);
    EXPECT_EQ(c.layout.sectorsTotal, 2);
    EXPECT_EQ(c.bytes.size(), 2u * 512);
    for (int b = 1; b < core::kClockBlockCount; ++b) EXPECT_EQ(c.layout.blockSectors[b], 0);
    const std::array<uint8_t, 9> flags{1, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(c.layout.partFlags, flags);
    const auto h = ReadHeader(SectorAt(c.bytes, 0));
    // The bounds run from the window's left column 0 to 64 and end in a zero word.
    EXPECT_EQ(h.bounds[0], 0);
    EXPECT_EQ(h.bounds[1], 64);
    EXPECT_EQ(h.bounds[2], 0);
    EXPECT_EQ(h.count, 1u);
    EXPECT_EQ(h.colour, 2);  // "黄"
}

TEST_F(DigitalBlocks, MasksOfAWindowOneRowHigh) {
    // A screen 8 x G rows high: row y lies in band row y mod G, bit y div G.
    const auto screen = clocktest::Screen("QM-2A", "脱机+单色", "8扫", "直行", 64, 64);
    for (int y : {0, 5, 8, 13, 63}) {
        const auto window = clocktest::DigitalWindow(16, y, 32, 1);
        const Compiled c = Compile(screen, *window, {});
        const auto h = ReadHeader(SectorAt(c.bytes, 0));
        for (int r = 0; r < 8; ++r) {
            // Row y clears bit y / 8 in mask y % 8, and every other mask stays 0xFF. For example,
            // y 13 gives 0xFD in mask 5, and y 63 gives 0x7F in mask 7.
            const uint8_t expected = r == y % 8 ? static_cast<uint8_t>(~(1u << (y / 8))) : 0xFF;
            EXPECT_EQ(h.masks[r], expected) << "y " << y << " mask " << r;
        }
        // Only the first 8 masks, one per band row, are used; the ninth stays zero.
        EXPECT_EQ(h.masks[8], 0);
    }
    // A window covering all 64 rows clears every bit of the 8 masks.
    const auto whole = clocktest::DigitalWindow(8, 0, 32, 64);
    const auto h = ReadHeader(SectorAt(Compile(screen, *whole, {}).bytes, 0));
    EXPECT_TRUE(
        std::all_of(h.masks.begin(), h.masks.begin() + 8, [](uint8_t m) { return m == 0; }));
}

// The background keeps the picture, blanks the columns of shown fields and draws the frame over
// it. Here the hour field, at window columns 4 to 11, is shown; the minute field is not.
TEST_F(DigitalBlocks, BackgroundBlanksShownFieldsAndDrawsTheFrame) {
    // 静态 直行 (G 1): one plane byte per column holds the 8 rows.
    const auto screen = clocktest::Screen("QM-2A", "脱机+单色", "静态", "直行", 64, 8);
    auto window = clocktest::DigitalWindow(8, 0, 32, 8);
    platform::Bitmap picture(32, 8);
    picture.Fill(kRed);
    core::ClockLayout layout;
    layout.fieldRects[core::kFieldHour] = Rect(4, 0, 8, 8);
    layout.fieldRects[core::kFieldMinute] = Rect(20, 0, 4, 8);  // not shown: kept
    ClockOf(*window).gouc_s = "y";

    struct Case {
        const char* biank;
        const char* colour;
        std::vector<uint8_t> columns;  // the 32 background bytes, by runs
    };
    auto runs = [](std::initializer_list<std::pair<int, uint8_t>> list) {
        std::vector<uint8_t> out;
        for (auto [n, v] : list) out.insert(out.end(), static_cast<std::size_t>(n), v);
        return out;
    };
    // With a red single-line frame, the edge columns light all 8 rows and the hour columns keep
    // only the top and bottom rows (0x81). A blue one darkens that ring instead, leaving 0x7E
    // inside, 0x00 in the hour columns and 0x00 at the edges.
    const Case cases[] = {
        {"无", "红", runs({{4, 0xFF}, {8, 0x00}, {20, 0xFF}})},
        // A blue frame lights nothing: its ring goes dark.
        {"单线", "蓝", runs({{1, 0x00}, {3, 0x7E}, {8, 0x00}, {19, 0x7E}, {1, 0x00}})},
        {"单线", "红", runs({{1, 0xFF}, {3, 0xFF}, {8, 0x81}, {19, 0xFF}, {1, 0xFF}})},
    };
    for (const Case& c : cases) {
        window->Biank = c.biank;
        window->BiankColor = c.colour;
        const Compiled out = Compile(screen, *window, layout, picture);
        ASSERT_FALSE(out.error);
        // Sector 1 is block 0's image, right after its header; the bytes past the 32 columns are
        // padding.
        const auto data = SectorAt(out.bytes, 1);
        EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + 32), c.columns)
            << c.biank << c.colour;
        EXPECT_TRUE(std::all_of(data.begin() + 32, data.end(), [](uint8_t b) { return b == 0; }));
    }
}

TEST_F(DigitalBlocks, HourAndMinuteGiveBlocksZeroFiveAndSix) {
    const auto screen = clocktest::Screen("QM-2A", "脱机+单色", "8扫", "直行", 128, 32);
    auto window = clocktest::DigitalWindow(8, 4, 64, 20);
    ClockOf(*window).gouc_s = "y";
    ClockOf(*window).gouc_f = "y";
    core::ClockLayout layout;
    layout.fieldRects[core::kFieldHour] = Rect(10, 2, 20, 16);
    layout.fieldRects[core::kFieldMinute] = Rect(40, 2, 20, 16);
    const Compiled c = Compile(screen, *window, layout);
    ASSERT_FALSE(c.error);
    // Block 0 takes 2 sectors, the hour block a header and 24 images, and the minute block a
    // header and 60, for 88 in all. Flags 6 and 7 are set alongside flag 0.
    const std::array<int32_t, 12> counts{2, 0, 0, 0, 0, 25, 61, 0, 0, 0, 0, 0};
    EXPECT_EQ(c.layout.blockSectors, counts);
    const std::array<uint8_t, 9> flags{1, 0, 0, 0, 0, 0, 1, 1, 0};
    EXPECT_EQ(c.layout.partFlags, flags);
    EXPECT_EQ(c.layout.sectorsTotal, 88);
    EXPECT_EQ(c.bytes.size(), 88u * 512);
    // The hour header: bounds of the field on the screen, 8 masks, 1 sector.
    const auto h = ReadHeader(SectorAt(c.bytes, clocktest::BlockStart(c.layout, 5)));
    // The window's x 8 plus the field's x 10 gives 18, and 18 + 20 gives 38.
    EXPECT_EQ(h.bounds[0], 18);
    EXPECT_EQ(h.bounds[1], 38);
    EXPECT_EQ(h.count, 1u);
    // Each image is 160 bytes in one sector; the rest of the sector is zero.
    const auto first = SectorAt(c.bytes, clocktest::BlockStart(c.layout, 5) + 1);
    EXPECT_TRUE(std::all_of(first.begin() + 160, first.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::any_of(first.begin(), first.begin() + 160, [](uint8_t b) { return b != 0; }));
}

// Fields on one row and of one width share their bytes for each value; value v's image is the v-th
// sector after the block's header.
TEST_F(DigitalBlocks, OneValueGivesTheSameImageInFieldsOfOneRowAndWidth) {
    const auto screen = clocktest::Screen("QM-2A", "脱机+单色", "8扫", "直行", 128, 32);
    auto window = clocktest::DigitalWindow(0, 0, 128, 32);
    ClockOf(*window).gouc_s = "y";
    ClockOf(*window).gouc_f = "y";
    ClockOf(*window).gouc_m = "y";
    core::ClockLayout layout;
    layout.fieldRects[core::kFieldHour] = Rect(3, 5, 20, 16);
    layout.fieldRects[core::kFieldMinute] = Rect(45, 5, 20, 16);
    layout.fieldRects[core::kFieldSecond] = Rect(77, 5, 20, 16);
    const Compiled c = Compile(screen, *window, layout);
    ASSERT_FALSE(c.error);
    auto image = [&](int block, int value) {
        const auto s = SectorAt(c.bytes, clocktest::BlockStart(c.layout, block) + 1 + value);
        return std::vector<uint8_t>(s.begin(), s.end());
    };
    for (int value : {0, 5, 23}) {
        EXPECT_EQ(image(core::kBlockHour, value), image(core::kBlockMinute, value)) << value;
        EXPECT_EQ(image(core::kBlockMinute, value), image(core::kBlockSecond, value)) << value;
    }
    // Values 5 and 6 must differ, so the images cannot all be blank.
    EXPECT_NE(image(core::kBlockHour, 5), image(core::kBlockHour, 6));
    EXPECT_EQ(image(core::kBlockMinute, 59), image(core::kBlockSecond, 59));
}

TEST_F(DigitalBlocks, FieldTablesHoldTheirValuesInOrder) {
    struct Case {
        core::ClockField field;
        std::size_t count;
        const char* first;
        std::size_t at;
        const char* value;
    };
    const Case cases[] = {
        {core::kFieldYear, 10, "09", 9, "18"},   {core::kFieldMonth, 12, "01", 4, "05"},
        {core::kFieldDay, 31, "01", 30, "31"},   {core::kFieldWeek, 7, "日", 6, "六"},
        {core::kFieldHour, 24, "00", 5, "05"},   {core::kFieldMinute, 60, "00", 59, "59"},
        {core::kFieldSecond, 60, "00", 5, "05"},
    };
    // Each field's table starts at its first value; the year table holds 10 texts, 09 to 18.
    for (const Case& c : cases) {
        const auto texts = clocks::FieldTexts(c.field);
        ASSERT_EQ(texts.size(), c.count);
        EXPECT_EQ(texts.front(), c.first);
        EXPECT_EQ(texts[c.at], c.value);
    }
}

TEST_F(DigitalBlocks, TheWeekdayIsDrawnOverItsPredecessor) {
    const auto screen = clocktest::Screen("QM-2A", "脱机+单色", "8扫", "直行", 64, 32);
    struct Case {
        clocks::ClockVariant variant;
        core::ClockField field;
        bool clearsLater;  // before values 1, 2, ...
    };
    const auto per = clocks::ClockVariant::PerWindow;
    const auto wide = clocks::ClockVariant::ScreenWide;
    const Case cases[] = {
        {per, core::kFieldYear, true},   {per, core::kFieldHour, true},
        {per, core::kFieldSecond, true}, {per, core::kFieldWeek, false},
        {wide, core::kFieldYear, false}, {wide, core::kFieldHour, false},
        {wide, core::kFieldWeek, false},
    };
    for (const Case& c : cases) {
        const auto format = clocks::ChooseClockFormat(screen, c.variant).value();
        // Value 0 always clears first. Per window, later values clear too, except the weekday,
        // which is drawn over the value before it. Screen wide, no later value clears for these
        // fields.
        EXPECT_TRUE(clocks::ClearsBeforeValue(format, c.field, 0)) << c.field;
        for (std::size_t n : {1u, 2u, 6u})
            EXPECT_EQ(clocks::ClearsBeforeValue(format, c.field, n), c.clearsLater)
                << c.field << " " << n;
    }
}

TEST_F(DigitalBlocks, OnlyAnExactLowerCaseYShowsAField) {
    const auto screen = clocktest::Screen("QM-2A", "脱机+单色", "8扫", "直行", 64, 32);
    auto window = clocktest::DigitalWindow(0, 0, 64, 32);
    core::ClockLayout layout;
    layout.fieldRects[core::kFieldDay] = Rect(0, 0, 16, 16);
    // "Y", "n", empty and "yes" all leave the day block and its flag at zero, while "y" gives a
    // header and 31 images, 32 sectors.
    for (const char* flag : {"Y", "n", "", "yes"}) {
        ClockOf(*window).gouc_r = flag;
        const Compiled c = Compile(screen, *window, layout);
        EXPECT_EQ(c.layout.blockSectors[core::kBlockDay], 0) << flag;
        EXPECT_EQ(c.layout.partFlags[core::kFlagDay], 0) << flag;
    }
    ClockOf(*window).gouc_r = "y";
    EXPECT_EQ(Compile(screen, *window, layout).layout.blockSectors[core::kBlockDay], 32);
}

TEST_F(DigitalBlocks, TextColourGoesToByte80AndNeverIntoTheImages) {
    const auto screen = clocktest::Screen("QM-2A", "脱机+单色", "8扫", "直行", 64, 32);
    auto window = clocktest::DigitalWindow(0, 0, 64, 32);
    ClockOf(*window).gouc_s = "y";
    core::ClockLayout layout;
    layout.fieldRects[core::kFieldHour] = Rect(0, 0, 20, 16);
    std::vector<uint8_t> images;
    // 红 maps to 0, 绿 to 1, and every other colour name to 2.
    for (auto [yans, code] : {std::pair{"红", 0}, {"绿", 1}, {"黄", 2}, {"黑", 2}, {"紫", 2}}) {
        ClockOf(*window).yans = yans;
        const Compiled c = Compile(screen, *window, layout);
        const std::size_t start = clocktest::BlockStart(c.layout, core::kBlockHour);
        EXPECT_EQ(ReadHeader(SectorAt(c.bytes, 0)).colour, code) << yans;
        EXPECT_EQ(ReadHeader(SectorAt(c.bytes, start)).colour, code) << yans;
        // Everything after the hour header is image data. It must be the same for every colour,
        // with the colour seen only in byte 80 of both headers.
        const std::vector<uint8_t> these(c.bytes.begin() + static_cast<long>((start + 1) * 512),
                                         c.bytes.end());
        if (images.empty()) images = these;
        EXPECT_EQ(these, images) << yans;
    }
}

TEST_F(DigitalBlocks, EmptyAndFlatFieldRectangles) {
    const auto screen = clocktest::Screen("QM-2A", "脱机+单色", "8扫", "直行", 64, 64);
    auto window = clocktest::DigitalWindow(0, 0, 64, 32);
    ClockOf(*window).gouc_s = "y";
    ClockOf(*window).gouc_f = "y";
    core::ClockLayout layout;
    // A field with no columns keeps a header with count 0 and no image. One with no rows still
    // writes its 60 images but clears no mask bit.
    layout.fieldRects[core::kFieldHour] = Rect(0, 0, 0, 16);    // no columns
    layout.fieldRects[core::kFieldMinute] = Rect(8, 4, 16, 0);  // no rows
    const Compiled c = Compile(screen, *window, layout);
    ASSERT_FALSE(c.error);
    EXPECT_EQ(c.layout.blockSectors[core::kBlockHour], 1);  // its header alone
    EXPECT_EQ(ReadHeader(SectorAt(c.bytes, clocktest::BlockStart(c.layout, 5))).count, 0u);
    EXPECT_EQ(c.layout.blockSectors[core::kBlockMinute], 61);
    const auto h = ReadHeader(SectorAt(c.bytes, clocktest::BlockStart(c.layout, 6)));
    EXPECT_TRUE(
        std::all_of(h.masks.begin(), h.masks.begin() + 8, [](uint8_t m) { return m == 0xFF; }));
}

TEST_F(DigitalBlocks, OlderFoldedFieldsPackEveryRowPartOfTheirColumns) {
    // 8列下折1次 with 4扫 (G 8): bounds 18, 24, 26, 53, 56, 61; each image
    // packs 4 band rows x 20 columns x 2 row-parts = 160 bytes.
    const auto screen = clocktest::Screen("QM-A", "脱机+单色", "4扫", "8列下折1次", 64, 32);
    auto window = clocktest::DigitalWindow(0, 0, 64, 32);
    ClockOf(*window).gouc_s = "y";
    core::ClockLayout layout;
    layout.fieldRects[core::kFieldHour] = Rect(10, 2, 20, 16);
    const Compiled c = Compile(screen, *window, layout);
    ASSERT_FALSE(c.error);
    const auto h = ReadHeader(SectorAt(c.bytes, clocktest::BlockStart(c.layout, 5)));
    // The chain is the folded run bounds for x 10, w 20, closed by a zero word; the block is a
    // header plus 24 images.
    EXPECT_EQ(std::vector<uint16_t>(h.bounds.begin(), h.bounds.begin() + 7),
              (std::vector<uint16_t>{18, 24, 26, 53, 56, 61, 0}));
    EXPECT_EQ(h.count, 1u);
    EXPECT_EQ(h.masks[7] != 0 || h.masks[0] != 0, true);
    EXPECT_EQ(h.masks[8], 0);
    EXPECT_EQ(c.layout.blockSectors[core::kBlockHour], 25);
}

TEST_F(DigitalBlocks, BackgroundPacksGreenOnlyWhereItsLayoutSays) {
    struct Case {
        const char* model;
        const char* scan;
        const char* fold;
        int dataSectors;  // block 0's images, window 64 wide
    };
    const Case cases[] = {
        {"QM-2A", "8扫", "直行", 2},  // 64 x 8 red + green
        {"QM-A", "8扫", "直行", 2},
        {"QM-A", "4扫", "8列上折1次", 1},  // folded per window: red only
    };
    for (const Case& c : cases) {
        for (const char* mode : {"脱机+单色", "脱机+双色"}) {
            const auto screen = clocktest::Screen(c.model, mode, c.scan, c.fold, 64, 32);
            const auto window = clocktest::DigitalWindow(0, 0, 64, 32);
            const Compiled out = Compile(screen, *window, {});
            ASSERT_FALSE(out.error) << *out.error;
            const bool dual = std::string(mode) == "脱机+双色";
            // Block 0 is a header plus its image, which takes one sector in single colour. In dual
            // colour a straight window doubles its 512 red bytes to 2 sectors, while a per-window
            // fold packs red alone in 1.
            EXPECT_EQ(out.layout.blockSectors[0], 1 + (dual ? c.dataSectors : 1))
                << c.model << c.fold << mode;
            EXPECT_EQ(ReadHeader(SectorAt(out.bytes, 0)).count, 1u);
        }
    }
}

TEST_F(DigitalBlocks, AFontSizeThatIsNoNumberStopsBeforeAnySector) {
    const auto screen = clocktest::Screen("QM-2A", "脱机+单色", "8扫", "直行", 64, 32);
    auto window = clocktest::DigitalWindow(0, 0, 64, 32);
    // The size text is parsed only when a field is drawn. Once one is, the refusal names the
    // window and the text, comes before any sector, and leaves the total at 0.
    ClockOf(*window).dax = "1x";
    // Not read while no field is drawn with it.
    EXPECT_FALSE(Compile(screen, *window, {}).error);
    ClockOf(*window).gouc_s = "y";
    const Compiled c = Compile(screen, *window, {});
    ASSERT_TRUE(c.error);
    // The window (unnamed here) and the field are named.
    EXPECT_EQ(*c.error, "窗口“”的字体大小：“1x”不是有效的整数值");
    EXPECT_TRUE(c.bytes.empty());
    EXPECT_EQ(c.layout.sectorsTotal, 0);
}

TEST_F(DigitalBlocks, ASinkFailingInsideABlockStopsWithItsMessage) {
    const auto screen = clocktest::Screen("QM-2A", "脱机+单色", "8扫", "直行", 64, 32);
    auto window = clocktest::DigitalWindow(0, 0, 64, 32);
    ClockOf(*window).gouc_s = "y";
    ClockOf(*window).gouc_f = "y";
    core::ClockLayout layout;
    layout.fieldRects[core::kFieldHour] = Rect(0, 0, 20, 16);
    layout.fieldRects[core::kFieldMinute] = Rect(30, 0, 20, 16);
    // Block 0 takes sectors 1 and 2, the hour block 3 to 27 and the minute block 28 to 88. So the
    // limits fall before any sector, inside block 0, inside the hour block and inside the minute
    // block.
    for (uint32_t limit : {0u, 1u, 10u, 40u}) {
        std::vector<uint32_t> progress;
        const Compiled c = Compile(screen, *window, layout, {}, limit, &progress);
        ASSERT_TRUE(c.error) << limit;
        EXPECT_EQ(*c.error, encode::kWriteFailedMessage);
        // The layout counts exactly the sectors that went out, split over the blocks that wrote
        // them, even when a block stopped part way.
        EXPECT_EQ(c.layout.sectorsTotal, static_cast<int32_t>(limit));
        // The progress total followed every sector written, and no other.
        ASSERT_EQ(progress.size(), limit);
        for (uint32_t k = 0; k < limit; ++k) EXPECT_EQ(progress[k], k + 1);
        int32_t sum = 0;
        for (int32_t n : c.layout.blockSectors) sum += n;
        EXPECT_EQ(sum, static_cast<int32_t>(limit));
    }
}

TEST_F(DigitalBlocks, AWindowOfAnotherKindIsRefused) {
    const auto screen = clocktest::Screen("QM-2A", "脱机+单色", "8扫", "直行", 64, 32);
    auto window = clocktest::DigitalWindow(0, 0, 64, 32);
    // A window of kind 文本 is refused by the date/time compiler.
    window->typet = "文本";
    EXPECT_TRUE(Compile(screen, *window, {}).error);
}

}  // namespace
