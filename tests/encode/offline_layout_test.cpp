// Byte positions of the offline data file's sectors.

#include "encode/offline_layout.h"

#include <gtest/gtest.h>

#include "encode/offline_window.h"

namespace encode {
namespace {

// Checks where the layout functions put each field. ColumnBounds gives the column words for a card
// model and fold. The window and program descriptor writers, the page header writer and the clock
// block table writer place fields at fixed byte offsets, and the tests read them back with GetU16
// and GetU32. ScreenHeaderFromSettings keeps or clears header bytes of a settings sector.
// WindowRowMasksOf gives one mask byte per scan row. The tests are table-driven where many inputs
// share one expectation, and each case carries its own label so a failure names it.
struct BoundsCase {
    const char* what;
    bool older;
    const char* fold;
    int x, w, y;
    std::vector<uint16_t> words;
};

TEST(ColumnBounds, ByModelAndFold) {
    const std::vector<BoundsCase> cases = {
        {"newer: x, x + w, y", false, "8列下折1次", 5, 20, 7, {5, 25, 7}},
        {"older without a fold: x, x + w", true, "直行", 5, 20, 7, {5, 25}},
        {"worked example", true, "8列下折1次", 5, 20, 0, {5, 8, 13, 48, 56, 56}},
        {"upper and lower alike", true, "8列上折1次", 5, 20, 0, {5, 8, 13, 48, 56, 56}},
        {"16-column groups", true, "16列上折1次", 18, 20, 0, {34, 48, 50, 69, 80, 85}},
        {"3 folds",
         true,
         "8列下折3次",
         0,
         8,
         0,
         {0, 8, 8, 16, 16, 24, 24, 7, 8, 15, 16, 23, 24, 31}},
    };
    // The words are compared as whole vectors, so both their count and their order are checked.
    for (const auto& c : cases)
        EXPECT_EQ(ColumnBounds(c.older, c.fold, c.x, c.w, c.y), c.words) << c.what;
    // 7 folds fill all 30 words, bytes 2-61.
    EXPECT_EQ(ColumnBounds(true, "8列上折7次", 0, 8, 0).size(), 30u);
}

// The layout shown here is: marker 55 AA at bytes 0-1, column words from byte 2, row masks from
// 62, kind at 78, data and page counts as u32 at 79 and 83, height as one byte at 87, width u16 at
// 89, strip width u32 at 91 and digit width u16 at 95.
TEST(WindowDescriptor, FieldsAtTheirBytes) {
    WindowDescriptor d;
    d.columnBounds = {0x0102, 0x0304};
    d.rowMasks = {0xFD, 0xFC};
    d.kind = 3;
    d.height = 200;
    d.width = 0x0123;
    d.stripWidth = 0x00012345;
    d.digitWidth = 9;
    const Sector s = WindowDescriptorSector(d);
    EXPECT_EQ(s[0], 0x55);
    EXPECT_EQ(s[1], 0xAA);
    EXPECT_EQ(GetU16(s, 2), 0x0102);
    EXPECT_EQ(GetU16(s, 4), 0x0304);
    EXPECT_EQ(s[62], 0xFD);
    EXPECT_EQ(s[63], 0xFC);
    // Only two masks were given, so the mask bytes after them stay zero.
    EXPECT_EQ(s[64], 0);
    EXPECT_EQ(s[78], 3);
    EXPECT_EQ(GetU32(s, 79), 0u);  // counts are patched in later
    EXPECT_EQ(GetU32(s, 83), 0u);
    EXPECT_EQ(s[87], 200);
    // A height of 200 fits in byte 87, and byte 88 stays zero.
    EXPECT_EQ(s[88], 0);
    EXPECT_EQ(GetU16(s, 89), 0x0123);
    EXPECT_EQ(GetU32(s, 91), 0x00012345u);
    EXPECT_EQ(GetU16(s, 95), 9);
    d.kind = 0;  // strip widths belong to the dynamic-data window only
    EXPECT_EQ(GetU32(WindowDescriptorSector(d), 91), 0u);
    // A clock window keeps 87-143 for its block table, zero until patched.
    d.kind = 1;
    const Sector clock = WindowDescriptorSector(d);
    EXPECT_EQ(clock[78], 1);
    EXPECT_EQ(GetU16(clock, 2), 0x0102);
    EXPECT_EQ(clock[62], 0xFD);
    // A clock descriptor keeps its column words and row masks. Its counts, height and width are
    // not written, because 79-143 are left for its block table.
    for (std::size_t i = 79; i <= 143; ++i) ASSERT_EQ(clock[i], 0) << i;
}

// The descriptor holds play seconds (u16 at 0), the first card sector and the sector count (u32 at
// 2 and 6), four window slots at 10-25, and 15 schedule bytes at 26-40.
TEST(ProgramDescriptor, FieldsAtTheirBytesAndSundayAsZero) {
    ProgramDescriptor d;
    d.playSeconds = 300;
    d.firstCardSector = 3842;
    d.sectorCount = 2;
    d.windowCardSectors = {3843, 3850, 0, 0};
    d.borderStyle = 6;
    d.borderSpeed = 12;
    d.clearFirst = 1;
    d.timed = 1;
    d.byDate = 1;
    d.year = 26;
    d.month = 12;
    d.day = 31;
    d.byWeekday = 1;
    d.weekday = 7;
    d.byTime = 1;
    d.startHour = 8;
    d.startMinute = 30;
    d.endHour = 17;
    d.endMinute = 45;
    std::array<uint8_t, 64> bytes{};
    WriteProgramDescriptor(d, bytes);
    EXPECT_EQ(GetU16(bytes, 0), 300);
    EXPECT_EQ(GetU32(bytes, 2), 3842u);
    EXPECT_EQ(GetU32(bytes, 6), 2u);
    EXPECT_EQ(GetU32(bytes, 10), 3843u);
    EXPECT_EQ(GetU32(bytes, 14), 3850u);
    EXPECT_EQ(GetU32(bytes, 18), 0u);
    const std::vector<uint8_t> tail(bytes.begin() + 26, bytes.begin() + 41);
    // The tenth schedule byte, byte 35, is the weekday. The 7 given for it is written as 0.
    EXPECT_EQ(tail, (std::vector<uint8_t>{6, 12, 1, 1, 1, 26, 12, 31, 1, 0, 1, 8, 30, 17, 45}));
    // Nothing is written past byte 40.
    EXPECT_EQ(bytes[41], 0);
    d.weekday = 0;  // read back as written
    EXPECT_EQ(ReadProgramDescriptor(bytes).firstCardSector, 3842u);
    // Reading returns the stored 0, not the 7 that was given.
    EXPECT_EQ(ReadProgramDescriptor(bytes).weekday, 0);
}

TEST(PageHeader, FieldsAtTheirBytes) {
    // Byte 1 is always written as 1. The other fields land at bytes 0, 2, 3, 4 and 8, and the rest
    // of the sector is zero.
    const Sector s = PageHeaderSector({3, 21, 9, 15, 37});
    EXPECT_EQ((std::vector<uint8_t>(s.begin(), s.begin() + 10)),
              (std::vector<uint8_t>{3, 1, 21, 9, 15, 0, 0, 0, 37, 0}));
    EXPECT_TRUE(std::all_of(s.begin() + 10, s.end(), [](uint8_t b) { return b == 0; }));
    const Sector frame = PageHeaderSector({0, kAnimationFrameEffect, 0, 2, 0});
    // The animation-frame effect is written as 254 in byte 2.
    EXPECT_EQ(frame[2], 254);
}

TEST(ClockBlockTable, BlocksNotWrittenRepeatTheirStart) {
    // A digital-only clock: the analog blocks 8-11 have no sectors.
    const std::array<int32_t, 12> counts = {3, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0};
    const std::array<uint8_t, 9> flags = {1, 0, 1, 1, 1, 1, 1, 1, 1};
    // Starts add up the counts in order: 3900, then 3900 + 3 = 3903, then 3905 and so on. After
    // the eighth block the running total is 3917, and each empty block 8-11 repeats it.
    const ClockBlockTable t = MakeClockBlockTable(3900, counts, flags);
    const std::array<uint32_t, 12> starts = {3900, 3903, 3905, 3907, 3909, 3911,
                                             3913, 3915, 3917, 3917, 3917, 3917};
    EXPECT_EQ(t.starts, starts);
    std::array<uint8_t, 57> bytes{};
    // The 57 bytes are 12 four-byte starts at 0-47 followed by 9 flag bytes at 48-56.
    WriteClockBlockTable(t, bytes);
    EXPECT_EQ(GetU32(bytes, 0), 3900u);
    EXPECT_EQ(GetU32(bytes, 44), 3917u);
    EXPECT_EQ(bytes[48], 1);
    EXPECT_EQ(bytes[49], 0);
    EXPECT_EQ(ReadClockBlockTable(bytes).starts, starts);
}

TEST(ScreenHeader, KeepsTheSettingsBlockButWhatTheFileDoesNotCarry) {
    Sector settings;
    // i | 1 makes every byte odd and so nonzero, which means any zero in the result was put there
    // by the header code.
    for (std::size_t i = 0; i < settings.size(); ++i) settings[i] = static_cast<uint8_t>(i | 1);
    const HeaderBytes h = ScreenHeaderFromSettings(settings);
    auto zero = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i <= to; ++i)
            if (h[i] != 0) return false;
        return true;
    };
    EXPECT_TRUE(zero(12, 15));
    EXPECT_TRUE(zero(20, 23));
    EXPECT_TRUE(zero(25, 81));
    EXPECT_TRUE(zero(83, 86));
    EXPECT_TRUE(zero(143, 507));
    EXPECT_TRUE(zero(512, 1023));
    // A sample of the bytes that are kept, including both ends of each kept range.
    for (std::size_t i : {0, 1, 4, 11, 16, 19, 24, 82, 87, 115, 116, 136, 142, 508, 511})
        EXPECT_EQ(h[i], settings[i]) << i;
}

