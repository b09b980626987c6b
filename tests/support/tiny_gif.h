#pragma once
// A small GIF89a writer for tests: a four-colour palette (0 black, 1 red,
// 2 green, 3 blue), frames placed anywhere on the screen with an optional
// transparent index and disposal method. The LZW data sends a clear code
// before every two pixels, so the code table never grows past three bits.

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

namespace testsupport {

struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // palette indices, row by row
    std::optional<uint8_t> transparent;
    int disposal = 1;  // 1 keep, 2 restore to background
};

inline void PutWord(QByteArray& out, int value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

inline QByteArray GifLzw(const std::vector<uint8_t>& pixels) {
    constexpr int kClear = 4, kEnd = 5, kBits = 3;
    QByteArray bytes;
    uint32_t acc = 0;
    int held = 0;
    const auto put = [&](int code) {
        acc |= static_cast<uint32_t>(code) << held;
        held += kBits;
        while (held >= 8) {
            bytes.append(static_cast<char>(acc & 0xFF));
            acc >>= 8;
            held -= 8;
        }
    };
    for (size_t k = 0; k < pixels.size(); ++k) {
        if (k % 2 == 0) put(kClear);
        put(pixels[k]);
    }
    put(kEnd);
    if (held > 0) bytes.append(static_cast<char>(acc & 0xFF));
    QByteArray out;
    out.append(char{2});  // minimum code size
    for (qsizetype at = 0; at < bytes.size(); at += 255) {
        const QByteArray block = bytes.mid(at, 255);
        out.append(static_cast<char>(block.size()));
        out.append(block);
    }
    out.append(char{0});
    return out;
}

inline QByteArray TinyGif(int width, int height, const std::vector<GifFrame>& frames) {
    QByteArray out("GIF89a");
    PutWord(out, width);
    PutWord(out, height);
    out.append(static_cast<char>(0x91));  // global table of 4 entries
    out.append(char{0});
    out.append(char{0});
    const uint8_t palette[] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    out.append(reinterpret_cast<const char*>(palette), sizeof palette);
    for (const GifFrame& f : frames) {
        out.append("\x21\xF9\x04", 3);
        out.append(static_cast<char>((f.disposal << 2) | (f.transparent ? 1 : 0)));
        PutWord(out, 10);
        out.append(static_cast<char>(f.transparent.value_or(0)));
        out.append(char{0});
        out.append(char{0x2C});
        PutWord(out, f.left);
        PutWord(out, f.top);
        PutWord(out, f.width);
        PutWord(out, f.height);
        out.append(char{0});
        out.append(GifLzw(f.pixels));
    }
    out.append(char{0x3B});
    return out;
}

// A frame covering the whole screen in one colour.
inline GifFrame SolidFrame(int width, int height, uint8_t colour) {
    return {0,
            0,
            width,
            height,
            std::vector<uint8_t>(static_cast<size_t>(width * height), colour),
            std::nullopt,
            1};
}

}  // namespace testsupport
