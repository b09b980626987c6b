/*
 * Checks the bitmap's two views of a pixel: colour values read as 0x00BBGGRR, and row bytes stored
 * blue, green, red, three per pixel. It also checks that new bitmaps are black and that a zero
 * width counts as empty.
 */
#include "platform/bitmap.h"

#include <gtest/gtest.h>

namespace {

TEST(Bitmap, RowsAreBlueGreenRed) {
    platform::Bitmap bitmap(3, 2);
    bitmap.SetPixel(1, 1, 0x0000FF);  // red as 0x00BBGGRR
    const auto row = bitmap.Row(1);
    // 3 pixels times 3 bytes gives 9, and pixel 1 occupies bytes 3 to 5.
    ASSERT_EQ(row.size(), 9u);
    EXPECT_EQ(row[3], 0x00);  // blue
    EXPECT_EQ(row[4], 0x00);  // green
    EXPECT_EQ(row[5], 0xFF);  // red
    EXPECT_EQ(bitmap.Pixel(1, 1), 0x0000FFu);
    EXPECT_EQ(bitmap.Pixel(0, 0), 0u) << "a new bitmap is black";
}

TEST(Bitmap, FillUsesRecordColourValues) {
    platform::Bitmap bitmap(2, 2);
    bitmap.Fill(0x00FFFF);  // yellow
    EXPECT_EQ(bitmap.Pixel(1, 1), 0x00FFFFu);
    EXPECT_EQ(bitmap.Row(0)[2], 0xFF);
    EXPECT_EQ(bitmap.Row(0)[0], 0x00);
}

TEST(Bitmap, EmptySizes) {
    platform::Bitmap bitmap(0, 5);
    EXPECT_TRUE(bitmap.IsEmpty());
}

}  // namespace
