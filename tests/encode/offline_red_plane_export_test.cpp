// The developer export of a screen's red plane.

#include "encode/offline_red_plane_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/app_dir.h"

namespace encode {
namespace {

namespace fs = std::filesystem;

// The fixture points the app folder at a fresh temporary folder for each test and removes that
// folder afterwards. ExportScreenRedPlane always leaves data/0.bin there, but it writes the plane
// only when the screen has BD set. Bit y / 16 of byte (y mod 16) × width + x holds red pixel (x,
// y). For example, (5, 17) lands in byte 405 at bit 1, and (5, 127) lands in byte 6005 at bit 7.
// Sixteen bands of 400 bytes make 6400 bytes, and green pixels are left out.
class RedPlaneExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vorlenta-export-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        platform::SetAppDirForTesting(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(RedPlaneExportTest, WithoutABoundCardTheFileStaysEmpty) {
    core::Scrn s;
    s.w = 64;
    s.h = 16;
    const RedPlaneExport r = ExportScreenRedPlane(s, platform::Bitmap(64, 16));
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.message, kNoCardBoundMessage);
    ASSERT_TRUE(fs::exists(dir_ / "data" / "0.bin"));
    EXPECT_EQ(fs::file_size(dir_ / "data" / "0.bin"), 0u);
}

TEST_F(RedPlaneExportTest, PlainBandsOfSixteenWhateverTheScreenSays) {
    core::Scrn s;
    s.Type = "QM-B";
    s.SM = "4扫";
    s.ZL = "8列上折1次";
    s.BD = "00:11:22:33:44:55";
    s.w = 400;
    s.h = 128;
    platform::Bitmap frame(400, 128);
    frame.Fill(0);
    frame.SetPixel(5, 17, 0x0000FF);   // byte 1 x 400 + 5, bit 1
    frame.SetPixel(5, 127, 0x0000FF);  // byte 15 x 400 + 5, bit 7
    frame.SetPixel(9, 3, 0x00FF00);    // green: not exported
    const RedPlaneExport r = ExportScreenRedPlane(s, frame);
    ASSERT_TRUE(r.written) << r.message;
    std::ifstream in(r.file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(bytes.size(), 6400u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[405]), 0x02);
    EXPECT_EQ(static_cast<uint8_t>(bytes[15 * 400 + 5]), 0x80);
    EXPECT_EQ(static_cast<uint8_t>(bytes[3 * 400 + 9]), 0);
}

}  // namespace
}  // namespace encode
