/*
 * Checks the card settings block. EncodeCardSettings turns a screen record, plus an optional
 * offline data file size, into a fixed byte block, or refuses with a message that names the screen
 * and the field. DecodeCardSettings reads a block back into card settings, and ApplyCardSettings
 * stores those into a screen. The byte cases pin the offset and encoding of each field. Other
 * cases cover name cutting, the first-free-sector field, refusals of bad addresses and MACs, both
 * round trips, and finding the offline data file beside the executable.
 */
#include "encode/card_settings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

#include "platform/app_dir.h"
#include "platform/gbk.h"

namespace encode {
namespace {

using core::Scrn;

// Every case starts from a new screen with a four-part IP address, because an address text that is
// not four numbers makes the encode refuse.
Scrn ScreenForBlock() {
    Scrn s = core::NewScreen();
    s.IP = "192.168.1.253";
    return s;
}

// On a refusal the failure message is reported and a zero-filled block is returned, so the
// caller's byte comparisons fail instead of reading a missing value.
CardSettingsBlock Encode(const Scrn& s, std::optional<int64_t> fileSize = std::nullopt) {
    const auto result = EncodeCardSettings(s, fileSize);
    EXPECT_TRUE(result.ok()) << result.failure().message;
    return result.ok() ? result.value() : CardSettingsBlock{};
}

// Copies count bytes starting at offset from; from + count must stay within the block.
std::vector<uint8_t> Bytes(const CardSettingsBlock& b, size_t from, size_t count) {
    return {b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + count)};
}

// One change to a new screen and the bytes it must give.
struct ByteCase {
    const char* what;
    std::function<void(Scrn&)> change;
    size_t at;
    std::vector<uint8_t> bytes;
};

TEST(CardSettingsTest, FieldsLandOnTheirBytes) {
    // Worked numbers: the width is stored as w / 8 in two little-endian bytes at 0 (400 → 0x32;
    // 100 → 12, the remainder dropped; 1800 → 225), and the height as two little-endian bytes at 2
    // (512 → 0, 2). At byte 5, 镜像 sets 0x10 and G+R sets 0x01. An empty mode encodes as 同步+双色(桌面).
    // Each IP part keeps only its low 8 bits (256 → 0, -1 → 255), as the refresh does at 82 (300 −
    // 256 = 44). The storage text is not written, so those four bytes stay 0.
    const ByteCase cases[] = {
        {"400 x 128", [](Scrn& s) { s.w = 400, s.h = 128; }, 0, {0x32, 0x00, 0x80, 0x00}},
        {"width 100", [](Scrn& s) { s.w = 100; }, 0, {12, 0}},
        {"width 1800 height 512", [](Scrn& s) { s.w = 1800, s.h = 512; }, 0, {225, 0, 0, 2}},
        {"16扫 8列下折3次", [](Scrn& s) { s.SM = "16扫", s.ZL = "8列下折3次"; }, 4, {16}},
        {"8扫 8列上折3次", [](Scrn& s) { s.SM = "8扫", s.ZL = "8列上折3次"; }, 4, {0}},
        {"静态 8列下折7次", [](Scrn& s) { s.SM = "静态", s.ZL = "8列下折7次"; }, 4, {0x61}},
        {"4扫 16列下折1次", [](Scrn& s) { s.SM = "4扫", s.ZL = "16列下折1次"; }, 4, {0x64}},
        {"G+R 镜像", [](Scrn& s) { s.RG = "G+R", s.JX = "镜像"; }, 5, {0x11}},
        {"R+G 正常", [](Scrn& s) { s.RG = "R+G", s.JX = "正常"; }, 5, {0x00}},
        {"R+G 镜像", [](Scrn& s) { s.RG = "R+G", s.JX = "镜像"; }, 5, {0x10}},
        {"同步+双色(桌面)", [](Scrn& s) { s.MS = "同步+双色(桌面)"; }, 6, {2}},
        {"empty mode", [](Scrn& s) { s.MS = ""; }, 6, {2}},
        {"脱机+双色", [](Scrn& s) { s.MS = "脱机+双色"; }, 6, {6}},
        {"polarities high",
         [](Scrn& s) { s.SN = "高", s.SC = "高", s.SJ = "高"; },
         7,
         {0, 1, 0, 1}},
        {"polarities low", [](Scrn& s) { s.SN = "低", s.SC = "低", s.SJ = "低"; }, 7, {1, 0, 0, 0}},
        {"dot clock 6M", [](Scrn& s) { s.DPL = "6M"; }, 11, {2}},
        {"dot clock 4M", [](Scrn& s) { s.DPL = "4M"; }, 11, {0}},
        {"program count", [](Scrn&) {}, 12, {1, 0, 0, 0}},
        {"IP", [](Scrn& s) { s.IP = "10.20.30.253"; }, 16, {0x0A, 0x14, 0x1E, 0xFD}},
        {"IP part 256", [](Scrn& s) { s.IP = "256.1.-1.7"; }, 16, {0, 1, 255, 7}},
        {"frame rate", [](Scrn& s) { s.tj_sd = 50; }, 24, {50}},
        {"refresh low 8 bits", [](Scrn& s) { s.sx_sd = 300; }, 82, {44}},
        {"storage is the card's", [](Scrn& s) { s.sd_size = "8000"; }, 83, {0, 0, 0, 0}},
        {"brightness",
         [](Scrn& s) { s.LD_SD = 1, s.LD_SD_Z = 16, s.LD_1_K = 6, s.LD_4_Z = 19; },
         87,
         {1, 16, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 19}},
        {"power schedule",
         [](Scrn& s) { s.kg_en = 1, s.kg_1_k = 7, s.kg_1_g = 22, s.kg_7_g = 23; },
         101,
         {1, 7, 22, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 23}},
        {"every brightness and power field in record order",
         [](Scrn& s) {
             // Brightness takes 14 bytes from 87 and the power schedule 15 bytes from 101, so
             // bytes 87 to 115 carry all 29 fields back to back; the values 1 to 29 show each
             // field's slot.
             s.LD_SD = 1, s.LD_SD_Z = 2;
             s.LD_1_K = 3, s.LD_1_J = 4, s.LD_1_Z = 5, s.LD_2_K = 6, s.LD_2_J = 7, s.LD_2_Z = 8;
             s.LD_3_K = 9, s.LD_3_J = 10, s.LD_3_Z = 11, s.LD_4_K = 12, s.LD_4_J = 13;
             s.LD_4_Z = 14, s.kg_en = 15;
             s.kg_1_k = 16, s.kg_1_g = 17, s.kg_2_k = 18, s.kg_2_g = 19, s.kg_3_k = 20;
             s.kg_3_g = 21, s.kg_4_k = 22, s.kg_4_g = 23, s.kg_5_k = 24, s.kg_5_g = 25;
             s.kg_6_k = 26, s.kg_6_g = 27, s.kg_7_k = 28, s.kg_7_g = 29;
         },
         87,
         {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
          16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}},
        {"name of 25 bytes",
         [](Scrn& s) { s.Name = "ABCDEFGHIJKLMNOPQRSTUVWXY"; },
         116,
         {20,  'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J',
          'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 0}},
        {"name in GBK",
         [](Scrn& s) { s.Name = "显示屏"; },
         116,
         {6, 0xCF, 0xD4, 0xCA, 0xBE, 0xC6, 0xC1, 0}},
        {"password of 4", [](Scrn& s) { s.TSMM = "abcd"; }, 137, {'a', 'b', 'c', 'd', 0, 0, 0}},
        {"password of 8",
         [](Scrn& s) { s.TSMM = "12345678"; },
         137,
         {'1', '2', '3', '4', '5', '6', 0}},
        {"gateway MAC",
         [](Scrn& s) { s.WGMAC = "00:1A:2b-C3:FF:9e"; },
         143,
         {0x00, 0x1A, 0x2B, 0xC3, 0xFF, 0x9E}},
        {"gateway MAC side by side, blanks around",
         [](Scrn& s) { s.WGMAC = " 02abcdef0077 "; },
         143,
         {0x02, 0xAB, 0xCD, 0xEF, 0x00, 0x77}},
        {"empty gateway and DNS", [](Scrn& s) { s.WGMAC = "", s.DNS = ""; }, 143,
         std::vector<uint8_t>(10, 0)},
        {"DNS", [](Scrn& s) { s.DNS = "8.8.4.4"; }, 149, {8, 8, 4, 4}},
        {"end marker", [](Scrn&) {}, 508, {0x55, 0xAA, 0x55, 0xAA}},
    };
    // The later cases pin the other fields. The name is a length byte at 116 followed by at most
    // 20 bytes, so 25 ASCII bytes give 20. The password takes 6 bytes at 137. The gateway MAC
    // takes 6 bytes at 143, written with or without separators. Empty gateway and DNS texts leave
    // bytes 143 to 152 zero.
    for (const ByteCase& c : cases) {
        Scrn s = ScreenForBlock();
        c.change(s);
        EXPECT_EQ(Bytes(Encode(s), c.at, c.bytes.size()), c.bytes) << c.what;
    }
}

TEST(CardSettingsTest, NameOfExactlyTwentyBytesAndCutCharacters) {
    Scrn s = ScreenForBlock();
    s.Name = "一二三四五六七八九十";  // 20 GBK bytes, no zero byte after them
    CardSettingsBlock b = Encode(s);
    // The length byte is 20 and byte 136, the last name slot, holds a character byte rather than a
    // 0; the decoder still returns all ten characters.
    EXPECT_EQ(b[116], 20);
    EXPECT_NE(b[136], 0);
    EXPECT_EQ(DecodeCardSettings(b).Name, s.Name);
    // A double-byte character is never cut in half at the limit.
    s.Name = "A一二三四五六七八九十";
    b = Encode(s);
    // A plus ten characters is 21 bytes; the last character would straddle the limit, so it is
    // dropped whole and the length becomes 19.
    EXPECT_EQ(b[116], 19);
    EXPECT_EQ(DecodeCardSettings(b).Name, "A一二三四五六七八九");
    // The reader takes at most 20 bytes whatever the length byte says, and stops at a 0.
    b[116] = 200;
    EXPECT_EQ(DecodeCardSettings(b).Name, "A一二三四五六七八九");
    // A zero at the sixth name byte: A (1 byte) plus 一 and 二 (2 bytes each) fill the first five,
    // so decoding stops after 二.
    b[117 + 5] = 0;
    EXPECT_EQ(DecodeCardSettings(b).Name, "A一二");
}

TEST(CardSettingsTest, FirstFreeSectorFromTheDataFile) {
    Scrn s = ScreenForBlock();
    s.w = 400;
    // A file of 1 048 576 + 511 bytes counts as 2048 sectors, because the division by 512 drops
    // the 511-byte tail.
    EXPECT_EQ(Bytes(Encode(s, 1'048'576 + 511), 20, 4),
              (std::vector<uint8_t>{0x00, 0x17, 0, 0}));  // 2048 + 3840 = 0x1700
    // Without a file: 50 units x 16 / 512 = 1, + 3840.
    EXPECT_EQ(Bytes(Encode(s), 20, 4), (std::vector<uint8_t>{0x01, 0x0F, 0, 0}));
}

TEST(CardSettingsTest, AddressTextThatIsNoNumberGivesNoBlock) {
    // Refused texts: only three parts, a letter, an empty text, an empty part, five parts, and a
    // blank inside a part.
    for (const char* ip : {"192.168.1", "192.168.1.x", "", "1..2.3", "1.2.3.4.5", "1.2.3. 4"}) {
        Scrn s = ScreenForBlock();
        s.IP = ip;
        const auto result = EncodeCardSettings(s, std::nullopt);
        ASSERT_FALSE(result.ok()) << ip;
        EXPECT_NE(result.failure().message.find("不是有效的整数值"), std::string::npos) << ip;
    }
    Scrn s = ScreenForBlock();
    s.DNS = "dns.example";
    EXPECT_FALSE(EncodeCardSettings(s, std::nullopt).ok());
}

// A gateway MAC is read as every MAC the program reads: a text that names no
// MAC gives no block, and the refusal names the screen and the field.
TEST(CardSettingsTest, AGatewayMacThatIsNoMacGivesNoBlock) {
    // Refused texts: a non-hex digit, five groups, groups of one digit, seven groups, eleven
    // digits with no separators, and a G in the last group.
    for (const char* mac : {"G1:1", "02:AB:CD:EF:00", "2-AB-CD-EF-0-77", "02:AB:CD:EF:00:77:88",
                            "02ABCDEF007", "02:AB:CD:EF:00:7G"}) {
        Scrn s = ScreenForBlock();
        s.Name = "屏一";
        s.WGMAC = mac;
        const auto result = EncodeCardSettings(s, std::nullopt);
        ASSERT_FALSE(result.ok()) << mac;
        EXPECT_EQ(result.failure().message,
                  std::string("显示屏“屏一”的网关MAC：“") + mac + "”不是有效的MAC地址");
    }
}

// An address that is no number names the screen and the field it is in.
TEST(CardSettingsTest, AnAddressRefusalNamesTheField) {
    Scrn s = ScreenForBlock();
    s.Name = "屏一";
    s.IP = "";
    ASSERT_FALSE(EncodeCardSettings(s, std::nullopt).ok());
    EXPECT_EQ(EncodeCardSettings(s, std::nullopt).failure().message,
              "显示屏“屏一”的内网IP地址：“”不是有效的整数值");
    s = ScreenForBlock();
    s.Name = "屏一";
    s.DNS = "8.8.x.4";
    ASSERT_FALSE(EncodeCardSettings(s, std::nullopt).ok());
    // Only the failing part, x, is quoted, not the whole address; for the empty IP above, the
    // quoted part is empty.
    EXPECT_EQ(EncodeCardSettings(s, std::nullopt).failure().message,
              "显示屏“屏一”的DNS IP地址：“x”不是有效的整数值");
}

TEST(CardSettingsTest, DecodingACardsBlock) {
    CardSettingsBlock b{};
    b[0] = 0x32, b[2] = 0x80;  // 400 x 128
    b[4] = 0;                  // no scan code: 16扫 直行
    b[5] = 0x21;               // high bits 2: not mirrored
    b[6] = 9;                  // unknown mode
    b[7] = 3, b[8] = 2, b[10] = 1;
    b[9] = 5;   // QM-E
    b[11] = 3;  // 6M
    b[16] = 10, b[17] = 0, b[18] = 0, b[19] = 7;
    b[83] = 0xD0, b[84] = 0x07;  // 2000 KB
    b[87] = 2;                   // timed
    b[101] = 5;                  // on
    const CardSettings c = DecodeCardSettings(b);
    EXPECT_EQ(c.w, 400);
    EXPECT_EQ(c.h, 128);
    EXPECT_EQ(c.SM, "16扫");
    EXPECT_EQ(c.ZL, "直行");
    EXPECT_EQ(c.RG, "G+R");
    EXPECT_EQ(c.JX, "正常");
    EXPECT_EQ(c.MS, "同步+双色");
    EXPECT_EQ(c.SN, "低");
    EXPECT_EQ(c.SC, "低");
    EXPECT_EQ(c.SJ, "高");
    EXPECT_EQ(c.Type, "QM-E");
    EXPECT_EQ(c.DPL, "6M");
    EXPECT_EQ(c.IP, "10.0.0.7");
    // 0x07D0 is 2000, read little-endian from bytes 83 and 84, even though the encoder writes 0
    // there.
    EXPECT_EQ(c.sd_size, "2000");
    // The non-zero brightness mode byte 2 and schedule byte 5 both decode as 1.
    EXPECT_EQ(c.LD_SD, 1);
    EXPECT_EQ(c.kg_en, 1);
    // Settings that read as "unchanged" keep the screen's values.
    b[4] = 16;
    b[9] = 0;
    Scrn s = ScreenForBlock();
    s.ZL = "8列下折3次";
    s.Type = "QM-A+";
    // Scan byte 16 is what 16扫 with 8列下折3次 encodes to, and with model byte 0 ApplyCardSettings
    // leaves the fold and model already in the screen.
    ApplyCardSettings(DecodeCardSettings(b), s);
    EXPECT_EQ(s.SM, "16扫");
    EXPECT_EQ(s.ZL, "8列下折3次");
    EXPECT_EQ(s.Type, "QM-A+");
}

// Screens with every field the block carries set to a value it can carry.
std::vector<Scrn> VariedScreens() {
    // Six scan and fold pairs give one screen each; the fixed seed 42 makes every run build the
    // same screens.
    const std::pair<const char*, const char*> scanFolds[] = {
        {"8扫", "8列下折1次"},  {"4扫", "16列上折1次"}, {"2扫", "8列下折3次"},
        {"静态", "8列上折7次"}, {"静态", "直行"},       {"4扫", "直行"}};
    const char* modes[] = {"同步+单色", "脱机+双色(任意分区)", "脱机+单色"};
    std::mt19937 random(42);
    const auto byte = [&] { return static_cast<int32_t>(random() % 256); };
    std::vector<Scrn> screens;
    for (size_t i = 0; i < std::size(scanFolds); ++i) {
        Scrn s = core::NewScreen();
        // Widths are multiples of 8 from 8 to 1800 and heights run from 0 to 512, so w / 8 and h
        // fit their block bytes without loss.
        s.w = 8 * static_cast<int32_t>(random() % 225 + 1);
        s.h = static_cast<int32_t>(random() % 513);
        s.SM = scanFolds[i].first;
        s.ZL = scanFolds[i].second;
        s.RG = i % 2 ? "R+G" : "G+R";
        s.JX = i % 3 ? "正常" : "镜像";
        s.MS = modes[i % 3];
        s.SN = i % 2 ? "高" : "低";
        s.SC = i % 3 ? "高" : "低";
        s.SJ = i % 4 ? "高" : "低";
        s.DPL = i % 3 == 0 ? "4M" : i % 3 == 1 ? "5M" : "6M";
        s.IP = std::to_string(byte()) + "." + std::to_string(byte()) + "." +
               std::to_string(byte()) + "." + std::to_string(byte());
        // Only these brightness and power fields vary, and only they are compared after the round
        // trip.
        s.tj_sd = byte(), s.sx_sd = byte(), s.LD_SD = i % 2, s.LD_SD_Z = byte();
        s.LD_1_K = byte(), s.LD_2_J = byte(), s.LD_3_Z = byte(), s.LD_4_K = byte();
        s.kg_en = (i + 1) % 2, s.kg_1_k = byte(), s.kg_4_g = byte(), s.kg_7_g = byte();
        s.Name = i % 2 ? "显示屏" + std::to_string(i) : "Screen " + std::to_string(i);
        s.TSMM = "pw" + std::to_string(i);
        s.WGMAC = "0A:1B:2C:3D:4E:5F";
        s.DNS = "114.114.114.114";
        screens.push_back(s);
    }
    return screens;
}

TEST(CardSettingsTest, ScreenThroughTheBlockKeepsEveryFieldItCarries) {
    for (const Scrn& original : VariedScreens()) {
        const CardSettingsBlock b = Encode(original);
        Scrn back;  // all texts empty, all numbers 0
        // Starting from an empty record shows that each compared field comes from the block and
        // not from defaults.
        ApplyCardSettings(DecodeCardSettings(b), back);
        EXPECT_EQ(back.w, original.w);
        EXPECT_EQ(back.h, original.h);
        EXPECT_EQ(back.SM, original.SM);
        EXPECT_EQ(back.ZL, original.ZL);
        EXPECT_EQ(back.RG, original.RG);
        EXPECT_EQ(back.JX, original.JX);
        EXPECT_EQ(back.MS, original.MS);
        EXPECT_EQ(back.SN, original.SN);
        EXPECT_EQ(back.SC, original.SC);
        EXPECT_EQ(back.SJ, original.SJ);
        EXPECT_EQ(back.DPL, original.DPL);
        EXPECT_EQ(back.IP, original.IP);
        EXPECT_EQ(back.tj_sd, original.tj_sd);
        EXPECT_EQ(back.sx_sd, original.sx_sd);
        EXPECT_EQ(back.LD_SD, original.LD_SD);
        EXPECT_EQ(back.LD_SD_Z, original.LD_SD_Z);
        EXPECT_EQ(back.LD_1_K, original.LD_1_K);
        EXPECT_EQ(back.LD_2_J, original.LD_2_J);
        EXPECT_EQ(back.LD_3_Z, original.LD_3_Z);
        EXPECT_EQ(back.LD_4_K, original.LD_4_K);
        EXPECT_EQ(back.kg_en, original.kg_en);
        EXPECT_EQ(back.kg_1_k, original.kg_1_k);
        EXPECT_EQ(back.kg_4_g, original.kg_4_g);
        EXPECT_EQ(back.kg_7_g, original.kg_7_g);
        EXPECT_EQ(back.Name, original.Name);
    }
}

TEST(CardSettingsTest, BlockDecodedAndEncodedAgainIsTheSame) {
    for (const Scrn& original : VariedScreens()) {
        // Both encodes get the same file size, 123456, so the first-free-sector bytes match.
        const CardSettingsBlock first = Encode(original, 123456);
        // What the block does not carry back (password, gateway, DNS) stays
        // in the record the settings are read into.
        Scrn back = core::NewScreen();
        back.TSMM = original.TSMM;
        back.WGMAC = original.WGMAC;
        back.DNS = original.DNS;
        ApplyCardSettings(DecodeCardSettings(first), back);
        EXPECT_EQ(Encode(back, 123456), first) << original.Name;
    }
}

TEST(CardSettingsTest, OfflineDataFileSizeBesideTheExecutable) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // AppDir now returns the temporary directory, so the data file is looked for there.
    platform::SetAppDirForTesting(dir.path().toStdString());
    // With no data folder or file yet the size is nullopt, not 0.
    EXPECT_EQ(OfflineDataFileSize(2), std::nullopt);
    std::filesystem::create_directories(platform::AppDir() / "data");
    std::ofstream(OfflineDataFilePath(2), std::ios::binary) << std::string(1536, 'x');
    EXPECT_EQ(OfflineDataFilePath(2).filename().string(), "显示屏2.bin");
    EXPECT_EQ(OfflineDataFileSize(2), 1536);
}

}  // namespace
}  // namespace encode
