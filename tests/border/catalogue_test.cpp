/*
 * Tests the border preset catalogue. It checks how sender names, alone or with a combo box entry,
 * map to a preset's folder and number, and that thumbnail names and boxes round-trip. It also
 * checks how LoadPreset turns bitmap files of each depth and row order into the program's rim
 * cells. The loading tests write their own bitmaps with bordertest::WriteBmp into a temporary
 * application directory. A missing, broken or empty file must leave the program unchanged.
 */
#include "border/catalogue.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "../support/qt_app.h"
#include "bmp_writer.h"
#include "border/pattern.h"

namespace border {
namespace {

// An entry of -1 stands for no combo box entry, used by the cy and Image names; the ComboBoxEx
// names pass a zero-based entry.
struct SenderCase {
    const char* name;
    int entry;
    const char* folder;
    int number;
};

TEST(PresetCatalogue, SendersMeanTheirFolderAndNumber) {
    // Image numbers run on across folders. Image1 to Image24 fill the first folder, so Image99 is
    // 99 - 24 = 75 in the next. Image124 then starts the next folder after 99 entries, and each
    // folder after that takes 99. A combo entry of 96 is number 97.
    const SenderCase cases[] = {
        {"cy1", -1, "我的边框", 1},        {"cy7", -1, "我的边框", 7},
        {"cy42", -1, "我的边框", 42},      {"cy99", -1, "我的边框", 99},
        {"Image1", -1, "银行", 1},         {"Image9", -1, "银行", 9},
        {"Image10", -1, "银行", 10},       {"Image24", -1, "银行", 24},
        {"Image25", -1, "常用小", 1},      {"Image99", -1, "常用小", 75},
        {"Image100", -1, "常用小", 76},    {"Image123", -1, "常用小", 99},
        {"Image124", -1, "常用中", 1},     {"Image130", -1, "常用中", 7},
        {"Image222", -1, "常用中", 99},    {"Image223", -1, "常用大", 1},
        {"Image321", -1, "常用大", 99},    {"Image322", -1, "自定义1", 1},
        {"Image420", -1, "自定义1", 99},   {"Image421", -1, "自定义2", 1},
        {"Image519", -1, "自定义2", 99},   {"Image520", -1, "自定义3", 1},
        {"Image618", -1, "自定义3", 99},   {"Image619", -1, "自定义4", 1},
        {"Image717", -1, "自定义4", 99},   {"Image718", -1, "自定义5", 1},
        {"Image816", -1, "自定义5", 99},   {"ComboBoxEx1", 0, "常用小", 1},
        {"ComboBoxEx1", 96, "常用小", 97}, {"ComboBoxEx2", 0, "常用中", 1},
        {"ComboBoxEx2", 5, "常用中", 6},   {"ComboBoxEx2", 63, "常用中", 64},
        {"ComboBoxEx3", 29, "常用大", 30},
    };
    for (const auto& c : cases) {
        const auto preset = PresetOfSender(c.name, c.entry);
        ASSERT_TRUE(preset.has_value()) << c.name << " " << c.entry;
        EXPECT_STREQ(preset->Folder(), c.folder) << c.name;
        EXPECT_EQ(preset->number, c.number) << c.name;
    }
}

// The expectations reject numbers out of range, a leading zero (Image025 although 25 is in range),
// trailing characters, a sign, unknown prefixes, a combo name without an entry or with one past
// the last, and the empty name.
TEST(PresetCatalogue, NamesThatMeanNoPreset) {
    const std::pair<const char*, int> cases[] = {
        {"cy0", -1},         {"cy100", -1},       {"Image0", -1},      {"Image817", -1},
        {"Image025", -1},    {"cy", -1},          {"Image", -1},       {"Image1x", -1},
        {"cy-1", -1},        {"DG", -1},          {"ComboBoxEx1", -1}, {"ComboBoxEx1", 97},
        {"ComboBoxEx2", 64}, {"ComboBoxEx3", 30}, {"ComboBoxEx4", 0},  {"", -1},
    };
    for (const auto& [name, entry] : cases)
        EXPECT_EQ(PresetOfSender(name, entry), std::nullopt) << name << " " << entry;
}

// Each page's thumbnails, numbered from 1 up to that page's count in kCataloguePages, must name a
// sender that maps back to the same page and number. Their total must equal kThumbnailCount.
TEST(PresetCatalogue, ThumbnailNamesRoundTrip) {
    int total = 0;
    for (int page = 0; page < kPageCount; ++page) {
        for (int n = 1; n <= kCataloguePages[static_cast<size_t>(page)].count; ++n, ++total) {
            const auto preset = PresetOfSender(ThumbnailName(page, n));
            ASSERT_TRUE(preset.has_value());
            EXPECT_EQ(*preset, (PresetRef{page, n}));
        }
    }
    EXPECT_EQ(total, kThumbnailCount);
    EXPECT_EQ(ThumbnailName(3, 7), "Image130");
}

// Boxes are QRect(x, y, width, height). On page 0 the boxes step 48 pixels across and 24 down,
// nine to a row, so number 54 ends row 6 at x = 387, y = 128. On page 1, from number 22 on, the
// boxes sit one pixel further right than the 40-pixel step from 4 gives.
TEST(PresetCatalogue, ThumbnailPositions) {
    struct Case {
        int page, number;
        QRect box;
    };
    const Case cases[] = {
        {0, 1, {3, 8, 41, 18}},
        {0, 9, {387, 8, 41, 18}},
        {0, 54, {387, 128, 41, 18}},
        {0, 99, {387, 248, 41, 18}},
        {1, 1, {4, 13, 33, 30}},
        {1, 12, {444, 13, 33, 30}},
        {1, 13, {4, 60, 33, 30}},
        {1, 21, {324, 60, 33, 30}},
        {1, 22, {365, 60, 33, 30}},
        {1, 24, {445, 60, 33, 30}},
        {2, 1, {3, 6, 41, 9}},
        {2, 45, {387, 102, 41, 9}},
        // Row 6 of 常用小 runs right to left: file 54 (Image78) at the left,
        // file 46 (Image70) at the right.
        {2, 54, {3, 126, 41, 9}},
        {2, 46, {387, 126, 41, 9}},
        {2, 55, {3, 150, 41, 9}},
        {3, 81, {3, 198, 41, 11}},
        {4, 73, {387, 198, 41, 17}},
        {9, 99, {3, 246, 41, 17}},
        {9, 91, {387, 246, 41, 17}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThumbnailGeometry(c.page, c.number), c.box) << c.page << " " << c.number;
    EXPECT_EQ(ThumbnailName(2, 54), "Image78");
    EXPECT_EQ(ThumbnailName(2, 46), "Image70");
}

// Each test gets a fresh temporary directory as the application directory and a new program. The
// program is given non-default bk and bk_sd values, and every rim cell is set to 3, so that any
// change made by a load can be seen.
class PresetLoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureQtApp<QGuiApplication>();
        program_ = core::NewProgram();
        program_.bk = "闪烁";
        program_.bk_sd = 33;
        program_.rim_data.fill(3);
    }
    std::filesystem::path AppDir() const { return dir_.path().toStdString(); }
    // Creates the preset's folder so the bitmap can be written there, but not the file itself.
    std::string FileOf(const PresetRef& p) {
        const auto path = PresetPath(AppDir(), p);
        std::filesystem::create_directories(path.parent_path());
        return path.string();
    }
    QTemporaryDir dir_;
    core::Prgrm program_;
};

// A picture whose pixel (x, y) classifies to (x + y) % 4, with colours at the
// thresholds and blue that must not count.
std::vector<QRgb> ThresholdPixels(int w, int h) {
    // Each cell is expected to equal its colour's index. Red at 0x80 alone gives 1, green at 0x80
    // alone gives 2, both give 3. Blue is high in 0 and 2 and low in 1 and 3.
    const QRgb colours[] = {qRgb(0x7F, 0x7F, 0xFF), qRgb(0x80, 0x7F, 0x00), qRgb(0x7F, 0x80, 0xFF),
                            qRgb(0x80, 0x80, 0x00)};
    std::vector<QRgb> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels.push_back(colours[(x + y) % 4]);
    return pixels;
}

TEST_F(PresetLoadTest, EveryDepthAndRowOrderLoadsTheSameCells) {
    // The palette holds the same colours in the same order as ThresholdPixels, so the palette
    // index of each pixel equals its expected cell value.
    const std::vector<QRgb> palette = {qRgb(0x7F, 0x7F, 0xFF), qRgb(0x80, 0x7F, 0x00),
                                       qRgb(0x7F, 0x80, 0xFF), qRgb(0x80, 0x80, 0x00)};
    struct Case {
        int bits;
        bool topDown;
    };
    const Case cases[] = {{4, false}, {8, false},  {8, true}, {24, false},
                          {24, true}, {32, false}, {32, true}};
    for (const auto& c : cases) {
        // Each case works on its own copy of the fixture's program and overwrites the same preset
        // file.
        core::Prgrm p = program_;
        bordertest::BmpSpec spec{12,
                                 4,
                                 c.bits,
                                 c.topDown,
                                 ThresholdPixels(12, 4),
                                 c.bits <= 8 ? palette : std::vector<QRgb>{}};
        const PresetRef preset{3, 5};
        bordertest::WriteBmp(FileOf(preset), spec);
        const PresetLoadResult result = LoadPreset(p, AppDir(), preset);
        ASSERT_EQ(result.outcome, PresetLoad::Loaded) << c.bits << " " << result.message;
        // A picture smaller than the grid sets the rim size to its own 12 x 4.
        EXPECT_EQ(p.rim_w, 12);
        EXPECT_EQ(p.rim_h, 4);
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 4; ++y)
                EXPECT_EQ(Cell(p, x, y), (x + y) % 4) << c.bits << " " << x << "," << y;
        // Outside the picture's corner the cells keep their values.
        EXPECT_EQ(Cell(p, 12, 0), 3);
        EXPECT_EQ(Cell(p, 0, 4), 3);
        EXPECT_EQ(p.bk, "闪烁");
        EXPECT_EQ(p.bk_sd, 33);
    }
}

