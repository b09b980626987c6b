#include "encode/screen_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/field_values.h"
#include "core/screen_settings_rules.h"
#include "encode/bit_planes.h"
#include "encode/globals.h"
#include "encode/plane_encoder.h"
#include "encode/plane_layout.h"
#include "test_pictures.h"

namespace encode {
namespace {

struct FormatCase {
    ScreenShape screen;
    bool ok;
    int bandHeight;
    long planeSize;
    long capacity;
    const char* reasonPart;  // a piece of the reason; "" when ok
};

TEST(ScreenFormatTest, AcceptsAndRefusesWithAReason) {
    const FormatCase cases[] = {
        {{"QM-D", "脱机+单色", "16扫", "直行", 400, 128}, true, 16, 6400, 70000, ""},
        {{"QM-D", "脱机+双色", "16扫", "直行", 1000, 128}, true, 16, 16000, 16000, ""},
        {{"QM-D", "脱机+双色", "16扫", "直行", 1008, 128}, false, 16, 16128, 16000, "16128"},
        {{"QM-D", "脱机+单色", "16扫", "直行", 1800, 512}, true, 16, 28800, 70000, ""},
        {{"QM-D", "同步+单色", "静态", "直行", 1800, 512}, true, 1, 1800, 70000, ""},
        {{"QM-D", "脱机+单色", "16扫", "直行", 404, 128}, false, 16, 6464, 70000, "8的倍数"},
        {{"QM-B", "脱机+单色", "4扫", "16列上折1次", 40, 32}, false, 8, 320, 70000, "16的倍数"},
        {{"QM-B", "脱机+单色", "4扫", "16列上折1次", 48, 32}, true, 8, 384, 70000, ""},
        {{"QM-B", "脱机+单色", "静态", "直行", 64, 32}, false, 0, 0, 0, "静态"},
        {{"QM-2A", "脱机+单色", "8扫", "8列上折3次", 64, 32}, false, 0, 0, 0, "8列上折3次"},
        {{"QM-Z", "脱机+单色", "4扫", "直行", 64, 32}, false, 0, 0, 0, "QM-Z"},
        // A control character in a value the refusal names shows as a sign.
        {{"QM\x01"
          "A",
          "脱机+单色", "4扫", "直行", 64, 32},
         false,
         0,
         0,
         0,
         "不支持的控制卡型号“QM␁A”!"},
        {{"QM-2A", "脱机+单色", "8\x1b扫", "直行", 64, 32},
         false,
         0,
         0,
         0,
         "控制卡QM-2A不支持“8␛扫”与“直行”的组合!"},
        {{"QM-D", "脱机+单色", "4扫", "直行", 0, 32}, false, 4, 0, 70000, "大于0"},
        {{"QM-D", "脱机+单色", "4扫", "直行", 64, -8}, false, 4, 0, 70000, "大于0"},
        // QM-A+ writes its green plane in every mode with the 4扫 折1次 pairs.
        {{"QM-A+", "脱机+单色", "4扫", "8列上折1次", 1800, 32}, true, 8, 14400, 16000, ""},
    };
    for (const FormatCase& c : cases) {
        const ScreenFormatCheck check = ScreenFormat(c.screen);
        const std::string where = std::string(c.screen.model) + " " + std::string(c.screen.mode) +
                                  " " + std::string(c.screen.scan) + " " +
                                  std::string(c.screen.fold) + " " + std::to_string(c.screen.width);
        EXPECT_EQ(check.ok, c.ok) << where;
        EXPECT_EQ(check.bandHeight, c.bandHeight) << where;
        EXPECT_EQ(check.planeSize, c.planeSize) << where;
        EXPECT_EQ(check.capacity, c.capacity) << where;
        if (c.ok) {
            EXPECT_TRUE(check.reason.empty()) << where;
        } else {
            EXPECT_NE(check.reason.find(c.reasonPart), std::string::npos)
                << where << ": " << check.reason;
        }
    }
}

// A size no box takes comes from a project file: the refusal names the
// screen and the size it holds.
// The models the 型号 list offers are the models the encoder has layouts
// for: a box that takes a model never takes one every path refuses.
TEST(ScreenFormatTest, TheModelsTheListOffersAreTheModelsTheEncoderKnows) {
    for (const std::string_view model : core::kCardModelItems)
        EXPECT_NE(ModelFamilyOf(model), ModelFamily::Unknown) << model;
    for (const char* other : {"160", "", "QM-ZZ", "qm-d"}) {
        EXPECT_FALSE(core::IsCardModel(other)) << other;
        EXPECT_EQ(ModelFamilyOf(other), ModelFamily::Unknown) << other;
    }
}

TEST(ScreenFormatTest, ASizeOfNothingNamesTheScreenAndItsSize) {
    core::Scrn screen;
    screen.Name = "屏一";
    screen.Type = "QM-D";
    screen.MS = "脱机+单色";
    screen.SM = "4扫";
    screen.ZL = "直行";
    screen.w = 0;
    screen.h = 32;
    EXPECT_EQ(ScreenFormat(screen).reason, "显示屏“屏一”的尺寸 0 x 32：屏幕的宽度和高度必须大于0!");
}

TEST(ScreenFormatTest, RowsBelowTheEighthBandAreLeftOutNotRefused) {
    const ScreenFormatCheck check = ScreenFormat({"QM-D", "脱机+单色", "16扫", "直行", 64, 130});
    EXPECT_TRUE(check.ok);
    EXPECT_EQ(check.rowsCarried, 128);
    EXPECT_EQ(ScreenFormat({"QM-A+", "脱机+双色", "8扫", "直行", 64, 64}).rowsCarried, 32);
}

// The entry point on the frame banks refuses what does not fit: an oversized
// dual-colour plane would run from the red plane into the green one.
TEST(EncodeBitPlanesTest, WritesTheBankPlanesOnlyWhenTheyFit) {
    PointPlanesAtBank(1);
    for (auto& bank : FrameBanks) bank.fill(0xEE);
    const platform::Bitmap wide = testing::NoisePicture(1008, 16, 1);
    EncodeBitPlanes(wide, {"QM-D", "脱机+双色", "16扫", "直行"});
    for (const auto& bank : FrameBanks)
        for (const uint8_t byte : bank) ASSERT_EQ(byte, 0xEE);

    const platform::Bitmap fits = testing::NoisePicture(1000, 16, 1);
    EncodeBitPlanes(fits, {"QM-D", "脱机+双色", "16扫", "直行"});
    std::vector<uint8_t> red(16000, 0xEE), green(16000, 0xEE);
    ASSERT_TRUE(
        EncodePlanes(fits, *ChoosePlaneLayout("QM-D", "脱机+双色", "16扫", "直行"), red, green));
    EXPECT_TRUE(std::equal(red.begin(), red.end(), RedPlane.begin()));
    EXPECT_TRUE(std::equal(green.begin(), green.end(), GreenPlane.begin()));
    EXPECT_EQ(RedPlane.data(), FrameBanks[1].data() + kFrameHeaderRoom);
    EXPECT_EQ(GreenPlane.data(), RedPlane.data() + kGreenPlaneOffset);
    // Bank 0 and the header room of bank 1 are untouched.
    for (const uint8_t byte : FrameBanks[0]) ASSERT_EQ(byte, 0xEE);
    for (size_t i = 0; i < kFrameHeaderRoom; ++i) ASSERT_EQ(FrameBanks[1][i], 0xEE);
    for (size_t i = kFrameHeaderRoom + kGreenPlaneOffset + 16000; i < FrameBanks[1].size(); ++i)
        ASSERT_EQ(FrameBanks[1][i], 0xEE);
}

}  // namespace
}  // namespace encode
