// The screen-wide clock compiler of the arbitrary-partition modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/result_checks.h"
#include "clock/compile_clock.h"
#include "clock_test_support.h"
#include "core/document_tree.h"
#include "encode/sector_sink.h"

namespace {

using clocktest::ClockOf;
using clocktest::ReadHeader;
using clocktest::SectorAt;

// Narrows to `ClockRect`'s 16-bit fields: x and y signed, width and height unsigned. Values
// outside those ranges wrap.
core::ClockRect Rect(int x, int y, int w, int h) {
    return {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(w),
            static_cast<uint16_t>(h)};
}

class ScreenClock : public ::testing::Test {
  protected:
    void SetUp() override { clocktest::EnsureFonts(); }

    core::DocumentNode& AddScreen(const core::Scrn& screen) { return tree_.AddScreen(screen); }
    // Returns the window object held by the tree, so tests can compare its address with what a
    // renderer is handed.
    core::Neir& AddWindow(core::DocumentNode& program, std::unique_ptr<core::Neir> window) {
        return *tree_.AddWindow(program, std::move(window)).Window();
    }
    core::DocumentNode& AddProgram(core::DocumentNode& screen) {
        return tree_.AddProgram(screen, core::NewProgram());
    }

    struct Compiled {
        std::optional<std::string> error;
        core::ClockLayout layout;
        std::vector<uint8_t> bytes;
    };
    // `layout` is taken by value and copied into the result after the call, so the caller sees the
    // compiler's edits without its own copy changing. `error` is empty on success. `bytes` is
    // whatever reached the sink, including after a failure. A default-constructed `render` is
    // passed when none is given.
    Compiled Compile(core::DocumentNode& screenNode, core::ClockLayout layout,
                     const clocks::ClockWindowRenderer& render = {}) {
        encode::MemorySectorSink sink;
        Compiled out;
        out.error = testsupport::FailureMessage(clocks::CompileScreenClockWindows(
            *screenNode.Screen(), screenNode, layout, sink, render));
        out.layout = layout;
        out.bytes = sink.Bytes();
        return out;
    }

