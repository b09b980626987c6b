/*
 * Reads a BMP's width and height straight from its little-endian header bytes. The header-size
 * field after the 14-byte file header tells a 12-byte core header from one of 40 bytes or more.
 */
#include "core/bmp_header.h"

#include <QtEndian>
#include <cstdint>
#include <cstdlib>

namespace core {

namespace {

constexpr qsizetype kFileHeaderBytes = 14;
// The OS/2 header gives 16-bit sides; every later one 32-bit sides.
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;

template <typename T>
T At(QByteArrayView bytes, qsizetype offset) {
    return qFromLittleEndian<T>(bytes.data() + offset);
}

}  // namespace

QSize BmpHeaderSize(QByteArrayView bytes) {
    if (bytes.size() < kFileHeaderBytes + 4 || bytes[0] != 'B' || bytes[1] != 'M') return {};
    const auto headerBytes = At<uint32_t>(bytes, kFileHeaderBytes);
    const qsizetype sides = kFileHeaderBytes + 4;
    // A core header's sides are unsigned 16-bit values, so they never come out negative.
    if (headerBytes == kCoreHeaderBytes && bytes.size() >= sides + 4)
        return {At<uint16_t>(bytes, sides), At<uint16_t>(bytes, sides + 2)};
    if (headerBytes < kInfoHeaderBytes || bytes.size() < sides + 8) return {};
    const int64_t width = At<int32_t>(bytes, sides);
    // The height is widened to 64 bits before `abs`, so -2147483648 becomes 2147483648 and is
    // refused below instead of overflowing.
    const int64_t height = std::abs(int64_t{At<int32_t>(bytes, sides + 4)});
    if (width <= 0 || height <= 0 || height > INT32_MAX) return {};
    return {static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace core
