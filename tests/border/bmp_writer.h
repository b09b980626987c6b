/*
 * Builds the bytes of an uncompressed bitmap file from a BmpSpec and writes them to disk. BmpBytes
 * lays out, in order, the 14-byte file header, the 40-byte info header, the palette and the pixel
 * rows, each row padded to whole 32-bit words. Paletted depths store each pixel as the index of
 * its colour in the palette.
 */
#pragma once
// Writes small Windows bitmaps of a chosen depth by hand, so the preset
// loader is tested against files laid out as other programs write them:
// 1, 4 and 8 bits with a palette, 24 and 32 bits, bottom-up or top-down.

#include <QRgb>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace bordertest {

struct BmpSpec {
    int width = 0;
    int height = 0;
    int bits = 24;
    bool topDown = false;
    std::vector<QRgb> pixels;   // row by row from the top, width x height
    std::vector<QRgb> palette;  // for 1, 4 and 8 bits: pixels are looked up here
};

// Values are written little-endian, low byte first; Put32 is two Put16 calls, low half first.
inline void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Colours are compared on red, green and blue only, ignoring alpha; a pixel whose colour is not in
// the palette gets index 0.
inline size_t PaletteIndex(const BmpSpec& spec, QRgb pixel) {
    for (size_t i = 0; i < spec.palette.size(); ++i)
        if ((spec.palette[i] & 0xFFFFFF) == (pixel & 0xFFFFFF)) return i;
    return 0;
}

inline std::string BmpBytes(const BmpSpec& spec) {
    // Rows are padded to a multiple of four bytes: 12 pixels at 4 bits need 48 bits, giving 8
    // bytes; 30 pixels at 24 bits need 90 bytes, padded to 92.
    const int rowBytes = ((spec.width * spec.bits + 31) / 32) * 4;
    const uint32_t paletteBytes = static_cast<uint32_t>(spec.palette.size()) * 4;
    // The pixel data starts after both headers and the palette, which takes four bytes per colour.
    const uint32_t offset = 14 + 40 + paletteBytes;
    std::string out = "BM";
    Put32(out, offset + static_cast<uint32_t>(rowBytes * spec.height));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(spec.width));
    // A negative height marks the rows as stored top-down.
    Put32(out, static_cast<uint32_t>(spec.topDown ? -spec.height : spec.height));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(spec.bits));
    Put32(out, 0);  // no compression
    Put32(out, static_cast<uint32_t>(rowBytes * spec.height));
    // These are the horizontal and vertical resolution fields, in pixels per metre.
    Put32(out, 2835);
    Put32(out, 2835);
    // This is the count of palette colours actually written; 24 and 32 bits write 0 and no
    // palette.
    Put32(out, static_cast<uint32_t>(spec.palette.size()));
    Put32(out, 0);
    // Each palette entry is stored as blue, green, red and a zero byte.
    for (QRgb c : spec.palette) {
        out += static_cast<char>(qBlue(c));
        out += static_cast<char>(qGreen(c));
        out += static_cast<char>(qRed(c));
        out += '\0';
    }
    for (int i = 0; i < spec.height; ++i) {
        // Bottom-up files store the last picture row first, so y counts down from height - 1 when
        // topDown is false.
        const int y = spec.topDown ? i : spec.height - 1 - i;
        std::string row(static_cast<size_t>(rowBytes), '\0');
        for (int x = 0; x < spec.width; ++x) {
            const QRgb p = spec.pixels[static_cast<size_t>(y * spec.width + x)];
            if (spec.bits == 24 || spec.bits == 32) {
                // At 32 bits the fourth byte of each pixel is left at zero.
                const size_t at = static_cast<size_t>(x * spec.bits / 8);
                row[at] = static_cast<char>(qBlue(p));
                row[at + 1] = static_cast<char>(qGreen(p));
                row[at + 2] = static_cast<char>(qRed(p));
            } else {
                const size_t index = PaletteIndex(spec, p);
                const int bit = x * spec.bits;
                // Indices are packed from the high bits of each byte: at 4 bits, x = 0 gives shift
                // 4 and x = 1 gives shift 0; at 1 bit, x = 3 gives shift 4.
                const int shift = 8 - spec.bits - bit % 8;
                row[static_cast<size_t>(bit / 8)] = static_cast<char>(
                    static_cast<uint8_t>(row[static_cast<size_t>(bit / 8)]) | (index << shift));
            }
        }
        out += row;
    }
    return out;
}

inline void WriteBmp(const std::string& path, const BmpSpec& spec) {
    std::ofstream(path, std::ios::binary) << BmpBytes(spec);
}

}  // namespace bordertest
