#pragma once
// The flowing-border pattern of a program: up to 24 columns by 8 rows of
// cells, 0 black, 1 red, 2 green, 3 yellow, cell (column i, row n) at
// i x 8 + n of `rim_data`. Every reader of the cells goes through the bounds
// here, so a size read from a file beyond 24 x 8 never reaches past them.

#include <QImage>
#include <cstdint>
#include <string>

#include "core/file_io.h"
#include "core/result.h"
#include "core/screen_records.h"
#include "platform/bitmap.h"

namespace border {

inline constexpr int kMaxColumns = core::kRimColumns;
inline constexpr int kMaxRows = core::kRimRows;

// Colour of a cell value as 0x00BBGGRR; none for a value outside 0 .. 3.
std::optional<uint32_t> CellColour(uint8_t value);

// A pixel's cell value by its red and green channels (threshold 0x80 each);
// blue plays no part.
uint8_t ClassifyPixel(int red, int green);
inline uint8_t ClassifyPixel(QRgb rgb) {
    return ClassifyPixel(qRed(rgb), qGreen(rgb));
}

// The pattern in use, held to 24 x 8.
int PatternWidth(const core::Prgrm& program);
int PatternHeight(const core::Prgrm& program);

uint8_t Cell(const core::Prgrm& program, int column, int row);
void SetCell(core::Prgrm& program, int column, int row, uint8_t value);

// 清除内容: all 192 cells black, whatever the pattern's size.
void ClearPattern(core::Prgrm& program);

// Each cell of the top-left `columns` x `rows` corner of the pattern takes the
// class of the picture's pixel at its column and row. The picture must be at
// least that large.
void TakeCells(core::Prgrm& program, const QImage& picture, int columns, int rows);

// The pattern in use as a white 24-bit picture with each cell's colour; a
// cell outside 0 .. 3 stays white.
platform::Bitmap PatternPicture(const core::Prgrm& program);

// Reads a picture file of any format the image library knows. The message is
// the one to show when it cannot be read.
core::Result<QImage> ReadPicture(const std::string& path, const char* format = nullptr);

// 导入图片: the picture is scaled to the pattern's size (each axis on its own,
// nearest pixel) and every cell in use takes its pixel's class. A picture that
// cannot be read changes nothing and gives the message to show.
core::Result<void> ImportPatternPicture(core::Prgrm& program, const std::string& path);

// The name 另存为图片 writes to: ".bmp" appended unless the name ends in it.
std::string WithBmpExtension(const std::string& name);

// 另存为图片: the pattern in use as a 24-bit BMP at `path` (replaced
// atomically). The message when it cannot be written, or when the pattern is
// empty (a bitmap needs at least one pixel).
core::Result<core::SaveWarning> SavePatternPicture(const core::Prgrm& program,
                                                   const std::string& path);

}  // namespace border
