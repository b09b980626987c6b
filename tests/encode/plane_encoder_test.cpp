#include "encode/plane_encoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "test_pictures.h"

namespace encode {

// plane_encoder_portable.cpp: the fast encoder without processor-specific clones.
bool EncodePlanesPortable(const platform::Bitmap& picture, const PlaneLayout& layout,
                          std::span<uint8_t> red, std::span<uint8_t> green);

namespace {

using Encoder = std::function<bool(const platform::Bitmap&, const PlaneLayout&, std::span<uint8_t>,
                                   std::span<uint8_t>)>;

const std::vector<std::pair<const char*, Encoder>>& BothEncoders() {
    static const std::vector<std::pair<const char*, Encoder>> encoders = {
        {"fast", EncodePlanes},
        {"portable", EncodePlanesPortable},
        {"reference", EncodePlanesReference}};
    return encoders;
}

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0x0000FF;

// One lit pixel on black, encoded into zeroed planes: exactly the expected
// byte of each plane holds the expected bits, every other byte stays 0.
struct OnePixelCase {
    const char* model;
    const char* mode;
    const char* scan;
    const char* fold;
    int width, height;
    int x, y;
    uint32_t colour;
    long redIndex;  // -1: the red plane stays all 0
    uint8_t redByte;
    long greenIndex;  // -1: the green plane stays all 0
    uint8_t greenByte;
};

const OnePixelCase kOnePixelCases[] = {
    // Plain band mapping of the newer models.
    {"QM-D", "脱机+单色", "16扫", "直行", 400, 128, 5, 17, kRed, 405, 0x02, -1, 0},
    {"QM-D", "脱机+单色", "16扫", "直行", 400, 128, 5, 127, kRed, 15 * 400 + 5, 0x80, -1, 0},
    {"QM-D", "脱机+单色", "16扫", "直行", 400, 128, 0, 0, kRed, 0, 0x01, -1, 0},
    {"QM-U", "脱机+单色", "静态", "直行", 64, 8, 9, 7, kRed, 9, 0x80, -1, 0},
    {"QM-U", "脱机+单色", "静态", "直行", 64, 16, 9, 8, kRed, -1, 0, -1, 0},  // row 8 left out
    {"QM-D", "同步+双色", "8扫", "直行", 32, 64, 3, 9, 0x0080'7F, -1, 0, 35, 0x02},
    {"QM-D", "同步+单色", "8扫", "直行", 32, 64, 3, 9, 0x0080'7F, -1, 0, -1, 0},
    {"QM-E", "脱机+单色", "4扫", "16列下折1次", 32, 32, 20, 13, kRed, 5 * 32 + 20, 0x02, -1, 0},
    {"QM-D", "脱机+单色", "16扫", "直行", 16, 130, 1, 128, kRed, -1, 0, -1, 0},  // below band 7
    // Fold layouts of the older models.
    {"QM-B", "脱机+单色", "8扫", "8列上折1次", 16, 32, 3, 2, kRed, 67, 0x01, -1, 0},
    {"QM-B", "脱机+单色", "8扫", "8列上折1次", 16, 32, 3, 10, kRed, 75, 0x01, -1, 0},
    {"QM-B", "脱机+单色", "8扫", "8列上折1次", 16, 32, 11, 10, kRed, 91, 0x01, -1, 0},
    {"QM-B", "脱机+单色", "8扫", "8列上折1次", 16, 32, 3, 18, kRed, 67, 0x02, -1, 0},
    {"QM-B", "脱机+单色", "8扫", "8列下折1次", 16, 32, 3, 2, kRed, 75, 0x01, -1, 0},
    {"QM-B", "脱机+单色", "8扫", "8列下折1次", 16, 32, 3, 10, kRed, 67, 0x01, -1, 0},
    {"QM-C", "脱机+单色", "2扫", "8列上折7次", 16, 16, 0, 14, kRed, 56, 0x01, -1, 0},
    {"QM-C", "脱机+单色", "2扫", "8列上折7次", 16, 16, 0, 1, kRed, 8 * 16, 0x01, -1, 0},
    {"QM-C", "脱机+单色", "2扫", "8列下折7次", 16, 16, 0, 14, kRed, 0, 0x01, -1, 0},
    {"QM-A", "脱机+单色", "4扫", "8列下折3次", 8, 16, 0, 12, kRed, 0, 0x01, -1, 0},
    {"QM-A", "脱机+单色", "4扫", "8列下折3次", 8, 16, 0, 0, kRed, 24, 0x01, -1, 0},
    {"QM-A", "脱机+单色", "4扫", "8列上折3次", 8, 32, 0, 21, kRed, 1 * 32 + 8, 0x02, -1, 0},
    {"QM-B", "脱机+单色", "4扫", "16列上折1次", 32, 8, 5, 0, kRed, 5, 0x01, -1, 0},
    {"QM-B", "脱机+单色", "4扫", "16列上折1次", 32, 8, 5, 4, kRed, 21, 0x01, -1, 0},
    {"QM-B", "脱机+单色", "4扫", "16列下折1次", 32, 8, 5, 4, kRed, 5, 0x01, -1, 0},
    {"QM-B", "脱机+单色", "4扫", "16列下折1次", 32, 8, 21, 0, kRed, 32 + 16 + 5, 0x01, -1, 0},
    {"QM-C", "脱机+单色", "静态", "8列上折7次", 8, 8, 2, 5, kRed, 5 * 8 + 2, 0x01, -1, 0},
    // Paired bits of QM-A+: red test in bit 2b, blue test in bit 2b + 1.
    {"QM-A+", "脱机+双色", "8扫", "直行", 8, 32, 4, 9, kWhite, 1 * 8 + 4, 0x0C, 12, 0x04},
    {"QM-A+", "脱机+单色", "8扫", "直行", 8, 32, 4, 9, kWhite, 12, 0x04, -1, 0},
    {"QM-A+", "脱机+单色", "8扫", "直行", 8, 64, 4, 33, kWhite, -1, 0, -1, 0},  // band 4
    {"QM-A+", "脱机+单色", "4扫", "8列上折1次", 8, 32, 1, 30, 0xFF0000, 2 * 16 + 8 + 1, 0x80, -1,
     0},
    {"QM-A+", "脱机+单色", "4扫", "16列下折1次", 16, 8, 1, 0, kWhite, 16 + 1, 0x03, 17, 0x01},
    {"QM-A", "脱机+双色", "8扫", "直行", 8, 32, 4, 9, kWhite, 12, 0x02, 12, 0x02},
};

TEST(PlaneEncoderTest, OnePixelLandsOnItsByteAndBit) {
    for (const OnePixelCase& c : kOnePixelCases) {
        const auto layout = ChoosePlaneLayout(c.model, c.mode, c.scan, c.fold);
        ASSERT_TRUE(layout) << c.model << c.scan << c.fold;
        platform::Bitmap picture(c.width, c.height);
        picture.SetPixel(c.x, c.y, c.colour);
        for (const auto& [name, encode] : BothEncoders()) {
            const auto size = static_cast<size_t>(layout->PlaneSize(c.width));
            std::vector<uint8_t> red(size, 0), green(size, 0);
            ASSERT_TRUE(encode(picture, *layout, red, green));
            std::vector<uint8_t> wantRed(size, 0), wantGreen(size, 0);
            if (c.redIndex >= 0) wantRed.at(static_cast<size_t>(c.redIndex)) = c.redByte;
            if (c.greenIndex >= 0) wantGreen.at(static_cast<size_t>(c.greenIndex)) = c.greenByte;
            const std::string where = std::string(name) + " " + c.model + " " + c.mode + " " +
                                      c.scan + " " + c.fold + " pixel (" + std::to_string(c.x) +
                                      ", " + std::to_string(c.y) + ")";
            EXPECT_EQ(red, wantRed) << where;
            EXPECT_EQ(green, wantGreen) << where;
        }
    }
}

// Planes prefilled with a pattern: what the picture does not cover keeps it.
TEST(PlaneEncoderTest, BitsWithoutAPictureRowKeepTheirValue) {
    const auto layout = ChoosePlaneLayout("QM-D", "脱机+双色", "16扫", "直行");
    const platform::Bitmap picture(24, 40);  // 40 rows: bands 0-2, band 2 half
    for (const auto& [name, encode] : BothEncoders()) {
        std::vector<uint8_t> red(24 * 16, 0xFF), green(24 * 16, 0xFF);
        ASSERT_TRUE(encode(picture, *layout, red, green));
        for (size_t i = 0; i < red.size(); ++i) {
            // Scan rows 0-7 have rows in bands 0-2, scan rows 8-15 in bands 0-1.
            const uint8_t want = i / 24 < 8 ? 0xF8 : 0xFC;
            ASSERT_EQ(red[i], want) << name << " byte " << i;
            ASSERT_EQ(green[i], want) << name << " byte " << i;
        }
    }
}

TEST(PlaneEncoderTest, SingleColourLeavesTheGreenPlaneAlone) {
    const auto layout = ChoosePlaneLayout("QM-D", "同步+单色", "8扫", "直行");
    const platform::Bitmap picture = testing::NoisePicture(16, 64, 7);
    for (const auto& [name, encode] : BothEncoders()) {
        std::vector<uint8_t> red(128, 0x5A), green(128, 0x5A);
        ASSERT_TRUE(encode(picture, *layout, red, green));
        EXPECT_EQ(green, std::vector<uint8_t>(128, 0x5A)) << name;
        // A layout without green needs no green buffer at all.
        EXPECT_TRUE(encode(picture, *layout, red, {})) << name;
    }
}

// Guard bytes after each plane: neither encoder writes past W x G bytes, and
// a buffer one byte short is refused without a write.
TEST(PlaneEncoderTest, NeverWritesPastThePlanes) {
    const auto layout = ChoosePlaneLayout("QM-A+", "脱机+双色", "4扫", "16列下折1次");
    const platform::Bitmap picture = testing::NoisePicture(48, 41, 3);
    const size_t size = static_cast<size_t>(layout->PlaneSize(48));
    for (const auto& [name, encode] : BothEncoders()) {
        std::vector<uint8_t> red(size + 64, 0xEE), green(size + 64, 0xEE);
        ASSERT_TRUE(encode(picture, *layout, red, green));
        for (size_t i = size; i < red.size(); ++i) {
            ASSERT_EQ(red[i], 0xEE) << name << " red guard " << i;
            ASSERT_EQ(green[i], 0xEE) << name << " green guard " << i;
        }
        std::vector<uint8_t> shortRed(size - 1, 0xEE), fullGreen(size, 0xEE);
        EXPECT_FALSE(encode(picture, *layout, shortRed, fullGreen)) << name;
        EXPECT_FALSE(encode(picture, *layout, fullGreen, shortRed)) << name;
        EXPECT_EQ(shortRed, std::vector<uint8_t>(size - 1, 0xEE)) << name;
        EXPECT_EQ(fullGreen, std::vector<uint8_t>(size, 0xEE)) << name;
        // A layout of no known shape is refused too.
        PlaneLayout odd = *layout;
        odd.columnGroup = 12;
        EXPECT_FALSE(encode(picture, odd, red, green)) << name;
        EXPECT_FALSE(encode(picture, PlaneLayout{}, red, green)) << name;
    }
}

// In a fold layout a short picture's missing fold rows are unlit, while the
// bands that have no row at all keep their bits.
TEST(PlaneEncoderTest, ShortPictureInAFoldLayout) {
    const auto layout = ChoosePlaneLayout("QM-B", "脱机+单色", "8扫", "8列上折1次");
    platform::Bitmap picture(8, 20);  // band 1 holds rows 16-19 of its 16
    picture.Fill(kRed);
    for (const auto& [name, encode] : BothEncoders()) {
        std::vector<uint8_t> red(8 * 16, 0xF2);
        ASSERT_TRUE(encode(picture, *layout, red, {}));
        // Scan row s holds rows s (first 8 bytes) and s + 8 (next 8) of each
        // band. Band 1 is written where its top row (16 + s) exists: lit in
        // the first half, unlit in the second (rows 24-27 are missing); for
        // s >= 4 it keeps the prefilled bit.
        for (int s = 0; s < 8; ++s)
            for (int half = 0; half < 2; ++half) {
                const uint8_t band1 = (half == 1 && s < 4) ? 0x00 : 0x02;
                const uint8_t want = static_cast<uint8_t>(0xF0 | 0x01 | band1);
                for (int x = 0; x < 8; ++x)
                    ASSERT_EQ(red[static_cast<size_t>(s * 16 + half * 8 + x)], want)
                        << name << " s " << s << " half " << half;
            }
    }
}

TEST(PlaneEncoderTest, FoldLayoutLeavesOutAnIncompleteColumnGroup) {
    const auto layout = ChoosePlaneLayout("QM-B", "脱机+单色", "4扫", "16列上折1次");
    platform::Bitmap picture(24, 8);
    picture.Fill(kRed);
    for (const auto& [name, encode] : BothEncoders()) {
        std::vector<uint8_t> red(24 * 8 + 16, 0);
        ASSERT_TRUE(encode(picture, *layout, red, {}));
        // One whole group of 16 columns: 32 bytes per scan row, at 48-byte steps.
        for (size_t i = 0; i < red.size(); ++i) {
            const bool lit = i < 24 * 8 && i % 48 < 32;
            ASSERT_EQ(red[i], lit ? 1 : 0) << name << " byte " << i;
        }
    }
}

// Every model, mode, scan and fold the encoders support, in both uses: the
// fast encoder writes what the reference writes, onto the same prefilled
// planes, for noisy and sparse pictures of awkward heights.
TEST(PlaneEncoderTest, FastEqualsReferenceEverywhere) {
    const char* models[] = {"QM-A", "QM-A+", "QM-B",  "QM-C",  "QM-D",       "QM-E",
                            "QM-F", "QM-U",  "QM-2A", "QM-2C", "QM-2A-6432", "QM-X"};
    const char* modes[] = {"脱机+单色", "脱机+双色", "脱机+单色(任意分区)", "脱机+双色(任意分区)",
                           "同步+单色", "同步+双色", "同步+单色(桌面)",     "同步+双色(桌面)"};
    const char* scans[] = {"16扫", "8扫", "4扫", "2扫", "静态"};
    const char* folds[] = {"直行",       "8列上折1次", "8列下折1次",  "8列上折3次", "8列下折3次",
                           "8列上折7次", "8列下折7次", "16列上折1次", "16列下折1次"};
    std::vector<PlaneLayout> checked;
    int combinations = 0;
    for (const PlaneUse use : {PlaneUse::Pages, PlaneUse::Frames})
        for (const char* model : models)
            for (const char* mode : modes)
                for (const char* scan : scans)
                    for (const char* fold : folds) {
                        const auto layout = ChoosePlaneLayout(model, mode, scan, fold, use);
                        if (!layout) continue;
                        ++combinations;
                        if (std::find(checked.begin(), checked.end(), *layout) != checked.end())
                            continue;  // the encoders see only the layout
                        checked.push_back(*layout);
                        const int g = layout->bandHeight;
                        // A wide picture takes several strips of the fast
                        // encoder, the last with an odd number of groups.
                        const int widths[] = {48, layout->folds == 0 ? 37 : 32,
                                              layout->folds == 0 ? 1100 : 1096};
                        const int heights[] = {g * 8, g * 3 + g / 2 + 1, g * 9 + 3, 5};
                        for (const int w : widths)
                            for (const int h : heights)
                                for (int kind = 0; kind < 2; ++kind) {
                                    const uint32_t seed = static_cast<uint32_t>(w * 1000 + h);
                                    const platform::Bitmap picture =
                                        kind == 0 ? testing::NoisePicture(w, h, seed)
                                                  : testing::SparsePicture(w, h, seed);
                                    const size_t size = static_cast<size_t>(layout->PlaneSize(w));
                                    std::vector<uint8_t> redA(size + 8), greenA(size + 8);
                                    for (size_t i = 0; i < redA.size(); ++i) {
                                        redA[i] = static_cast<uint8_t>(i * 37 + 11);
                                        greenA[i] = static_cast<uint8_t>(i * 53 + 5);
                                    }
                                    std::vector<uint8_t> redB = redA, greenB = greenA;
                                    std::vector<uint8_t> redC = redA, greenC = greenA;
                                    ASSERT_TRUE(EncodePlanes(picture, *layout, redA, greenA));
                                    ASSERT_TRUE(
                                        EncodePlanesPortable(picture, *layout, redC, greenC));
                                    ASSERT_EQ(redA, redC);
                                    ASSERT_EQ(greenA, greenC);
                                    ASSERT_TRUE(
                                        EncodePlanesReference(picture, *layout, redB, greenB));
                                    ASSERT_EQ(redA, redB) << model << mode << scan << fold << " "
                                                          << w << "x" << h << " kind " << kind;
                                    ASSERT_EQ(greenA, greenB)
                                        << model << mode << scan << fold << " " << w << "x" << h
                                        << " kind " << kind;
                                }
                    }
    EXPECT_GT(combinations, 1000);  // the loops did reach the supported settings
    EXPECT_GT(checked.size(), 30u);
}

}  // namespace
}  // namespace encode
