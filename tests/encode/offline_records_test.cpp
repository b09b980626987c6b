// Offline data sectors built from the document records.

#include "encode/offline_records.h"

#include <gtest/gtest.h>

#include <functional>

#include "encode/offline_check.h"
#include "offline_test_file.h"

namespace encode::testing {
namespace {

// Checks the encoders that turn document records into offline file bytes. ScreenHeaderOf builds
// the header from a screen record. FinishProgramModeHeader and FinishPartitionHeader patch its
// runtime fields once the sectors are written. ProgramDescriptorOf, WindowDescriptorOf, the page
// header makers and ClockBlockTableOf fill the other sectors. FitsCardStorage checks the size
// against the card's storage text. Some tests also run CheckOfflineData on the finished bytes, so
// the encoder and the checker have to agree.
TEST(ScreenHeaderOf, BytesOfTheHeaderTable) {
    core::Scrn s = SyntheticScreen("QM-B", "4扫", "8列下折1次", 400, 128, "脱机+双色");
    s.RG = "G+R";
    s.JX = "镜像";
    s.SN = "低";
    s.SC = "高";
    s.SJ = "高";
    s.DPL = "5M";
    s.IP = "10.20.30.253";
    s.Name = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 bytes
    s.TSMM = "1234";
    s.WGMAC = "00:11:22:33:44:55";
    s.DNS = "8.8.8.8";
    const auto r = ScreenHeaderOf(s);
    ASSERT_TRUE(r.ok()) << r.failure().message;
    const HeaderBytes& h = r.value();
    // The width is stored in bytes: 400 / 8 = 50.
    EXPECT_EQ(GetU16(h, 0), 50);
    EXPECT_EQ(GetU16(h, 2), 128);
    EXPECT_EQ(h[4], 36);    // 4扫 8列下折1次
    EXPECT_EQ(h[5], 0x11);  // G+R, mirrored
    EXPECT_EQ(h[6], 6);     // 脱机+双色
    EXPECT_EQ(h[7], 1);
    EXPECT_EQ(h[8], 1);
    EXPECT_EQ(h[9], 0);
    EXPECT_EQ(h[10], 1);
    EXPECT_EQ(h[11], 1);
    EXPECT_EQ(GetU32(h, 12), 0u);  // patched when the build is done
    EXPECT_EQ((std::vector<uint8_t>(h.begin() + 16, h.begin() + 20)),
              (std::vector<uint8_t>{10, 20, 30, 253}));
    EXPECT_EQ(GetU32(h, 20), 0u);
    EXPECT_EQ(h[24], 12);
    EXPECT_EQ(h[82], 30);
    // Byte 116 is the name's length, and the 25-byte name is cut to 20 bytes, 117-136, which ends
    // at 'T', the twentieth letter.
    EXPECT_EQ(h[116], 20);
    EXPECT_EQ(h[117], 'A');
    EXPECT_EQ(h[136], 'T');
    // The four password characters take six bytes, 137-142, padded with zeros.
    EXPECT_EQ((std::vector<uint8_t>(h.begin() + 137, h.begin() + 143)),
              (std::vector<uint8_t>{'1', '2', '3', '4', 0, 0}));
    for (std::size_t i = 143; i <= 507; ++i) ASSERT_EQ(h[i], 0) << i;  // no gateway, no DNS
    EXPECT_EQ((std::vector<uint8_t>(h.begin() + 508, h.begin() + 512)),
              (std::vector<uint8_t>{0x55, 0xAA, 0x55, 0xAA}));
    // The second header sector is all zero.
    for (std::size_t i = 512; i < h.size(); ++i) ASSERT_EQ(h[i], 0) << i;
}

TEST(ScreenHeaderOf, AnAddressThatIsNoNumberGivesNoHeader) {
    core::Scrn s = SyntheticScreen("QM-D", "16扫", "直行", 64, 16);
    s.IP = "192.168.x.1";
    const auto r = ScreenHeaderOf(s);
    // The header cannot be built, and the failure carries a message for the user.
    ASSERT_FALSE(r.ok());
    EXPECT_FALSE(r.failure().message.empty());
}

TEST(ScreenHeaderOf, GatewayAndDnsTextsPlayNoPart) {
    // The header carries no gateway or DNS, so a DNS text that is no address
    // (the panel stores it unchecked) must not stop the file being built.
    core::Scrn s = SyntheticScreen("QM-D", "16扫", "直行", 64, 16);
    s.WGMAC = "zz";
    s.DNS = "8.8.8";
    const auto r = ScreenHeaderOf(s);
    ASSERT_TRUE(r.ok()) << r.failure().message;
    // The unparsed gateway and DNS texts still leave bytes 143-507 zero.
    for (std::size_t i = 143; i <= 507; ++i) ASSERT_EQ(r.value()[i], 0) << i;
    MemorySectorSink sink;
    OfflineDataFile file(sink);
    ASSERT_TRUE(file.WriteHeader(r.value()));
    EXPECT_TRUE(FinishProgramModeHeader(file, s, 1));
    s.MS = "脱机+单色(任意分区)";
    // The same header also finishes as a partition file, with an empty clock layout.
    EXPECT_TRUE(FinishPartitionHeader(file, s, core::ClockLayout{}, 3842));
}

// The header is built from the record before the runtime fields are changed. Finishing must take
// the changed values from the record it is given. Three sectors exist (two header sectors and one
// appended), so the end field is 3 + 3840.
TEST(FinishProgramModeHeader, RewritesRuntimeBytesFromTheCurrentRecord) {
    core::Scrn s = SyntheticScreen("QM-D", "16扫", "直行", 64, 16);
    MemorySectorSink sink;
    OfflineDataFile file(sink);
    ASSERT_TRUE(file.WriteHeader(ScreenHeaderOf(s).value()));
    ASSERT_TRUE(file.AppendSector(Sector{}));
    s.tj_sd = 40;
    s.sx_sd = 99;
    s.LD_SD = 1;
    s.kg_7_g = 23;
    ASSERT_TRUE(FinishProgramModeHeader(file, s, 7));
    const auto& b = sink.Bytes();
    EXPECT_EQ(GetU32(b, 12), 7u);
    EXPECT_EQ(GetU32(b, 20), 3u + 3840);
    EXPECT_EQ(b[24], 40);
    // In program mode, bytes 25-81 and 83-86 stay zero. The partition layout puts its clock table
    // there instead.
    for (std::size_t i = 25; i <= 81; ++i) ASSERT_EQ(b[i], 0) << i;
    EXPECT_EQ(b[82], 99);
    EXPECT_EQ(GetU32(b, 83), 0u);
    EXPECT_EQ(b[87], 1);
    EXPECT_EQ(b[115], 23);
}

TEST(ProgramDescriptorOf, FromTheProgramRecord) {
    core::Prgrm p = core::NewProgram();
    p.Time = "75";
    p.Over = 0;
    p.bk = "闪烁";
    p.bk_sd = 300;  // low byte
    p.xq = 7;
    p.axq = 1;
    std::array<uint8_t, 41> bytes{};
    WriteProgramDescriptor(
        ProgramDescriptorOf(p, {.firstSector = 2, .sectorCount = 9}, "QM-D", {3, 7, 0, 0}), bytes);
    EXPECT_EQ(GetU16(bytes, 0), 75);
    EXPECT_EQ(GetU32(bytes, 2), 3842u);
    EXPECT_EQ(GetU32(bytes, 6), 9u);
    EXPECT_EQ(GetU32(bytes, 10), 3843u);
    EXPECT_EQ(GetU32(bytes, 14), 3847u);
    EXPECT_EQ(GetU32(bytes, 18), 0u);
    EXPECT_EQ(bytes[26], 6);  // 闪烁 on a newer card
    // Only the low byte of 300 is stored: 300 & 0xFF = 44.
    EXPECT_EQ(bytes[27], 300 & 0xFF);
    EXPECT_EQ(bytes[34], 1);
    // Weekday 7 is written as 0.
    EXPECT_EQ(bytes[35], 0);  // Sunday
    // With this model string the border style is written as 0.
    EXPECT_EQ(ProgramDescriptorOf(p, {}, "QM-A", {}).borderStyle, 0);
    p.Over = 1;
    // With Over set, the play time is written as 0.
    EXPECT_EQ(ProgramDescriptorOf(p, {}, "QM-D", {}).playSeconds, 0);
    p.Over = 0;
    p.Time = "十";
    // A time that is not a number gives 0 play seconds.
    EXPECT_EQ(ProgramDescriptorOf(p, {}, "QM-D", {}).playSeconds, 0);
}

TEST(ProgramDescriptorOf, EachScheduleFieldAtItsByte) {
    // One field at a time, so that two fields swapped would show.
    const std::vector<std::pair<std::function<void(core::Prgrm&)>, std::size_t>> cases = {
        {[](core::Prgrm& p) { p.bk_sd = 9; }, 27}, {[](core::Prgrm& p) { p.bfqqc = 1; }, 28},
        {[](core::Prgrm& p) { p.dsbf = 1; }, 29},  {[](core::Prgrm& p) { p.arq = 1; }, 30},
        {[](core::Prgrm& p) { p.nian = 26; }, 31}, {[](core::Prgrm& p) { p.yue = 11; }, 32},
        {[](core::Prgrm& p) { p.ri = 30; }, 33},   {[](core::Prgrm& p) { p.axq = 1; }, 34},
        {[](core::Prgrm& p) { p.xq = 3; }, 35},    {[](core::Prgrm& p) { p.asj = 1; }, 36},
        {[](core::Prgrm& p) { p.shi = 7; }, 37},   {[](core::Prgrm& p) { p.fen = 45; }, 38},
        {[](core::Prgrm& p) { p.miao = 19; }, 39}, {[](core::Prgrm& p) { p.miao1 = 59; }, 40},
    };
    for (const auto& [set, at] : cases) {
        // Each case starts again from a record with every field zero and no border, so that only
        // the one field it sets can change.
        core::Prgrm p;  // every field 0
        p.bk = "无";
        std::array<uint8_t, 41> before{}, after{};
        WriteProgramDescriptor(ProgramDescriptorOf(p, {}, "QM-D", {}), before);
        set(p);
        WriteProgramDescriptor(ProgramDescriptorOf(p, {}, "QM-D", {}), after);
        // Every other schedule byte, 26-40, must stay the same.
        for (std::size_t i = 26; i < 41; ++i) {
            if (i != at) {
                EXPECT_EQ(after[i], before[i]) << "byte " << i << " set for " << at;
            }
        }
        // The byte that belongs to the field must change.
        EXPECT_NE(after[at], before[at]) << at;
    }
}

TEST(PageHeaders, OfEachKindOfPage) {
    const Sector item = PageHeaderSector(ItemPageHeader("绿", "随机", "三级", "12", 37));
    EXPECT_EQ((std::vector<uint8_t>(item.begin(), item.begin() + 10)),
              (std::vector<uint8_t>{2, 1, 253, 2, 12, 0, 0, 0, 37, 0}));
    const Sector empty = PageHeaderSector(ItemPageHeader("", "", "", ""));
    EXPECT_EQ((std::vector<uint8_t>(empty.begin(), empty.begin() + 4)),
              (std::vector<uint8_t>{3, 1, 0, 9}));
    const Sector still = PageHeaderSector(StaticTextPageHeader("红"));
    EXPECT_EQ((std::vector<uint8_t>(still.begin(), still.begin() + 8)),
              (std::vector<uint8_t>{1, 1, 0, 0, 0, 0, 0, 0}));
    const Sector frame = PageHeaderSector(AnimationFramePageHeader("3"));
    EXPECT_EQ((std::vector<uint8_t>(frame.begin(), frame.begin() + 8)),
              (std::vector<uint8_t>{0, 1, 254, 0, 3, 0, 0, 0}));
}

TEST(WindowDescriptorOf, DynamicDataCarriesItsStrip) {
    const core::Scrn s = SyntheticScreen("QM-D", "16扫", "直行", 64, 16);
    core::Neir n = DynamicDataWindow(8, 32, 16);
    auto text = std::make_unique<core::DHWenb>();
    core::PictureStore pictures;
    // The strip width written at byte 91 comes from the width of this picture, 96.
    pictures.Picture(*text) = platform::Bitmap(96, 16);
    text->digitWidth = 7;
    n.content = std::move(text);
    const Sector d = WindowDescriptorSector(WindowDescriptorOf(s, n, pictures));
    EXPECT_EQ(d[78], 3);
    EXPECT_EQ(GetU32(d, 91), 96u);
    EXPECT_EQ(GetU16(d, 95), 7);
    EXPECT_EQ((std::vector<uint16_t>{GetU16(d, 2), GetU16(d, 4), GetU16(d, 6)}),
              (std::vector<uint16_t>{8, 40, 0}));
    n.Name = "文字";
    // With Name set to 文字, the same window gets kind 0.
    EXPECT_EQ(WindowDescriptorSector(WindowDescriptorOf(s, n, pictures))[78], 0);
}

TEST(ClockBlockTableOf, StartsAfterTheDescriptor) {
    core::ClockLayout layout;
    layout.blockSectors = {2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    layout.partFlags = {1, 0, 1, 0, 0, 0, 0, 0, 0};
    // Block 0 has 2 sectors, so block 1 starts at 3851 + 2 = 3853. Block 1 has 3, so every later
    // empty block repeats 3853 + 3 = 3856.
    const ClockBlockTable t = ClockBlockTableOf(layout, 3841 + 10);
    EXPECT_EQ(t.starts[0], 3851u);
    EXPECT_EQ(t.starts[1], 3853u);
    EXPECT_EQ(t.starts[11], 3856u);
    EXPECT_EQ(t.flags[2], 1);
}

TEST(FinishPartitionHeader, WritesBytes20To115WithTheClockTable) {
    core::Scrn s = SyntheticScreen("QM-D", "16扫", "直行", 64, 16, "脱机+双色(任意分区)");
    MemorySectorSink sink;
    OfflineDataFile file(sink);
    ASSERT_TRUE(file.WriteHeader(ScreenHeaderOf(s).value()));
    // Two header sectors, four frame sectors and three clock sectors make nine sectors.
    for (int i = 0; i < 4 + 3; ++i) ASSERT_TRUE(file.AppendSector(Sector{}));  // a frame, clocks
    core::ClockLayout clocks;
    clocks.blockSectors = {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    clocks.partFlags = {1, 0, 1, 0, 0, 0, 0, 0, 0};
    s.sx_sd = 77;
    // The clock blocks begin at card sector 3846, file sector 6, just after the frame.
    ASSERT_TRUE(FinishPartitionHeader(file, s, clocks, 3840 + 6));
    const auto& b = sink.Bytes();
    // A partition file has no programs, so the program count stays 0.
    EXPECT_EQ(GetU32(b, 12), 0u);
    EXPECT_EQ(GetU32(b, 20), 3846u);
    EXPECT_EQ(b[24], 12);
    EXPECT_EQ(GetU32(b, 25), 3846u);
    EXPECT_EQ(GetU32(b, 29), 3847u);
    // The blocks of 1 and 2 sectors start at 3846 and 3847, so the last start, at table offset 44,
    // is 3847 + 2 = 3849.
    EXPECT_EQ(GetU32(b, 25 + 44), 3849u);
    EXPECT_EQ(b[25 + 48], 1);
    EXPECT_EQ(b[25 + 50], 1);
    EXPECT_EQ(b[82], 77);
    const OfflineCheck c = CheckOfflineData(b);
    EXPECT_TRUE(c.sound) << c.reason;
    // The four frame sectors at sectors 2-5 make one dual-colour frame.
    EXPECT_EQ(c.frames, 1u);
}

TEST(FitsCardStorage, CountsTheSectorsBeforeTheData) {
    // (bytes + 3840 x 512) / 1024 kilobytes are needed.
    EXPECT_EQ(FitsCardStorage("1920", 0), true);
    EXPECT_EQ(FitsCardStorage("1921", 1024), true);
    // 1024 extra bytes need 1921 kilobytes, one more than 1920.
    EXPECT_EQ(FitsCardStorage("1920", 1024), false);
    EXPECT_EQ(FitsCardStorage("1920", 1023), true);  // rounded down
    // 20 MiB is 20480 kilobytes, and adding 1920 gives more than 16384.
    EXPECT_EQ(FitsCardStorage("16384", 20u * 1024 * 1024), false);
    // A capacity text that is not a plain number gives no answer rather than a verdict.
    EXPECT_FALSE(FitsCardStorage("16M", 0).has_value());
}

}  // namespace
}  // namespace encode::testing
