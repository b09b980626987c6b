// The analog face and hand blocks of the per-window compiler, and the
// pictures of the face and the hands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/result_checks.h"
#include "clock/analog_clock.h"
#include "clock/compile_clock.h"
#include "clock_test_support.h"
#include "encode/sector_sink.h"

namespace {

using clocktest::ClockOf;
using clocktest::ReadHeader;
using clocktest::SectorAt;

// Packed blue-green-red, so yellow is 0x00FFFF.
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;

// The error message, if compiling failed, together with the layout as compiling left it and the
// bytes written to the sink.
struct Compiled {
    std::optional<std::string> error;
    core::ClockLayout layout;
    std::vector<uint8_t> bytes;
};

// Starts from a layout in which the whole window is the analog clock and writes the sectors into
// memory. FailureMessage turns the result into an optional message.
Compiled Compile(const core::Scrn& screen, const core::Neir& window) {
    encode::MemorySectorSink sink;
    core::ClockLayout layout = clocktest::WholeWindowAnalogLayout(window);
    Compiled out;
    out.error =
        testsupport::FailureMessage(clocks::CompileClockWindow(screen, window, layout, {}, sink));
    out.layout = layout;
    out.bytes = sink.Bytes();
    return out;
}

// Assumes the clock's face settings can be read. The tests that call it never make them
// unreadable.
render::analog::FaceSettings Face(const core::Shiz& clock) {
    return render::analog::ReadFaceSettings(clock).value();
}

class AnalogBlocks : public ::testing::Test {
  protected:
    void SetUp() override { clocktest::EnsureFonts(); }
};

// Each hand block is one header sector plus 60 images, one per position. The face block is one
// header sector plus its image sectors. For example, 16扫 gives 2 sectors per image, so each hand
// block is 1 + 120 = 121 sectors and the face block is 1 + 2 = 3. The blocks before the face hold
// nothing, and only part flag 1 is set.
TEST_F(AnalogBlocks, FaceAndSixtyPositionsOfEachHand) {
    struct Case {
        const char* model;
        const char* mode;
        const char* scan;
        const char* fold;
        int faceData;   // sectors of the face image
        int handImage;  // sectors of one hand image
        uint8_t faceColour;
    };
    const Case cases[] = {
        {"QM-2A", "脱机+单色", "8扫", "直行", 1, 1, 0},
        {"QM-2A", "脱机+双色", "8扫", "直行", 2, 1, 2},  // green doubles the face only
        {"QM-A", "脱机+单色", "8扫", "直行", 1, 1, 0},
        {"QM-A", "脱机+双色", "4扫", "8列上折1次", 2, 1, 2},
        {"QM-2A", "脱机+单色", "16扫", "直行", 2, 2, 0},
    };
    for (const Case& c : cases) {
        const auto screen = clocktest::Screen(c.model, c.mode, c.scan, c.fold, 128, 64);
        const auto window = clocktest::AnalogWindow(32, 8, 64, 48);
        const Compiled out = Compile(screen, *window);
        ASSERT_FALSE(out.error) << *out.error;
        const std::string what = std::string(c.model) + c.mode + c.scan + c.fold;
        EXPECT_EQ(out.layout.blockSectors[core::kBlockAnalogFace], 1 + c.faceData) << what;
        for (int b : {core::kBlockHourHand, core::kBlockMinuteHand, core::kBlockSecondHand})
            EXPECT_EQ(out.layout.blockSectors[b], 1 + 60 * c.handImage) << what;
        for (int b = 0; b < core::kBlockAnalogFace; ++b) EXPECT_EQ(out.layout.blockSectors[b], 0);
        const std::array<uint8_t, 9> flags{0, 1, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(out.layout.partFlags, flags) << what;
        const auto face = ReadHeader(SectorAt(out.bytes, 0));
        EXPECT_EQ(face.colour, c.faceColour) << what;
        EXPECT_EQ(face.count, static_cast<uint32_t>(c.handImage)) << what;
        // Sectors are 512 bytes, so the layout's total must equal the byte count divided by 512.
        EXPECT_EQ(out.layout.sectorsTotal, static_cast<int32_t>(out.bytes.size() / 512));
    }
}

TEST_F(AnalogBlocks, HandHeadersByLayout) {
    const auto window = clocktest::AnalogWindow(32, 8, 64, 48);
    // From the expected colours below, 黄 gives 2, 红 gives 0 and 绿 gives 1 in the hand headers.
    ClockOf(*window).shiz_yans = "黄";
    ClockOf(*window).fenz_yans = "红";
    ClockOf(*window).miaoz_yans = "绿";
    {
        // Newer model, unfolded: the hand rectangle's bounds; the hour hand's
        // masks from the window's first column, none for the others.
        const auto screen = clocktest::Screen("QM-2A", "脱机+单色", "8扫", "直行", 128, 64);
        const Compiled c = Compile(screen, *window);
        const uint8_t colours[] = {2, 0, 1};
        for (int hand = 0; hand < 3; ++hand) {
            const int block = core::kBlockHourHand + hand;
            const auto h = ReadHeader(SectorAt(c.bytes, clocktest::BlockStart(c.layout, block)));
            // The window starts at x = 32 and is 64 wide, so its bounds run from 32 to 32 + 64 =
            // 96.
            EXPECT_EQ(h.bounds[0], 32);
            EXPECT_EQ(h.bounds[1], 96);
            EXPECT_EQ(h.colour, colours[hand]);
            EXPECT_EQ(h.count, 1u);
            const bool anyMask =
                std::any_of(h.masks.begin(), h.masks.end(), [](uint8_t m) { return m != 0; });
            EXPECT_EQ(anyMask, hand == 0) << hand;
        }
    }
    {
        // Older model, folded: the window's chain and every mask 0xFF.
        const auto screen = clocktest::Screen("QM-A", "脱机+单色", "4扫", "8列上折1次", 128, 64);
        const Compiled c = Compile(screen, *window);
        const auto h =
            ReadHeader(SectorAt(c.bytes, clocktest::BlockStart(c.layout, core::kBlockSecondHand)));
        EXPECT_EQ(std::vector<uint16_t>(h.bounds.begin(), h.bounds.begin() + 7),
                  (std::vector<uint16_t>{64, 72, 72, 183, 184, 191, 0}));
        EXPECT_EQ(std::vector<uint8_t>(h.masks.begin(), h.masks.begin() + 9),
                  (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}));
    }
}

// Positions count sixtieths of a turn: 0 points up, 15 right, 30 down and 45 left. The pixels
// checked lie 6 from the centre for the hour hand and 10 for the minute and second hands.
TEST_F(AnalogBlocks, HandsPointWhereTheirPositionSays) {
    platform::Bitmap face(64, 48);  // centre (32, 24), R 24
    struct Case {
        render::analog::Hand hand;
        int position;
        int x, y;  // a pixel half-way along the hand
    };
    const Case cases[] = {
        {render::analog::Hand::Hour, 0, 32, 24 - 6},
        {render::analog::Hand::Hour, 15, 32 + 6, 24},
        {render::analog::Hand::Minute, 30, 32, 24 + 10},
        {render::analog::Hand::Minute, 45, 32 - 10, 24},
        {render::analog::Hand::Second, 0, 32, 24 - 10},
        {render::analog::Hand::Second, 30, 32, 24 + 10},
    };
    for (const Case& c : cases) {
        face.Fill(0);
        clocks::DrawClockHand(face, c.hand, c.position);
        EXPECT_EQ(face.Pixel(c.x, c.y), kYellow) << static_cast<int>(c.hand) << " " << c.position;
        // The opposite side, beyond the tail, stays dark.
        EXPECT_EQ(face.Pixel(2 * 32 - c.x, 2 * 24 - c.y), 0u);
    }
    face.Fill(0);
    clocks::DrawClockHand(face, render::analog::Hand::Second, 15);
    EXPECT_EQ(face.Pixel(32, 24), kYellow);  // the centre dot
}

TEST_F(AnalogBlocks, FaceMarksAndColours) {
    auto window = clocktest::AnalogWindow(0, 0, 100, 100);
    core::Shiz& clock = ClockOf(*window);
    clock.gud = "";
    clock.shib_x = clock.shib_y = "8";
    clock.shib_xing = "方形";
    clock.shib_yans = "绿";
    clock.fenb_x = clock.fenb_y = "1";
    clock.fenb_xing = "圆形";
    clock.fenb_yans = "红";
    // Starts as an empty bitmap, and DrawAnalogFace gives it the window's size.
    platform::Bitmap face;
    clocks::DrawAnalogFace(face, *window, Face(clock));
    ASSERT_EQ(face.Width(), 100);
    // Hour mark at 3 o'clock: the box (91, 46, 99, 54) in green.
    EXPECT_EQ(face.Pixel(91, 46), kGreen);
    EXPECT_EQ(face.Pixel(98, 53), kGreen);
    EXPECT_EQ(face.Pixel(99, 50), 0u);
    // A 1 x 1 minute mark at minute 1 is its own pixel in red.
    const auto g = render::analog::FaceGeometryOf(100, 100, 8, 8);
    const auto p = render::analog::MarkCentre(g, 1, 60);
    EXPECT_EQ(face.Pixel(p.x, p.y), kRed);
    // A reduced hour mark at 1 o'clock keeps an elliptic core in green.
    const auto q = render::analog::MarkCentre(g, 1, 12);
    EXPECT_EQ(face.Pixel(q.x, q.y), kGreen);
    EXPECT_EQ(face.Pixel(50, 50), 0u);

    // Hour marks outside the colour list take the minute marks' colour.
    clock.shib_yans = "紫";
    clocks::DrawAnalogFace(face, *window, Face(clock));
    // 紫 is not a known colour, so the hour marks take the minute marks' red.
    EXPECT_EQ(face.Pixel(92, 47), kRed);
}

TEST_F(AnalogBlocks, FaceOutlineFollowsTheWindowsFrame) {
    auto window = clocktest::AnalogWindow(0, 0, 40, 30);
    ClockOf(*window).gud = "";
    // 双线 draws two pixel columns of outline, at x = 0 and x = 1.
    window->Biank = "双线";
    window->BiankColor = "黑";  // any other colour text: yellow
    platform::Bitmap face;
    clocks::DrawAnalogFace(face, *window, Face(ClockOf(*window)));
    EXPECT_EQ(face.Pixel(0, 15), kYellow);
    EXPECT_EQ(face.Pixel(1, 15), kYellow);
    EXPECT_EQ(face.Pixel(39, 29), kYellow);
}

TEST_F(AnalogBlocks, ASizeThatIsNoNumberStopsBeforeAnySector) {
    const auto screen = clocktest::Screen("QM-2A", "脱机+单色", "8扫", "直行", 128, 64);
    // Each size field is paired with the name its error message uses.
    const std::pair<std::string core::Shiz::*, const char*> fields[] = {
        {&core::Shiz::gud_dax, "刻度字号"},
        {&core::Shiz::shib_x, "时标宽度"},
        {&core::Shiz::shib_y, "时标高度"},
        {&core::Shiz::fenb_x, "分标宽度"},
        {&core::Shiz::fenb_y, "分标高度"}};
    for (const auto& [field, name] : fields) {
        auto window = clocktest::AnalogWindow(0, 0, 64, 48);
        // A fraction is not an integer, so the message names the field and the compile writes no
        // sector at all.
        ClockOf(*window).*field = "6.5";
        const Compiled c = Compile(screen, *window);
        ASSERT_TRUE(c.error);
        EXPECT_EQ(*c.error, std::string(name) + "：“6.5”不是有效的整数值");
        EXPECT_TRUE(c.bytes.empty());
    }
}

}  // namespace
