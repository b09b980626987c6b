/*
 * Checks the pattern cells of a program record. It covers how a pixel is classified into one of
 * four cell values, the colour each value draws, the column-by-column layout of rim_data, and
 * saving and importing pattern pictures. Tests that touch files use PatternTest, which gives each
 * test a fresh temporary folder and makes sure a Qt GUI application exists.
 */
#include "border/pattern.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <fstream>

#include "../support/qt_app.h"

namespace border {
namespace {

class PatternTest : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::EnsureQtApp<QGuiApplication>(); }
    // Joins name onto the temporary folder. QTemporaryDir removes that folder when the fixture is
    // destroyed.
    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }
    QTemporaryDir dir_;
};

// The defaults of 24 by 8 cover the whole cell area.
core::Prgrm ProgramFilledWith(uint8_t value, uint8_t w = 24, uint8_t h = 8) {
    core::Prgrm p = core::NewProgram();
    p.rim_data.fill(value);
    p.rim_w = w;
    p.rim_h = h;
    return p;
}

// Red at 128 or more adds 1 and green at 128 or more adds 2, and blue never counts. So (128, 127)
// gives 1, (127, 128) gives 2, and (128, 128) gives 3.
TEST(PatternCells, ClassifyByRedAndGreenThresholds) {
    struct Case {
        int r, g, b;
        uint8_t cell;
    };
    const Case cases[] = {{128, 128, 0, 3},   {255, 255, 255, 3}, {128, 127, 255, 1},
                          {127, 128, 0, 2},   {127, 127, 255, 0}, {0, 0, 255, 0},
                          {0x80, 0x7F, 0, 1}, {0x7F, 0x80, 0, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(ClassifyPixel(c.r, c.g), c.cell) << c.r << "," << c.g << "," << c.b;
        // The QRgb overload must agree with the separate red and green form.
        EXPECT_EQ(ClassifyPixel(qRgb(c.r, c.g, c.b)), c.cell);
    }
}

// In blue-green-red packing, 0x00FFFF is full red and green, so value 3 is yellow.
TEST(PatternCells, ColoursOfTheFourValuesAndNoneBeyond) {
    EXPECT_EQ(CellColour(0), 0x000000u);
    EXPECT_EQ(CellColour(1), 0x0000FFu);
    EXPECT_EQ(CellColour(2), 0x00FF00u);
    EXPECT_EQ(CellColour(3), 0x00FFFFu);
    EXPECT_EQ(CellColour(4), std::nullopt);
    EXPECT_EQ(CellColour(255), std::nullopt);
    // Every colour classifies back to its value.
    for (uint8_t v = 0; v < 4; ++v) {
        const QColor c = platform::ColorFromBgr(*CellColour(v));
        EXPECT_EQ(ClassifyPixel(c.red(), c.green()), v);
    }
}

// Cell (column c, row r) sits at index c * 8 + r. So (5, 7) is index 47 and (15, 0) is index 120.
TEST(PatternCells, CellsLieColumnByColumnWithinTheBounds) {
    core::Prgrm p = ProgramFilledWith(0);
    SetCell(p, 5, 7, 3);
    SetCell(p, 15, 0, 2);
    EXPECT_EQ(p.rim_data[5 * 8 + 7], 3);
    EXPECT_EQ(p.rim_data[15 * 8], 2);
    EXPECT_EQ(Cell(p, 5, 7), 3);
    // A size beyond 24 x 8 from a file is read as 24 x 8.
    p.rim_w = 200;
    p.rim_h = 9;
    EXPECT_EQ(PatternWidth(p), 24);
    EXPECT_EQ(PatternHeight(p), 8);
}

// A 3 by 2 pattern filled with 3 (yellow). One cell is red and one holds 7, which has no colour
// and so comes out white.
TEST_F(PatternTest, PictureHasTheCellColoursAndWhiteForOtherValues) {
    core::Prgrm p = ProgramFilledWith(3, 3, 2);
    SetCell(p, 0, 0, 1);
    SetCell(p, 2, 1, 7);
    const platform::Bitmap picture = PatternPicture(p);
    ASSERT_EQ(picture.Width(), 3);
    ASSERT_EQ(picture.Height(), 2);
    EXPECT_EQ(picture.Pixel(0, 0), 0x0000FFu);
    EXPECT_EQ(picture.Pixel(1, 0), 0x00FFFFu);
    EXPECT_EQ(picture.Pixel(2, 1), 0xFFFFFFu);
}

// Byte 28 of a BMP file is the bits-per-pixel field of its info header. QImage reports RGB, so
// yellow reads back as 0xFFFF00, while the cell colour was 0x00FFFF in blue-green-red.
TEST_F(PatternTest, SaveWritesA24BitBitmapUnderTheNameWithItsExtension) {
    core::Prgrm p = ProgramFilledWith(3);
    SetCell(p, 23, 7, 7);
    const std::string path = WithBmpExtension(Path("saved"));
    EXPECT_EQ(path, Path("saved.bmp"));
    ASSERT_TRUE(SavePatternPicture(p, path).ok());
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<uint8_t>(bytes[28]), 24);  // bits per pixel
    const QImage back(QString::fromStdString(path));
    ASSERT_EQ(back.size(), QSize(24, 8));
    EXPECT_EQ(back.pixel(0, 0) & 0xFFFFFF, 0xFFFF00u);   // yellow
    EXPECT_EQ(back.pixel(23, 7) & 0xFFFFFF, 0xFFFFFFu);  // a 7 is white
}