// Black is palette index 0 and white index 1. Because 24 is a multiple of 3, every third column is
// white and must load as 3; all other cells must load as 0.
TEST_F(PresetLoadTest, OneBitPicture) {
    std::vector<QRgb> pixels;
    for (int i = 0; i < 24 * 8; ++i)
        pixels.push_back(i % 3 == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    bordertest::WriteBmp(FileOf({0, 1}),
                         {24, 8, 1, false, pixels, {qRgb(0, 0, 0), qRgb(255, 255, 255)}});
    ASSERT_EQ(LoadPreset(program_, AppDir(), {0, 1}).outcome, PresetLoad::Loaded);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 24; ++x) EXPECT_EQ(Cell(program_, x, y), (y * 24 + x) % 3 == 0 ? 3 : 0);
}

// The 30 x 10 picture is clamped to a 24 x 8 rim, and the last kept cell still classifies from the
// picture: (23 + 7) % 4 = 2.
TEST_F(PresetLoadTest, ALargerPictureIsCroppedToItsTopLeft) {
    bordertest::WriteBmp(FileOf({4, 30}), {30, 10, 24, false, ThresholdPixels(30, 10), {}});
    ASSERT_EQ(LoadPreset(program_, AppDir(), {4, 30}).outcome, PresetLoad::Loaded);
    EXPECT_EQ(program_.rim_w, 24);
    EXPECT_EQ(program_.rim_h, 8);
    EXPECT_EQ(Cell(program_, 23, 7), (23 + 7) % 4);
}

