// A settings read stored into the shown screen as the screen pages' rules
// store what they show.
#include "encode/card_settings_read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/new_window.h"
#include "core/record_texts.h"
#include "core/screen_settings_rules.h"

namespace {

using core::Scrn;

// Builds a read that matches the screen on every field it copies, so a store changes only what a
// case then overwrites; the name, address and storage size are fixed texts that the tests look for
// after the store.
encode::CardSettings ReadOf(const Scrn& screen) {
    encode::CardSettings read;
    read.Name = "门口";
    read.w = screen.w;
    read.h = screen.h;
    read.MS = screen.MS;
    read.RG = screen.RG;
    read.JX = screen.JX;
    read.SN = screen.SN;
    read.SC = screen.SC;
    read.SJ = screen.SJ;
    read.DPL = screen.DPL;
    read.IP = "10.1.2.3";
    read.sd_size = "4096";
    return read;
}

TEST(StoreReadSettings, SizesGoThroughTheSizeRulesAndAWideScreenRefreshesAtZero) {
    // Each case starts from a 96 x 48 screen with refresh oldRefresh, stores a read of w x h with
    // refresh readRefresh, and expects the stored size, the stored refresh and the list of refusal
    // messages.
    struct Case {
        int32_t w, h;
        int32_t oldRefresh, readRefresh;
        int32_t storedW, storedH, storedRefresh;
        std::vector<std::string> messages;
    };
    // One copy of this message is expected for each refused dimension, so a 0 x 0 read gives two.
    const std::string refused(core::kSizeNotPositive);
    const Case cases[] = {
        {128, 64, 30, 44, 128, 64, 44, {}},
        {1001, 64, 30, 44, 1000, 64, 0, {}},             // rounded; wide: refresh reset
        {640, 32, 0, 44, 640, 32, 44, {}},               // already 0: the slider's value stays
        {0, 0, 30, 44, 96, 48, 44, {refused, refused}},  // refused: the screen's size kept
        {64, 16, 30, 500, 64, 16, 100, {}},              // a slider shows at most its maximum
    };
    for (const Case& c : cases) {
        Scrn screen = core::NewScreen();
        // This size matches no case's stored size, so the refused case passes only if the screen
        // keeps its own 96 x 48.
        screen.w = 96;
        screen.h = 48;
        screen.sx_sd = c.oldRefresh;
        // The read copies the screen first; then the case's own size and refresh overwrite it.
        encode::CardSettings read = ReadOf(screen);
        read.w = c.w;
        read.h = c.h;
        read.sx_sd = c.readRefresh;
        EXPECT_EQ(encode::StoreReadSettings(read, screen), c.messages) << c.w;
        EXPECT_EQ(screen.w, c.storedW) << c.w;
        EXPECT_EQ(screen.h, c.storedH) << c.w;
        EXPECT_EQ(screen.sx_sd, c.storedRefresh) << c.w;
    }
}

TEST(StoreReadSettings, KeepsWhatTheBlockLacksAndStoresTheRest) {
    Scrn screen = core::NewScreen();
    screen.tb_sd = 7;
    screen.Type = "QM-A";
    screen.COM = "COM4";
    screen.BTL = 4800;
    encode::CardSettings read = ReadOf(screen);
    read.tj_sd = 9;
    read.LD_SD = 1;
    read.LD_SD_Z = 20;  // above the slider's 16
    read.kg_en = 3;     // any non-zero turns the schedule on
    // Periods get 1, 2, 3 and so on in order, so LD_1_K expects the first entry (1) and LD_4_Z the
    // twelfth (12).
    for (size_t i = 0; i < read.brightnessPeriods.size(); ++i)
        read.brightnessPeriods[i] = static_cast<int32_t>(i + 1);
    // Hours get 5, 6, 7 and so on, so kg_1_k expects 5 and kg_7_g, the fourteenth entry, expects
    // 18.
    for (size_t i = 0; i < read.powerHours.size(); ++i)
        read.powerHours[i] = static_cast<int32_t>(i + 5);
    EXPECT_TRUE(encode::StoreReadSettings(read, screen).empty());
    EXPECT_EQ(screen.Name, "门口");
    EXPECT_EQ(screen.Type, "QM-A") << "no model in the block";
    EXPECT_EQ(screen.tb_sd, 7) << "no synchronous rate in the block";
    EXPECT_EQ(screen.COM, "COM4");
    EXPECT_EQ(screen.BTL, 4800);
    EXPECT_EQ(screen.IP, "10.1.2.3");
    EXPECT_EQ(screen.tj_sd, 9);
    EXPECT_EQ(screen.LD_SD, 1);
    EXPECT_EQ(screen.LD_SD_Z, 16);
    EXPECT_EQ(screen.LD_1_K, 1);
    EXPECT_EQ(screen.LD_4_Z, 12);
    EXPECT_EQ(screen.kg_en, 1);
    EXPECT_EQ(screen.kg_1_k, 5);
    EXPECT_EQ(screen.kg_7_g, 18);
    EXPECT_EQ(screen.sd_size, "4096");
}

TEST(StoreReadSettings, ScanSixteenSetsTheFoldStraightWhateverTheBlockSays) {
    Scrn screen = core::NewScreen();
    encode::CardSettings read = ReadOf(screen);
    read.SM = std::string(core::texts::kScan16);
    read.ZL = "8列上折1次";
    encode::StoreReadSettings(read, screen);
    EXPECT_EQ(screen.SM, core::texts::kScan16);
    EXPECT_EQ(screen.ZL, core::texts::kFoldStraight);

    // Under any scan other than 16扫 the fold comes from the read, so this second store replaces
    // the straight fold that the first store set.
    read.SM = "8扫";
    encode::StoreReadSettings(read, screen);
    EXPECT_EQ(screen.SM, "8扫");
    EXPECT_EQ(screen.ZL, "8列上折1次");
}

}  // namespace
