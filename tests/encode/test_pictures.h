#pragma once
// Pictures for the plane encoder tests and benchmarks: noise, and sparse
// text-like strokes on black, from a fixed seed so runs repeat.

#include <cstdint>
#include <random>

#include "platform/bitmap.h"

namespace encode::testing {

// Every byte random: about half the pixels light each colour.
inline platform::Bitmap NoisePicture(int width, int height, uint32_t seed) {
    platform::Bitmap picture(width, height);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (auto& byte : picture.Row(y)) byte = static_cast<uint8_t>(random());
    return picture;
}

// Short horizontal and vertical strokes in red, green and yellow on black,
// about one pixel in ten lit, with colours near the 0x80 threshold.
inline platform::Bitmap SparsePicture(int width, int height, uint32_t seed) {
    platform::Bitmap picture(width, height);
    std::mt19937 random(seed);
    constexpr uint32_t kColours[] = {0x0000FF, 0x00FF00, 0x00FFFF, 0xFFFFFF, 0x808080, 0x7F7F7F};
    const long strokes = static_cast<long>(width) * height / 40 + 1;
    for (long i = 0; i < strokes; ++i) {
        const int x = static_cast<int>(random() % static_cast<uint32_t>(width));
        const int y = static_cast<int>(random() % static_cast<uint32_t>(height));
        const uint32_t colour = kColours[random() % std::size(kColours)];
        const bool across = random() % 2 == 0;
        for (int k = 0; k < 4; ++k) {
            const int px = across ? x + k : x;
            const int py = across ? y : y + k;
            if (px < width && py < height) picture.SetPixel(px, py, colour);
        }
    }
    return picture;
}

}  // namespace encode::testing
