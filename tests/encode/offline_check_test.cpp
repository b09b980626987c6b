// The offline data checker over files assembled from synthetic pages: sound
// files pass, every prefix and every corruption is rejected with a reason.

#include "encode/offline_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "encode/offline_data_file.h"
#include "encode/offline_records.h"
#include "offline_test_file.h"

namespace encode::testing {
namespace {

// Runs CheckOfflineData over offline data files and checks both its verdicts and its reasons. The
// files come from the shared test builders (SmallBorderedFile, AssembleFile, OfflineDataFile over
// a MemorySectorSink) or are put together byte by byte. A sound file must report its layout, size,
// programs and windows, with sector counts that can be traced from the content. Every prefix,
// every named corruption and any random damage must come back unsound with a non-empty reason.
// Each test builds its own bytes, so no state passes between tests.
TEST(OfflineCheck, ASmallBorderedFilePasses) {
    const auto file = SmallBorderedFile();
    ASSERT_FALSE(file.empty());
    const OfflineCheck c = CheckOfflineData(file);
    ASSERT_TRUE(c.sound) << c.reason;
    EXPECT_EQ(c.layout, "program");
    EXPECT_EQ(c.width, 64);
    EXPECT_EQ(c.height, 32);
    ASSERT_EQ(c.programs.size(), 1u);
    const CheckedProgram& p = c.programs[0];
    // The two header sectors come first, so the only program descriptor is file sector 2.
    EXPECT_EQ(p.sector, 2u);
    // The program runs from its descriptor to the end of the file, which is every sector except
    // the two header sectors.
    EXPECT_EQ(p.sectors, c.sectors - 2);
    ASSERT_EQ(p.windows.size(), 2u);
    EXPECT_EQ(p.windows[0].sector, 2u + 4);  // after the four border sectors
    EXPECT_EQ(p.windows[0].pages, 3u);
    EXPECT_EQ(p.windows[1].pages, 4u);
    // 左移, 4扫 8列上折1次: 32 columns x 4 scan rows x 2 bytes x 2 colours.
    EXPECT_EQ(p.windows[0].dataSectors, 1u);
    // One descriptor sector plus three pages, each with one page-header sector and one data
    // sector: 1 + 3 × 2 = 7.
    EXPECT_EQ(p.windows[0].sectors, 1u + 3 * (1 + 1));
    // 飘落: 24 records of 16 + 4 + 64 + 16 bytes.
    EXPECT_EQ(p.windows[1].dataSectors, (24u * 100 + 511) / 512);
    // rfind with position 0 finds the text only at the very start, so this checks that the JSON
    // begins with these fields.
    EXPECT_EQ(OfflineCheckJson(c).rfind("{\"sound\": true, \"layout\": \"program\"", 0), 0u);
}

TEST(OfflineCheck, EveryPrefixIsRejectedWithAReason) {
    const auto file = SmallBorderedFile();
    // The step is 1 after a multiple of 512 and 511 otherwise, so n takes the values 0, 1, 512,
    // 513, 1024, 1025 and so on. Each sector boundary and the byte just past it is tried, up to
    // one byte short of the whole file.
    for (std::size_t n = 0; n < file.size(); n += (n % 512 == 0 ? 1 : 511)) {
        const OfflineCheck c = CheckOfflineData(std::span(file).first(n));
        // ASSERT stops at the first prefix that is wrongly accepted, and the streamed n names it.
        ASSERT_FALSE(c.sound) << n;
        ASSERT_FALSE(c.reason.empty()) << n;
    }
}

// Builds the smallest program-mode file by hand. Sectors 0-1 hold the header, sector 2 is a blank
// sector that is later patched into the program descriptor, and sector 3 is the descriptor of one
// 16 × 16 window. Card sectors are file sectors plus 3840, so the program starts at 3842 and the
// window at 3843.
TEST(OfflineCheck, TheWorkedExampleOfOneCountdownWindow) {
    const core::Scrn screen = SyntheticScreen("QM-D", "16扫", "直行", 64, 16, "脱机+单色");
    MemorySectorSink sink;
    OfflineDataFile file(sink);
    const auto header = ScreenHeaderOf(screen);
    ASSERT_TRUE(header.ok()) << header.failure().message;
    ASSERT_TRUE(file.WriteHeader(header.value()));
    ASSERT_TRUE(file.AppendSector(Sector{}));
    WindowDescriptor countdown;
    countdown.width = 16;
    countdown.height = 16;
    ASSERT_TRUE(file.AppendSector(WindowDescriptorSector(countdown)));
    ProgramDescriptor d;
    d.firstCardSector = 3842;
    d.sectorCount = 2;
    d.windowCardSectors[0] = 3843;
    ASSERT_TRUE(file.PatchProgramDescriptor(2, d));
    ASSERT_TRUE(FinishProgramModeHeader(file, screen, 1));
    const auto& bytes = sink.Bytes();
    // Two header sectors, the program descriptor and the window descriptor.
    ASSERT_EQ(bytes.size(), 4u * 512);
    EXPECT_EQ(GetU32(bytes, 12), 1u);
    // The header's end field is the card sector just past the file: 4 + 3840.
    EXPECT_EQ(GetU32(bytes, 20), 4u + 3840);
    EXPECT_EQ(bytes[24], 12);  // tj_sd
    EXPECT_EQ(bytes[82], 30);  // sx_sd
    EXPECT_EQ(bytes[88], 9);   // LD_SD_Z
    EXPECT_EQ(GetU32(bytes, 1024 + 2), 3842u);
    EXPECT_EQ(GetU32(bytes, 1024 + 6), 2u);
    EXPECT_EQ(GetU32(bytes, 1024 + 10), 3843u);
    // Bytes 79-86 of the window descriptor in sector 3 (byte 1536) hold its data and page counts,
    // and both stay zero for a window without pages.
    for (std::size_t i = 79; i <= 86; ++i) EXPECT_EQ(bytes[1536 + i], 0);
    const OfflineCheck c = CheckOfflineData(bytes);
    EXPECT_TRUE(c.sound) << c.reason;
}

// Eight windows go into the first program. The one inserted at the front has 3 as its last field,
// and the check reports it first with kind 3. Only four windows are listed, which matches the four
// window slots of a program descriptor, and the file still checks as sound.
TEST(OfflineCheck, SixWindowsListFourAndKeepAll) {
    const core::Scrn screen = SyntheticScreen("QM-D", "8扫", "直行", 64, 32, "脱机+单色");
    SyntheticProgram program{false, {}};
    for (int i = 0; i < 6; ++i) program.windows.push_back({i * 8, 0, 8, 8, 2, 0});
    program.windows.push_back({0, 16, 16, 8, 0, 0, "无", "红", 1});  // clock
    program.windows.insert(program.windows.begin(), {0, 24, 16, 8, 1, 0, "无", "红", 3});
    // The second program is bordered and has no windows.
    const auto file = AssembleFile(screen, {program, {true, {}}});
    const OfflineCheck c = CheckOfflineData(file);
    ASSERT_TRUE(c.sound) << c.reason;
    ASSERT_EQ(c.programs.size(), 2u);
    EXPECT_EQ(c.programs[0].windows.size(), 4u);
    EXPECT_EQ(c.programs[0].windows[0].kind, 3);
    EXPECT_EQ(c.programs[1].sectors, 4u);  // a bordered program without windows
}

// One named damage to a copy of the good file, together with a fragment that the check's reason
// must contain.
struct Corruption {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> apply;
    const char* reason;  // part of the reason given
};

// Writes v as a 32-bit field at byte offset `at`, the same as PutU32.
void PutAt(std::vector<uint8_t>& f, std::size_t at, uint32_t v) {
    PutU32(f, at, v);
}

TEST(OfflineCheck, CorruptionsAreNamed) {
    const auto good = SmallBorderedFile();
    // The program descriptor is file sector 2. The first window descriptor follows the four border
    // sectors, at sector 6.
    const std::size_t program = 2 * 512;
    const std::size_t window0 = 6 * 512;
    const std::vector<Corruption> cases = {
        {"end marker", [](auto& f) { f[508] = 0; }, "end marker"},
        {"not an offline mode", [](auto& f) { f[6] = 2; }, "mode byte"},
        {"second header sector", [](auto& f) { f[600] = 1; }, "second header"},
        {"size field", [](auto& f) { PutAt(f, 20, 3840 + 5); }, "ends at card sector"},
        {"too many programs", [](auto& f) { PutAt(f, 12, 2); }, "past the end"},
        {"no program", [](auto& f) { PutAt(f, 12, 0); }, "follow the last program"},
        {"program address", [&](auto& f) { PutAt(f, program + 2, 3843); }, "names card sector"},
        {"program too long", [&](auto& f) { PutAt(f, program + 6, 100000); }, "past the end"},
        {"program too short", [&](auto& f) { PutAt(f, program + 6, 5); }, "outside its program"},
        {"window outside", [&](auto& f) { PutAt(f, program + 14, 99999); }, "outside its program"},
        {"window below file", [&](auto& f) { PutAt(f, program + 14, 5); }, "below the file"},
        {"gap in windows",
         [&](auto& f) {
             // Offsets 14 and 18 are the second and third window slots. The second slot's entry is
             // copied into the third and the second is then cleared, which leaves a filled slot
             // after an empty one.
             PutAt(f, program + 18, GetU32(f, program + 14));
             PutAt(f, program + 14, 0);
         },
         "follows an empty entry"},
        {"first window misplaced", [&](auto& f) { PutAt(f, program + 10, 3840 + 4); },
         "run of 1 or 4"},
        {"descriptor marker", [&](auto& f) { f[window0] = 0; }, "lacks 55 AA"},
        {"window kind", [&](auto& f) { f[window0 + 78] = 2; }, "kind 2 unknown"},
        {"page count", [&](auto& f) { PutAt(f, window0 + 83, 50); }, "do not fit"},
        {"data count", [&](auto& f) { PutAt(f, window0 + 79, 2); }, "last page header"},
        {"page header", [&](auto& f) { f[window0 + 512 + 1] = 0; }, "first page header"},
        {"pages without count", [&](auto& f) { PutAt(f, window0 + 83, 0); },
         "data sectors without"},
        {"trailing sectors", [](auto& f) { f.resize(f.size() + 512, 0); }, "ends at card sector"},
    };
    // Every case damages a fresh copy, so corruptions never add up. EXPECT keeps going, so all
    // failing cases are reported in one run.
    for (const auto& c : cases) {
        auto bad = good;
        c.apply(bad);
        const OfflineCheck check = CheckOfflineData(bad);
        EXPECT_FALSE(check.sound) << c.what;
        EXPECT_NE(check.reason.find(c.reason), std::string::npos) << c.what << ": " << check.reason;
    }
}

// A partition-layout file made from raw bytes, first with its size field unset and then finished
// with a clock block table.
TEST(OfflineCheck, ArbitraryPartitionFiles) {
    // 64 x 16 at 16扫, dual colour: a plane of 1024 bytes, two sectors per
    // plane, four per frame; one frame in sectors 2-5.
    std::vector<uint8_t> file(8 * 512, 0);
    // The width is stored in bytes of eight columns, so 8 means 64 columns.
    PutU16(file, 0, 8);
    PutU16(file, 2, 16);
    file[4] = 16;
    // Mode byte 4 is the dual-colour partition layout described above. Setting it to 3 further
    // down switches to single colour.
    file[6] = 4;
    // The four-byte end marker at the close of the first header sector.
    file[508] = 0x55, file[509] = 0xAA, file[510] = 0x55, file[511] = 0xAA;
    // Byte 20 is still zero here, and the check reports a file that was never completed.
    EXPECT_NE(CheckOfflineData(file).reason.find("never completed"), std::string::npos);
    // Frames in sectors 2-5, two clock blocks of one sector each in 6 and 7.
    const auto table = MakeClockBlockTable(3846, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                           {1, 0, 1, 0, 0, 0, 0, 0, 0});
    // Byte 20 holds the card sector where the clock blocks start, 6 + 3840. It also bounds the
    // frame sectors 2-5.
    PutU32(file, 20, 3846);
    // The table fills header bytes 25-81: 12 four-byte starts followed by 9 flag bytes.
    WriteClockBlockTable(table, std::span(file).subspan(25, 57));
    const OfflineCheck c = CheckOfflineData(file);
    ASSERT_TRUE(c.sound) << c.reason;
    EXPECT_EQ(c.layout, "partition");
    // The two one-sector blocks start at 3846 and 3847. Each later block repeats 3848, the first
    // card sector past the file's eight sectors.
    EXPECT_EQ(c.clocks.starts[11], 3848u);
    // Four frame sectors at four sectors per frame make one frame.
    EXPECT_EQ(c.frames, 1u);
    auto late = file;
    // Moves the second block's start to 3900, past the 3848 of the block after it, and the check
    // must name the clock block out of order.
    PutU32(late, 25 + 4, 3900);
    EXPECT_NE(CheckOfflineData(late).reason.find("clock block 2 starts before"), std::string::npos);
    auto single = file;
    single[6] = 3;  // single colour: two sectors per frame, still whole
    EXPECT_EQ(CheckOfflineData(single).frames, 2u);
    auto wide = file;
    PutU16(wide, 0, 16);  // 128 wide: 2048-byte planes, a frame of 8 sectors
    // The four frame sectors are only half of an eight-sector frame.
    EXPECT_NE(CheckOfflineData(wide).reason.find("not whole frames"), std::string::npos);
}

// The fixed seed makes all 3000 rounds the same on every run. Each round changes 1 to 4 bytes of a
// fresh copy. A crash would end the test binary, and an unsound result must still carry a reason.
TEST(OfflineCheck, RandomDamageNeverCrashes) {
    const auto good = SmallBorderedFile();
    std::mt19937 gen(1);
    for (int round = 0; round < 3000; ++round) {
        auto bad = good;
        const int changes = 1 + round % 4;
        for (int i = 0; i < changes; ++i) {
            // Mostly the structure bytes at the start of each sector.
            const std::size_t sector = gen() % (bad.size() / 512);
            // Half the time the offset falls in the first 128 bytes of a sector, where the
            // descriptors and page headers keep their fields.
            const std::size_t at = sector * 512 + (gen() % 2 ? gen() % 128 : gen() % 512);
            bad[at] = static_cast<uint8_t>(gen());
        }
        const OfflineCheck c = CheckOfflineData(bad);
        if (!c.sound) {
            ASSERT_FALSE(c.reason.empty());
        }
    }
}

}  // namespace
}  // namespace encode::testing
