#pragma once
// Text stamping: a short text drawn in a font, height, position and colour
// into a black picture as large as the pattern, one pixel per cell, each pixel
// then classified into its cell. Drawn without smoothing, so a glyph pixel is
// the text colour or black.

#include <cstdint>
#include <string>
#include <vector>

#include "core/screen_records.h"

namespace border {

struct StampRequest {
    std::string text = "输入字符或符号";
    std::string face = "宋体";  // an empty name keeps the default face
    // Font height in pixels: positive, the character cell (internal leading
    // included); negative, the character height without it; 0, the default.
    int height = 12;
    int x = 0;  // the text cell's top-left corner, in cells
    int y = -2;
    // "红色", "绿色" or "黄色"; any other text draws in black, the window-text
    // colour, which leaves nothing on the black picture.
    std::string colour = "红色";
};

// The cell values of a width x height area, row by row (index y * width + x).
std::vector<uint8_t> StampCells(const StampRequest& request, int width, int height);

// 确定导入: the program's pattern in use takes the stamp; cells outside it keep
// their values.
void StampText(core::Prgrm& program, const StampRequest& request);

}  // namespace border
