/*
 * Checks that DrawOutline paints a frame of the given style and colour onto a picture. Each case
 * fills a fresh black bitmap, draws the outline and compares the picture, turned into rows of
 * letters, with the expected rows. The colour values keep red in the low byte and blue in the high
 * byte, as Rows reads them.
 */
#include "render/window_outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The picture as rows of characters: '.' black, 'Y' yellow, 'R' red, 'G'
// green, 'B' blue, '?' anything else.
std::vector<std::string> Rows(const platform::Bitmap& b) {
    // Entry y of the result is picture row y, one character per pixel from x = 0 up, so a failing
    // comparison prints the picture itself.
    std::vector<std::string> rows;
    for (int y = 0; y < b.Height(); ++y) {
        std::string row;
        for (int x = 0; x < b.Width(); ++x) {
            switch (b.Pixel(x, y)) {
                case 0x000000:
                    row += '.';
                    break;
                case 0x00FFFF:
                    row += 'Y';
                    break;
                case 0x0000FF:
                    row += 'R';
                    break;
                case 0x00FF00:
                    row += 'G';
                    break;
                case 0xFF0000:
                    row += 'B';
                    break;
                default:
                    // Any value outside the five shows as '?', so a stray colour can never pass as
                    // black.
                    row += '?';
            }
        }
        rows.push_back(row);
    }
    return rows;
}

struct OutlineCase {
    std::string style;
    std::string colour;
    int w, h;
    std::vector<std::string> expected;
};

TEST(WindowOutline, EveryStyleAndColourOnSmallPictures) {
    // The 单线 cases colour only the outermost ring of pixels, and 白 is expected as 0x00FFFF, which
    // Rows shows as 'Y'. The 8x6 双线 rows fit the path (1,1)-(1,5)-(7,5)-(7,1) with offsets -1..0:
    // columns 0-1 and 6-7 and rows 0-1 and 4-5 turn green, leaving a 4 by 2 black middle. The 任意
    // case expects the same picture as 三线.
    const std::vector<OutlineCase> cases = {
        {"无", "红", 5, 4, {".....", ".....", ".....", "....."}},
        {"单线", "红", 5, 4, {"RRRRR", "R...R", "R...R", "RRRRR"}},
        {"单线", "白", 5, 4, {"YYYYY", "Y...Y", "Y...Y", "YYYYY"}},
        {"单线", "蓝", 5, 4, {"BBBBB", "B...B", "B...B", "BBBBB"}},
        // Width 2 covers offsets -1..0 across the path (1,1)-(1,3)-(4,3)-(4,1).
        {"双线", "绿", 5, 4, {"GGGGG", "GGGGG", "GGGGG", "GGGGG"}},
        {"双线",
         "绿",
         8,
         6,
         {"GGGGGGGG", "GGGGGGGG", "GG....GG", "GG....GG", "GGGGGGGG", "GGGGGGGG"}},
        // Width 3 covers -1..1 around the path (1,1)-(1,5)-(7,5)-(7,1).
        {"三线",
         "黄",
         9,
         7,
         {"YYYYYYYYY", "YYYYYYYYY", "YYYYYYYYY", "YYY...YYY", "YYYYYYYYY", "YYYYYYYYY",
          "YYYYYYYYY"}},
        {"任意",
         "红",
         9,
         7,
         {"RRRRRRRRR", "RRRRRRRRR", "RRRRRRRRR", "RRR...RRR", "RRRRRRRRR", "RRRRRRRRR",
          "RRRRRRRRR"}},
    };
    for (const auto& c : cases) {
        platform::Bitmap picture(c.w, c.h);
        picture.Fill(0);
        render::DrawOutline(picture, c.style, c.colour);
        EXPECT_EQ(Rows(picture), c.expected) << c.style << " " << c.colour;
    }
}

TEST(WindowOutline, LargerPictureKeepsItsInsideAndEmptyPictureIsLeftAlone) {
    platform::Bitmap picture(20, 10);
    picture.Fill(0);
    render::DrawOutline(picture, "单线", "红");
    EXPECT_EQ(picture.Pixel(0, 0), 0x0000FFu);
    EXPECT_EQ(picture.Pixel(19, 9), 0x0000FFu);
    EXPECT_EQ(picture.Pixel(10, 5), 0u);
    EXPECT_EQ(picture.Pixel(1, 1), 0u);

    // A default bitmap is empty; the check is that drawing on it does not give it a size.
    platform::Bitmap empty;
    render::DrawOutline(empty, "单线", "红");
    EXPECT_TRUE(empty.IsEmpty());
}

}  // namespace
