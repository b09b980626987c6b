/*
 * Checks the byte codes for scan and fold, display mode, dot clock and model: each text encodes to
 * its expected number, each number decodes back to text, and text or codes outside the lists fall
 * to fixed defaults.
 */
#include "encode/settings_codes.h"

#include <gtest/gtest.h>

namespace encode {
namespace {

constexpr const char* kScans[] = {"16扫", "8扫", "4扫", "2扫", "静态"};
constexpr const char* kFolds[] = {"直行",       "8列上折1次",  "8列下折1次",
                                  "8列上折3次", "8列下折3次",  "8列上折7次",
                                  "8列下折7次", "16列上折1次", "16列下折1次"};

TEST(ScanCodeTest, EveryScanAndFold) {
    // Each code is the scan's low bits plus sixteen times a fold number, or 0 where the scan lacks
    // that fold. For example, 4扫 (4) with 16列上折1次 (fold 5) gives 4 + 80 = 84, while 16扫 gives 16
    // whatever the fold.
    constexpr int kExpected[5][9] = {
        {16, 16, 16, 16, 16, 16, 16, 16, 16},  //
        {8, 24, 40, 0, 0, 0, 0, 0, 0},         //
        {4, 20, 36, 52, 68, 0, 0, 84, 100},    //
        {2, 18, 34, 50, 66, 0, 0, 0, 0},       //
        {1, 17, 33, 49, 65, 81, 97, 0, 0},     //
    };
    for (int s = 0; s < 5; ++s)
        for (int f = 0; f < 9; ++f)
            EXPECT_EQ(ScanCode(kScans[s], kFolds[f]), kExpected[s][f]) << kScans[s] << kFolds[f];
    // Any scan text outside the list counts as the one-row scan.
    EXPECT_EQ(ScanCode("", "8列下折7次"), 97);
    EXPECT_EQ(ScanCode("16扫", "whatever"), 16);
}

TEST(ScanCodeTest, EveryCodeReadsBackAsItsPair) {
    for (const char* scan : kScans)
        for (const char* fold : kFolds) {
            const uint8_t code = ScanCode(scan, fold);
            // Code 0 marks a pair the scan cannot take, and 16 stands for every 16扫 pair, so
            // neither names a single pair to read back.
            if (code == 0 || code == 16) continue;
            const ScanFoldText text = DecodeScanCode(code);
            EXPECT_EQ(text.scan, scan) << int{code};
            EXPECT_EQ(text.fold, fold) << int{code};
        }
}

TEST(ScanCodeTest, DecodingOddCodes) {
    struct Case {
        int code;
        std::optional<std::string> scan, fold;
    };
    // A fold of nullopt means decoding leaves the fold text unset. 0x51 and 0x54 share fold number
    // 5, yet it reads as a different fold under 静态 and under 4扫.
    const Case cases[] = {
        {16, "16扫", std::nullopt},   // the fold stays as it was
        {0, "16扫", "直行"},          // no code was written
        {32, "16扫", "直行"},         // low bits 0
        {0x07, "16扫", "直行"},       // low bits not a scan
        {0x38, "8扫", std::nullopt},  // 8扫 has no fold 3
        {0x52, "2扫", std::nullopt},  // 2扫 has no fold 5
        {0x54, "4扫", "16列上折1次"}, {0x51, "静态", "8列上折7次"},
        {0x71, "静态", std::nullopt}, {0x64, "4扫", "16列下折1次"},
    };
    for (const Case& c : cases) {
        const ScanFoldText text = DecodeScanCode(static_cast<uint8_t>(c.code));
        EXPECT_EQ(text.scan, c.scan) << c.code;
        EXPECT_EQ(text.fold, c.fold) << c.code;
    }
}

TEST(SettingsCodesTest, ModeDotClockAndModel) {
    // Both (桌面) variants share the code of their plain mode and read back as the plain text; empty
    // text falls to code 2.
    const std::tuple<const char*, int, const char*> modes[] = {
        {"同步+单色", 1, "同步+单色"},
        {"同步+单色(桌面)", 1, "同步+单色"},
        {"同步+双色", 2, "同步+双色"},
        {"同步+双色(桌面)", 2, "同步+双色"},
        {"脱机+单色(任意分区)", 3, "脱机+单色(任意分区)"},
        {"脱机+双色(任意分区)", 4, "脱机+双色(任意分区)"},
        {"脱机+单色", 5, "脱机+单色"},
        {"脱机+双色", 6, "脱机+双色"},
        {"", 2, "同步+双色"},
    };
    for (const auto& [text, code, back] : modes) {
        EXPECT_EQ(ModeCode(text), code) << text;
        EXPECT_EQ(ModeText(static_cast<uint8_t>(code)), back) << text;
    }
    EXPECT_EQ(ModeText(0), "同步+双色");
    EXPECT_EQ(ModeText(7), "同步+双色");

    EXPECT_EQ(DotClockCode("4M"), 0);
    EXPECT_EQ(DotClockCode("5M"), 1);
    EXPECT_EQ(DotClockCode("6M"), 2);
    EXPECT_EQ(DotClockCode(""), 2);
    EXPECT_EQ(DotClockText(0), "4M");
    EXPECT_EQ(DotClockText(1), "5M");
    EXPECT_EQ(DotClockText(2), "6M");
    EXPECT_EQ(DotClockText(3), "6M");

    EXPECT_EQ(ModelText(1), "QM-A");
    EXPECT_EQ(ModelText(4), "QM-D");
    EXPECT_EQ(ModelText(10), "QM-2A-6432");
    EXPECT_EQ(ModelText(0), std::nullopt);
    EXPECT_EQ(ModelText(11), std::nullopt);
}

}  // namespace
}  // namespace encode
