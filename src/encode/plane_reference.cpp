// The plane layouts written out pixel by pixel, as a yardstick for the fast
// encoder. Nothing here is tuned.
#include "encode/plane_encoder.h"

namespace encode {
namespace {

struct Pixel {
    bool red = false;
    bool green = false;
    bool blue = false;
};

Pixel TestPixel(const platform::Bitmap& picture, int x, int y) {
    if (y >= picture.Height()) return {};  // below a short picture: unlit
    const auto row = picture.Row(y);
    const size_t at = static_cast<size_t>(x) * 3;
    return {row[at + 2] >= 0x80, row[at + 1] >= 0x80, row[at] >= 0x80};
}

void PutBit(std::span<uint8_t> plane, long index, int bit, bool on) {
    const auto mask = static_cast<uint8_t>(1u << bit);
    uint8_t& byte = plane[static_cast<size_t>(index)];
    byte = on ? (byte | mask) : (byte & ~mask);
}

// Byte of pixel (x, y) in its plane: scan row s of the band takes (F + 1) x W
// bytes, cut into column groups of C pixels that hold C bytes of each row of
// the fold group in turn (上: top segment first, 下: bottom segment first).
long ByteIndex(const PlaneLayout& l, int width, int x, int y) {
    const int t = y % l.bandHeight;
    if (l.folds == 0) return static_cast<long>(t) * width + x;
    const int s = t % l.scanRows;
    const int k = t / l.scanRows;
    const int j = l.lowerFirst ? l.folds - k : k;
    const int c = l.columnGroup;
    return static_cast<long>(s) * (l.folds + 1) * width +
           static_cast<long>(x / c) * (l.folds + 1) * c + j * c + x % c;
}

}  // namespace

bool PlanesFit(const PlaneLayout& layout, int width, std::span<const uint8_t> red,
               std::span<const uint8_t> green) {
    // Only layouts of the shape ChoosePlaneLayout gives are encoded.
    const bool folded = layout.folds > 0;
    const bool whole = layout.scanRows > 0 &&
                       layout.scanRows * (layout.folds + 1) == layout.bandHeight &&
                       (!folded || layout.columnGroup == 8 || layout.columnGroup == 16);
    if (!whole || layout.bandHeight > 16 || width < 0) return false;
    const auto size = static_cast<size_t>(layout.PlaneSize(width));
    return red.size() >= size && (!layout.writeGreen || green.size() >= size);
}

bool EncodePlanesReference(const platform::Bitmap& picture, const PlaneLayout& layout,
                           std::span<uint8_t> red, std::span<uint8_t> green) {
    const int width = picture.Width();
    if (!PlanesFit(layout, width, red, green)) return false;
    const int g = layout.bandHeight;
    // Fold layouts encode whole column groups only.
    const int columns = layout.folds == 0 ? width : width - width % layout.columnGroup;
    for (int y = 0; y < layout.RowsCarried(); ++y) {
        // A row is written when the top row of its fold group is in the picture.
        const int segment = layout.folds == 0 ? 0 : (y % g) / layout.scanRows;
        if (y - segment * layout.scanRows >= picture.Height()) continue;
        const int band = y / g;
        const int bit = layout.pairedBits ? 2 * band : band;
        for (int x = 0; x < columns; ++x) {
            const Pixel p = TestPixel(picture, x, y);
            const long index = ByteIndex(layout, width, x, y);
            PutBit(red, index, bit, p.red);
            if (layout.writeGreen) PutBit(green, index, bit, p.green);
            if (layout.writeBlue) PutBit(red, index, bit + 1, p.blue);
        }
    }
    return true;
}

}  // namespace encode