// No file is written for this preset, so the load must report NoFile without a message.
TEST_F(PresetLoadTest, NoFileChangesNothingSilently) {
    const core::Prgrm before = program_;
    const PresetLoadResult result = LoadPreset(program_, AppDir(), {0, 7});
    EXPECT_EQ(result.outcome, PresetLoad::NoFile);
    EXPECT_TRUE(result.message.empty());
    EXPECT_EQ(program_.rim_data, before.rim_data);
    EXPECT_EQ(program_.rim_w, before.rim_w);
}

// The three files are junk bytes after the signature, a picture 0 pixels wide and one 0 pixels
// high. Each must fail with a message and leave the rim size and cells as they were.
TEST_F(PresetLoadTest, AnUnreadableOrEmptyFileGivesAMessageAndChangesNothing) {
    const core::Prgrm before = program_;
    std::ofstream(FileOf({0, 2}), std::ios::binary) << "BM broken";
    bordertest::WriteBmp(FileOf({0, 3}), {0, 8, 24, false, {}, {}});
    bordertest::WriteBmp(FileOf({0, 4}), {8, 0, 24, false, {}, {}});
    for (int n : {2, 3, 4}) {
        const PresetLoadResult result = LoadPreset(program_, AppDir(), {0, n});
        EXPECT_EQ(result.outcome, PresetLoad::Failed) << n;
        EXPECT_FALSE(result.message.empty()) << n;
        EXPECT_EQ(program_.rim_data, before.rim_data) << n;
        EXPECT_EQ(program_.rim_w, before.rim_w) << n;
        EXPECT_EQ(program_.rim_h, before.rim_h) << n;
    }
}

}  // namespace
}  // namespace border
