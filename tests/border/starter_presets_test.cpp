// The starter preset borders: pictures of the four cell colours only, at the
// sizes of their folders, no two alike in a folder and none dark.
#include "border/starter_presets.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <set>

#include "border/catalogue.h"
#include "border/pattern.h"

namespace {

// The four cell colours in Qt's RGB order: black, red, green and yellow. The alpha byte is masked
// off before comparing.
bool IsCellColour(QRgb pixel) {
    const QRgb colours[] = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0)};
    for (const QRgb colour : colours)
        if ((pixel & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    return false;
}

// For each starter folder, the folder must hold at least as many pictures as any picker of its
// page has entries, and be as tall as that picker's pictures. Pictures are numbered from
// folder.first, so picture n is folder.first + n - 1. The four cell values must all appear
// somewhere across all the folders.
TEST(StarterPresets, FoldersCoverThePickersAndHoldLitDistinctPicturesOfTheFourColours) {
    std::set<int> coloursSeen;
    for (const border::StarterFolder& folder : border::StarterFolders()) {
        const char* name = border::kCataloguePages[static_cast<size_t>(folder.page)].folder;
        SCOPED_TRACE(name);
        for (const border::PresetPicker& picker : border::kPresetPickers)
            if (picker.page == folder.page) {
                EXPECT_GE(folder.count, picker.entries);
                EXPECT_EQ(folder.height, picker.pictureRows);
            }
        EXPECT_LE(folder.width, border::kMaxColumns);
        EXPECT_LE(folder.height, border::kMaxRows);
        std::set<QByteArray> seen;
        for (int n = 1; n <= folder.count; ++n) {
            const QImage picture =
                border::StarterPicture(folder.first + n - 1, folder.width, folder.height);
            ASSERT_EQ(picture.size(), QSize(folder.width, folder.height));
            bool lit = false;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QRgb pixel = picture.pixel(x, y);
                    EXPECT_TRUE(IsCellColour(pixel)) << n << " at " << x << "," << y;
                    const int cell = border::ClassifyPixel(pixel);
                    coloursSeen.insert(cell);
                    lit = lit || cell != 0;
                }
            EXPECT_TRUE(lit) << "preset " << n << " is all black";
            // Two pictures count as alike when their raw pixel bytes are equal. The set only
            // catches repeats within one folder.
            const QByteArray bits(reinterpret_cast<const char*>(picture.constBits()),
                                  picture.sizeInBytes());
            EXPECT_TRUE(seen.insert(bits).second) << "preset " << n << " repeats an earlier one";
        }
    }
    EXPECT_EQ(coloursSeen, (std::set<int>{0, 1, 2, 3}));
}

// Writes the catalogue under 边框 in a temporary application folder, then loads the last preset of
// each folder from it. The loaded size must be the folder's size, and each cell must classify the
// same as the generated picture's pixel.
TEST(StarterPresets, WrittenFilesLoadAsTheirPictures) {
    QTemporaryDir dir;
    const std::filesystem::path app = dir.path().toStdString();
    const auto written = border::WriteStarterCatalogue(app / "边框");
    ASSERT_TRUE(written.ok()) << written.failure().message;
    for (const border::StarterFolder& folder : border::StarterFolders()) {
        const border::PresetRef last{folder.page, folder.count};
        core::Prgrm program = core::NewProgram();
        program.rim_data.fill(0);
        const auto loaded = border::LoadPreset(program, app, last);
        ASSERT_EQ(loaded.outcome, border::PresetLoad::Loaded) << loaded.message;
        EXPECT_EQ(program.rim_w, folder.width);
        EXPECT_EQ(program.rim_h, folder.height);
        const QImage picture =
            border::StarterPicture(folder.first + folder.count - 1, folder.width, folder.height);
        for (int x = 0; x < folder.width; ++x)
            for (int y = 0; y < folder.height; ++y)
                ASSERT_EQ(border::Cell(program, x, y), border::ClassifyPixel(picture.pixel(x, y)));
    }
}

}  // namespace