// Only a name that already ends in .bmp is kept as it is, even one that is nothing but ".bmp"
// after a folder. Any other extension gets .bmp appended.
TEST(PatternNames, BmpExtensionAppendedOnlyWhenMissing) {
    EXPECT_EQ(WithBmpExtension("a"), "a.bmp");
    EXPECT_EQ(WithBmpExtension("a.bmp"), "a.bmp");
    EXPECT_EQ(WithBmpExtension("a.jpg"), "a.jpg.bmp");
    EXPECT_EQ(WithBmpExtension("dir/.bmp"), "dir/.bmp");
}

// A zero-width pattern fails and writes no file. A folder that does not exist also fails.
TEST_F(PatternTest, SaveOfAnEmptyPatternOrIntoAMissingFolderIsAMessage) {
    EXPECT_FALSE(SavePatternPicture(ProgramFilledWith(1, 0, 8), Path("empty.bmp")).ok());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("empty.bmp"))));
    EXPECT_FALSE(SavePatternPicture(ProgramFilledWith(1), Path("no/such/folder.bmp")).ok());
}

// The 20-wide picture is scaled to the 10 by 4 cells in use. Red with blue (255, 0, 255)
// classifies as 1 and green 200 as 2, so columns 0 to 4 get 1 and columns 5 to 9 get 2. Column 10
// and row 4 lie outside the area and keep 3.
TEST_F(PatternTest, ImportScalesThePictureOntoTheCellsInUseOnly) {
    // A 20 x 8 picture: left half red, right half green, bottom half's blue
    // ignored; scaled to 10 x 4.
    QImage picture(20, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 20; ++x)
            picture.setPixel(x, y, x < 10 ? qRgb(255, 0, 255) : qRgb(0, 200, 0));
    ASSERT_TRUE(picture.save(QString::fromStdString(Path("in.png"))));
    core::Prgrm p = ProgramFilledWith(3, 10, 4);
    ASSERT_TRUE(ImportPatternPicture(p, Path("in.png")).ok());
    for (int i = 0; i < 10; ++i)
        for (int n = 0; n < 4; ++n) EXPECT_EQ(Cell(p, i, n), i < 5 ? 1 : 2) << i << "," << n;
    EXPECT_EQ(Cell(p, 10, 0), 3);
    EXPECT_EQ(Cell(p, 0, 4), 3);
}

// A text file with a picture extension, and a path that does not exist, both fail. The cells stay
// as they were.
TEST_F(PatternTest, ImportOfAnUnreadablePictureKeepsThePatternAndSaysWhy) {
    std::ofstream(Path("text.jpg")) << "not a picture";
    core::Prgrm p = ProgramFilledWith(1);
    const auto before = p.rim_data;
    EXPECT_FALSE(ImportPatternPicture(p, Path("text.jpg")).ok());
    EXPECT_FALSE(ImportPatternPicture(p, Path("missing.bmp")).ok());
    EXPECT_EQ(p.rim_data, before);
}

// With zero width there are no cells in use, so the import reports success and changes nothing.
TEST_F(PatternTest, ImportIntoAnEmptyPatternChangesNothing) {
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(qRgb(255, 255, 0));
    ASSERT_TRUE(picture.save(QString::fromStdString(Path("y.bmp"))));
    core::Prgrm p = ProgramFilledWith(1, 0, 8);
    const auto before = p.rim_data;
    EXPECT_TRUE(ImportPatternPicture(p, Path("y.bmp")).ok());
    EXPECT_EQ(p.rim_data, before);
}

}  // namespace
}  // namespace border
