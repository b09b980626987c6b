// The frame encoder: frame block sizes, the frame rules, the append of an
// arbitrary-partition build, and the hand-off over the two frame banks.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "compile/frame_encoder.h"
#include "compile_fixture.h"

namespace compiletest {
namespace {

TEST(FrameBlockSizeTest, RoundsThePlaneUpToWholeKilobytes) {
    struct Case {
        int width;
        const char* scan;
        const char* fold;
        std::optional<uint32_t> size;
    };
    const Case cases[] = {
        {400, "16扫", "直行", 7168},  // 6400
        {400, "8扫", "直行", 4096},   // 3200
        {1024, "静态", "直行", 1024},  // no rounding
        {1024, "16扫", "直行", 16384},
        {64, "9扫", "直行", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compile::FrameBlockSize(c.width, c.scan, c.fold), c.size)
            << c.width << " " << c.scan;
}

TEST_F(CompileTest, FrameRulesOfTheOlderAndUnknownModels) {
    platform::Bitmap picture(64, 32);
    picture.Fill(0xFF0000);  // blue
    std::vector<uint8_t> red(70000, 0), green(54000, 0);
    // QM-A+ takes QM-A's plain layout: a blue pixel lights nothing.
    auto e = compile::EncodeFramePlanes(picture, {"QM-A+", "同步+双色", "8扫", "直行", 64, 32},
                                        red, green);
    ASSERT_TRUE(e.encoded) << e.reason;
    EXPECT_EQ(e.bandHeight, 8);
    EXPECT_TRUE(e.dual);
    EXPECT_EQ(std::count(red.begin(), red.begin() + e.planeSize, 0), e.planeSize);
    // A model outside both lists: the plain mapping with G = 4.
    picture.Fill(0xFFFFFF);
    e = compile::EncodeFramePlanes(picture, {"XX", "同步+单色", "4扫", "直行", 64, 32}, red, green);
    ASSERT_TRUE(e.encoded) << e.reason;
    EXPECT_EQ(e.bandHeight, 4);
    EXPECT_FALSE(e.dual);
    EXPECT_EQ(red[0], 0xFF);
    // A pair without a layout is refused with its reason.
    e = compile::EncodeFramePlanes(picture, {"QM-D", "同步+单色", "9扫", "直行", 64, 32}, red,
                                   green);
    EXPECT_FALSE(e.encoded);
    EXPECT_FALSE(e.reason.empty());
}

struct AppendCase {
    const char* mode;
    uint32_t sectorsPerFrame;
};

class AppendTest : public CompileTest, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(AppendTest, FramesOfA400By128ScreenAppendWholeBlocks) {
    auto& screen = AddScreen(GetParam().mode, "QM-D", 400, 128, "16扫", "直行");
    AddWindow(AddProgram(screen), core::WindowCommand::StaticText);
    core::ProgramDocument().SetCurrentScreenFromNode(&screen);
    screen.Screen()->sd_size = "100000";
    core::ProgramDocument().Pictures().Frame(*screen.Screen()).SetSize(400, 128);
    core::ProgramDocument().Pictures().Frame(*screen.Screen()).Fill(0xFFFFFF);
    const auto result = Build(screen, [](core::DocumentNode&) -> core::Result<void> {
        for (int i = 0; i < 3; ++i) compile::EncodeScreenFrame();
        return core::Done();
    });
    ASSERT_EQ(result.state, compile::OfflineBuild::State::Done) << result.error;
    EXPECT_EQ(result.frames, 3);
    EXPECT_EQ(result.sectors, 2 + 3 * GetParam().sectorsPerFrame);
    const auto bytes = ReadBytes(OutPath());
    // Plane bytes, then zeros up to the block.
    EXPECT_EQ(bytes[1024], 0xFF);
    EXPECT_EQ(bytes[1024 + 6399], 0xFF);
    EXPECT_EQ(bytes[1024 + 6400], 0x00);
    EXPECT_EQ(bytes[1024 + 7167], 0x00);
    const auto check = Check();
    EXPECT_TRUE(check.sound) << check.reason;
    EXPECT_EQ(check.frames, 3u);
    // Once the build let go of the file, a frame goes nowhere.
    compile::EncodeScreenFrame();
    EXPECT_EQ(ReadBytes(OutPath()).size(), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Modes, AppendTest,
                         ::testing::Values(AppendCase{"脱机+双色(任意分区)", 28},
                                           AppendCase{"脱机+单色(任意分区)", 14}));

TEST_F(CompileTest, PreviewFramesAreEncodedButNeverAppended) {
    for (const char* mode : {"脱机+单色", "脱机+单色(任意分区)"}) {
        tree_.Clear();
        auto& screen = AddScreen(mode);
        core::ProgramDocument().SetCurrentScreenFromNode(&screen);
        core::ProgramDocument().Pictures().Frame(*screen.Screen()).SetSize(64, 32);
        core::ProgramDocument().Pictures().Frame(*screen.Screen()).Fill(0xFFFFFF);
        core::SectorsWritten = 0;
        std::fill(encode::RedPlane.begin(), encode::RedPlane.begin() + 1024, 0);
        compile::EncodeScreenFrame();
        EXPECT_EQ(encode::RedPlane[0], 0x03) << mode;  // two bands of 16 rows
        EXPECT_EQ(core::SectorsWritten, 0) << mode;
    }
}

class HandoffTest : public CompileTest {
  protected:
    core::DocumentNode& SyncScreen() {
        auto& screen = AddScreen("同步+单色");
        core::ProgramDocument().SetCurrentScreenFromNode(&screen);
        core::ProgramDocument().Pictures().Frame(*screen.Screen()).SetSize(64, 32);
        return screen;
    }
    void Frame(core::DocumentNode& screen, uint32_t colour) {
        core::ProgramDocument().Pictures().Frame(*screen.Screen()).Fill(colour);
        compile::EncodeScreenFrame();
    }
    // 64 x 32 at 16扫: two bands, so a white frame gives 0x03.
    static uint8_t FirstRedByte(int bank) { return encode::PlanesOfBank(bank).red[0]; }
};

TEST_F(HandoffTest, FirstFrameLandsInBankOneAndTheBanksAlternate) {
    auto& screen = SyncScreen();
    compile::BeginFrameStream();
    std::atomic<bool> stop{false};
    std::atomic<int> switches{0};
    std::thread sender([&] {
        while (compile::TakeFrameFromEncoder([&] { return stop.load(); },
                                             std::chrono::milliseconds(50)))
            ++switches;
    });
    Frame(screen, 0xFFFFFF);  // into bank 1, handed over (the encoder waits up to 1 s)
    EXPECT_EQ(FirstRedByte(1), 0x03);
    EXPECT_EQ(compile::FrameBank, 1);
    EXPECT_EQ(encode::RedPlane.data(), encode::PlanesOfBank(0).red.data());
    EXPECT_EQ(compile::SenderPlanes().red.data(), encode::PlanesOfBank(1).red.data());
    Frame(screen, 0x000000);  // into bank 0
    EXPECT_EQ(FirstRedByte(0), 0x00);
    EXPECT_EQ(FirstRedByte(1), 0x03);
    EXPECT_EQ(compile::FrameBank, 0);
    stop = true;
    sender.join();
    compile::EndFrameStream();
    EXPECT_EQ(switches, 2);
}

TEST_F(HandoffTest, WithoutAStreamTheEncoderNeitherWaitsNorSignals) {
    auto& screen = SyncScreen();
    Frame(screen, 0xFFFFFF);
    Frame(screen, 0xFFFFFF);
    EXPECT_FALSE(core::FrameReadyEvent.Wait(std::chrono::milliseconds(0)));
    EXPECT_EQ(compile::FrameBank, 0);
    EXPECT_EQ(encode::RedPlane.data(), encode::PlanesOfBank(1).red.data());
}

TEST_F(HandoffTest, MultiScreenSyncPointsAtBankZeroWithoutWaiting) {
    auto& screen = SyncScreen();
    compile::BeginFrameStream();
    core::GroupSyncActive = 1;
    Frame(screen, 0xFFFFFF);
    EXPECT_EQ(compile::FrameBank, 1);
    EXPECT_EQ(encode::RedPlane.data(), encode::PlanesOfBank(0).red.data());
    EXPECT_FALSE(core::FrameReadyEvent.Wait(std::chrono::milliseconds(0)));
    compile::EndFrameStream();
}

TEST_F(HandoffTest, SlowSenderNeverSwitchesToAFrameWhoseWaitEnded) {
    SyncScreen();
    compile::BeginFrameStream();
    // The encoder hands a frame over and times out: the frame stays in its
    // bank and the next one overwrites it.
    compile::HandFrameToSender(std::chrono::milliseconds(1));
    EXPECT_EQ(compile::FrameBank, 0);
    EXPECT_EQ(encode::RedPlane.data(), encode::PlanesOfBank(1).red.data());
    EXPECT_EQ(compile::EncoderHandoff, 0);
    // A sender that arrives afterwards finds nothing handed over and does not
    // switch to the bank the encoder is filling.
    int polls = 0;
    EXPECT_FALSE(compile::TakeFrameFromEncoder([&] { return ++polls > 50; },
                                               std::chrono::milliseconds(1)));
    EXPECT_EQ(compile::FrameBank, 0);
    compile::EndFrameStream();
}

}  // namespace
}  // namespace compiletest
