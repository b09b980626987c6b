/*
 * Reads, writes and converts a program's border pattern cells. Cell and SetCell address rim_data
 * through core::RimIndex, and the picture routines work within PatternWidth by PatternHeight.
 * PatternPicture colours the cells into a bitmap, and ImportPatternPicture scales a read picture
 * to the pattern and classifies it with TakeCells. SavePatternPicture encodes PatternPicture as a
 * BMP in memory before writing it atomically.
 */
#include "border/pattern.h"

#include <QBuffer>
#include <algorithm>

#include "core/border_styles.h"
#include "core/file_io.h"
#include "platform/file_errors.h"

namespace border {

std::optional<uint32_t> CellColour(uint8_t value) {
    switch (value) {
        case 0:
            return 0x000000;
        case 1:
            return 0x0000FF;
        case 2:
            return 0x00FF00;
        case 3:
            return 0x00FFFF;
        default:
            return std::nullopt;
    }
}

uint8_t ClassifyPixel(int red, int green) {
    const bool r = red >= 0x80;
    const bool g = green >= 0x80;
    // Red alone gives 1, green alone 2, both 3, neither 0: (200, 50) gives 1 and (0x80, 0x80)
    // gives 3.
    return static_cast<uint8_t>((r ? 1 : 0) + (g ? 2 : 0));
}

int PatternWidth(const core::Prgrm& program) {
    return core::PatternColumns(program);
}

int PatternHeight(const core::Prgrm& program) {
    return core::PatternRows(program);
}

uint8_t Cell(const core::Prgrm& program, int column, int row) {
    // at() throws std::out_of_range for an index past rim_data instead of reading beyond it.
    return program.rim_data.at(static_cast<size_t>(core::RimIndex(column, row)));
}

void SetCell(core::Prgrm& program, int column, int row, uint8_t value) {
    program.rim_data.at(static_cast<size_t>(core::RimIndex(column, row))) = value;
}

void ClearPattern(core::Prgrm& program) {
    program.rim_data.fill(0);
}

void TakeCells(core::Prgrm& program, const QImage& picture, int columns, int rows) {
    // Clamping to the picture's own size means a smaller picture sets only the cells it covers.
    columns = std::min({columns, kMaxColumns, picture.width()});
    rows = std::min({rows, kMaxRows, picture.height()});
    for (int n = 0; n < rows; ++n)
        for (int i = 0; i < columns; ++i)
            SetCell(program, i, n, ClassifyPixel(picture.pixel(i, n)));
}

platform::Bitmap PatternPicture(const core::Prgrm& program) {
    platform::Bitmap picture(PatternWidth(program), PatternHeight(program));
    if (picture.IsEmpty()) return picture;
    picture.Fill(0xFFFFFF);
    for (int n = 0; n < picture.Height(); ++n)
        for (int i = 0; i < picture.Width(); ++i)
            if (const auto colour = CellColour(Cell(program, i, n)))
                picture.SetPixel(i, n, *colour);
    return picture;
}

core::Result<QImage> ReadPicture(const std::string& path, const char* format) {
    return core::ReadValidPicture(path, format);
}

core::Result<void> ImportPatternPicture(core::Prgrm& program, const std::string& path) {
    auto read = ReadPicture(path);
    // A read failure is returned before the size check, so an unreadable file is reported even for
    // an empty pattern.
    if (!read.ok()) return read.failure();
    const int w = PatternWidth(program);
    const int h = PatternHeight(program);
    if (w == 0 || h == 0) return core::Done();
    // FastTransformation takes the nearest pixel, so each cell gets one pixel's exact colour
    // rather than a blend.
    const QImage scaled = read.value().scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    TakeCells(program, scaled, w, h);
    return core::Done();
}

std::string WithBmpExtension(const std::string& name) {
    const std::string ext = ".bmp";
    // The comparison is case-sensitive: "a.bmp" stays as it is, while "a" and "a.BMP" both get
    // ".bmp" appended.
    if (name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
        return name;
    return name + ext;
}

core::Result<core::SaveWarning> SavePatternPicture(const core::Prgrm& program,
                                                   const std::string& path) {
    const platform::Bitmap picture = PatternPicture(program);
    if (picture.IsEmpty()) return core::Failure{"图片的宽度或高度为0，无法保存"};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Converting to RGB888 gives the 24-bit BMP. The bytes are built in memory, so a failed encode
    // returns before the target file is touched.
    if (!picture.Image().convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        return core::Failure{platform::FileErrorMessage(platform::FileAction::Create, path,
                                                        platform::kPictureNotEncoded)};
    return core::WriteFileAtomically(path, bytes);
}

}  // namespace border