// Builds the screen record of an offline single-colour screen that the mask cases need.
core::Scrn MaskScreen(const char* model, const char* scan, const char* fold, int w, int h) {
    core::Scrn s;
    s.Type = model;
    s.MS = "脱机+单色";
    s.SM = scan;
    s.ZL = fold;
    s.w = w;
    s.h = h;
    return s;
}

struct Rect {
    int x, y, w, h;
};

struct MaskCase {
    const char* what;
    core::Scrn screen;
    Rect window;
    std::vector<uint8_t> masks;
};

// In the first case, scan row b covers screen rows b, b + 4, b + 8 and so on, and row b + 4k is
// bit k. Window rows 1-6 clear bit 0 in rows 1-3 and bit 1 in rows 0-2, which gives FD FC FC FE.
// The screens whose cases expect an empty vector get no masks at all.
TEST(RowMasks, OneBitPerRowOutsideTheWindow) {
    const std::vector<MaskCase> cases = {
        {"older, 4扫 直行",
         MaskScreen("QM-B", "4扫", "直行", 64, 32),
         Rect{3, 1, 2, 6},
         {0xFD, 0xFC, 0xFC, 0xFE}},
        {"newer: G bytes",
         MaskScreen("QM-D", "4扫", "8列上折1次", 64, 64),
         Rect{3, 1, 2, 6},
         {0xFF, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFF}},
        {"older 8扫 直行: 8 bytes",
         MaskScreen("QM-B", "8扫", "直行", 64, 64),
         Rect{0, 8, 8, 8},
         {0xFD, 0xFD, 0xFD, 0xFD, 0xFD, 0xFD, 0xFD, 0xFD}},
        {"older 静态 without a layout: none",
         MaskScreen("QM-B", "静态", "直行", 64, 8),
         Rect{0, 0, 8, 4},
         {}},
        {"older fold: scan row b, sub-row k",
         MaskScreen("QM-B", "4扫", "8列上折1次", 64, 64),
         Rect{8, 0, 8, 4},
         {0xFE, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF}},
        {"older 16扫 with a fold: none",
         MaskScreen("QM-B", "16扫", "8列上折1次", 64, 64),
         Rect{0, 0, 8, 8},
         {}},
    };
    for (const auto& c : cases) {
        // Each case turns its rectangle into a window record. Only the position and size change
        // from case to case.
        core::Neir window;
        window.typet = "图文";
        window.x = c.window.x;
        window.y = c.window.y;
        window.w = c.window.w;
        window.h = c.window.h;
        EXPECT_EQ(WindowRowMasksOf(c.screen, window), c.masks) << c.what;
    }
}

}  // namespace
}  // namespace encode