    core::DocumentTree tree_;
};

// Two programs each hold a digital window, at x 0 and at x 40, and a text window in between is
// skipped. Only the last one, at x 40, is kept. Block 0's header starts at bound 40, which shows
// it was built from that window.
TEST_F(ScreenClock, OnlyTheLastDigitalWindowOfTheScreenIsCompiled) {
    auto& screen =
        AddScreen(clocktest::Screen("QM-2A", "脱机+单色(任意分区)", "8扫", "直行", 128, 32));
    AddWindow(AddProgram(screen), clocktest::DigitalWindow(0, 0, 64, 16));
    auto& program2 = AddProgram(screen);
    auto text = clocktest::DigitalWindow(0, 0, 8, 8);
    text->typet = "文本";
    text->content = core::Playlist<core::Wenb>{};
    AddWindow(program2, std::move(text));
    AddWindow(program2, clocktest::DigitalWindow(40, 8, 64, 16));
    const auto kept = clocks::FindScreenClockWindows(screen);
    ASSERT_NE(kept.digital, nullptr);
    EXPECT_EQ(kept.digital->x, 40);
    EXPECT_EQ(kept.analog, nullptr);
    const auto c = Compile(screen, {});
    ASSERT_FALSE(c.error);
    EXPECT_EQ(ReadHeader(SectorAt(c.bytes, 0)).bounds[0], 40);
    EXPECT_EQ(c.layout.blockSectors[0], 2);
}

// With only an analog window, blocks 0 to 7 stay 0, and part flag 1 is the only one set.
TEST_F(ScreenClock, AnAnalogWindowAloneGivesBlocksEightToEleven) {
    auto& screen =
        AddScreen(clocktest::Screen("QM-2A", "脱机+单色(任意分区)", "8扫", "直行", 128, 64));
    const auto& window = AddWindow(AddProgram(screen), clocktest::AnalogWindow(0, 0, 64, 64));
    const auto c = Compile(screen, clocktest::WholeWindowAnalogLayout(window));
    ASSERT_FALSE(c.error);
    const std::array<int32_t, 12> counts{0, 0, 0, 0, 0, 0, 0, 0, 2, 61, 61, 61};
    EXPECT_EQ(c.layout.blockSectors, counts);
    const std::array<uint8_t, 9> flags{0, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(c.layout.partFlags, flags);
    EXPECT_EQ(c.layout.sectorsTotal, 185);
    // Hand headers carry the hand's bounds and no masks.
    const auto h = ReadHeader(SectorAt(c.bytes, 2));
    EXPECT_EQ(h.bounds[1], 64);
    EXPECT_TRUE(std::all_of(h.masks.begin(), h.masks.end(), [](uint8_t m) { return m == 0; }));
}

// The layout passed in has stale counts (7 sectors, block 3 = 4). They must be cleared to zero
// even though the screen has no clock window, and nothing is written.
TEST_F(ScreenClock, AScreenWithoutClocksGetsNoBlocks) {
    auto& screen =
        AddScreen(clocktest::Screen("QM-2A", "脱机+单色(任意分区)", "8扫", "直行", 128, 64));
    AddProgram(screen);
    core::ClockLayout layout;
    layout.sectorsTotal = 7;
    layout.blockSectors[3] = 4;
    const auto c = Compile(screen, layout);
    ASSERT_FALSE(c.error);
    EXPECT_EQ(c.layout.sectorsTotal, 0);
    EXPECT_EQ(c.layout.blockSectors, (std::array<int32_t, 12>{}));
    EXPECT_TRUE(c.bytes.empty());
}

// The same folded screen (`8列下折1次`) is compiled once for each model, and both must give the same
// bounds. No renderer is passed, so the hour and minute rects are preset here. The trailing notes
// give window x plus rect x, and the rect width.
TEST_F(ScreenClock, FoldsFollowTheOlderFoldedLayoutForEveryModel) {
    for (const char* model : {"QM-2A", "QM-A"}) {
        core::DocumentTree tree;
        auto& screen = tree.AddScreen(
            clocktest::Screen(model, "脱机+单色(任意分区)", "8扫", "8列下折1次", 64, 32));
        auto window = clocktest::DigitalWindow(8, 0, 32, 16);
        ClockOf(*window).gouc_s = "y";
        ClockOf(*window).gouc_f = "y";
        tree.AddWindow(tree.AddProgram(screen, core::NewProgram()), std::move(window));
        core::ClockLayout layout;
        layout.fieldRects[core::kFieldHour] = Rect(0, 0, 8, 16);     // X0 8, BW 8
        layout.fieldRects[core::kFieldMinute] = Rect(2, 0, 20, 16);  // X0 10, BW 20
        encode::MemorySectorSink sink;
        // `layout` is passed by reference, so the block counts checked below are the ones the
        // compiler wrote into it.
        ASSERT_TRUE(testsupport::Succeeded(
            clocks::CompileScreenClockWindows(*screen.Screen(), screen, layout, sink)));
        const auto& bytes = sink.Bytes();
        // Block 0: the whole chain (one past the end) and 16 masks.
        const auto b0 = ReadHeader(SectorAt(bytes, 0));
        EXPECT_EQ(std::vector<uint16_t>(b0.bounds.begin(), b0.bounds.begin() + 6),
                  (std::vector<uint16_t>{16, 24, 24, 72, 72, 80}))
            << model;
        EXPECT_EQ(b0.count, 1u);  // ceil(64 x 8 / 512)
        // Fields: e_0 and e_last only, no masks.
        const auto hour = ReadHeader(SectorAt(bytes, clocktest::BlockStart(layout, 5)));
        EXPECT_EQ(std::vector<uint16_t>(hour.bounds.begin(), hour.bounds.begin() + 3),
                  (std::vector<uint16_t>{16, 32, 0}))
            << model;
        EXPECT_TRUE(
            std::all_of(hour.masks.begin(), hour.masks.end(), [](uint8_t m) { return m == 0; }));
        EXPECT_EQ(hour.count, 1u);
        const auto minute = ReadHeader(SectorAt(bytes, clocktest::BlockStart(layout, 6)));
        EXPECT_EQ(std::vector<uint16_t>(minute.bounds.begin(), minute.bounds.begin() + 3),
                  (std::vector<uint16_t>{18, 62, 0}))
            << model;
        // 25 = one header sector plus 24.
        EXPECT_EQ(layout.blockSectors[5], 25);
    }
}

// On a dual-colour screen the block-0 header still counts 1, but the block grows to 3 sectors. The
// extra sector comes from packing the green plane as well.
TEST_F(ScreenClock, DualColourBackgroundPacksGreenWhileItsCountStays) {
    auto& screen =
        AddScreen(clocktest::Screen("QM-A", "脱机+双色(任意分区)", "8扫", "直行", 64, 32));
    AddWindow(AddProgram(screen), clocktest::DigitalWindow(0, 0, 64, 16));
    const auto c = Compile(screen, {});
    ASSERT_FALSE(c.error);
    EXPECT_EQ(ReadHeader(SectorAt(c.bytes, 0)).count, 1u);
    EXPECT_EQ(c.layout.blockSectors[0], 3);  // header and 1024 bytes
}

TEST_F(ScreenClock, KeptWindowsAreRenderedFirstSoTheRectanglesAreTheirOwn) {
    auto& screen =
        AddScreen(clocktest::Screen("QM-2A", "脱机+单色(任意分区)", "8扫", "直行", 128, 64));
    auto& program = AddProgram(screen);
    auto digital = clocktest::DigitalWindow(0, 0, 64, 32);
    ClockOf(*digital).gouc_f = "y";
    auto& kept = AddWindow(program, std::move(digital));
    AddWindow(program, clocktest::AnalogWindow(64, 0, 64, 64));
    std::vector<const core::Neir*> rendered;
    // Records each window it is given. For the kept digital window it sets the minute rect to 4,4.
    // For any other window it sets all four analog rects to the full 64x64.
    const clocks::ClockWindowRenderer render =
        [&](core::Neir& window, core::ClockLayout& layout) -> core::Result<void> {
        rendered.push_back(&window);
        if (&window == &kept)
            layout.fieldRects[core::kFieldMinute] = Rect(4, 4, 16, 16);
        else
            for (auto& r : layout.analogRects) r = Rect(0, 0, 64, 64);
        return core::Done();
    };
    // A stale minute rect at x 40 is passed in. The header bound of 4 then shows that the
    // renderer's rect replaced it before headers were built. The digital window sits at x 0, so 0
    // + 4 = 4.
    core::ClockLayout stale;
    stale.fieldRects[core::kFieldMinute] = Rect(40, 4, 16, 16);
    const auto c = Compile(screen, stale, render);
    ASSERT_FALSE(c.error);
    ASSERT_EQ(rendered.size(), 2u);
    EXPECT_EQ(rendered[0], &kept);
    const auto minute = ReadHeader(SectorAt(c.bytes, clocktest::BlockStart(c.layout, 6)));
    EXPECT_EQ(minute.bounds[0], 4);
    EXPECT_EQ(c.layout.blockSectors[core::kBlockAnalogFace], 2);

    // A renderer that fails makes the compiler return its message unchanged. Nothing reaches the
    // sink.
    const clocks::ClockWindowRenderer failing = [](core::Neir&, core::ClockLayout&) {
        return core::Result<void>(core::Failure{"“x”不是有效的整数值"});
    };
    const auto stopped = Compile(screen, {}, failing);
    EXPECT_EQ(stopped.error, "“x”不是有效的整数值");
    EXPECT_TRUE(stopped.bytes.empty());
}

}  // namespace
