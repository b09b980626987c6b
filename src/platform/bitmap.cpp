#include "platform/bitmap.h"

#include <QColor>

namespace platform {

Bitmap::Bitmap(int width, int height) {
    SetSize(width, height);
}

Bitmap::Bitmap(QImage image) : image_(image.convertToFormat(QImage::Format_BGR888)) {}

void Bitmap::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        return;
    }
    // A bitmap drawn again at its size keeps its pixels' memory: pages are
    // redrawn for every build, and fresh memory for each costs more than the
    // drawing.
    if (image_.width() != width || image_.height() != height ||
        image_.format() != QImage::Format_BGR888)
        image_ = QImage(width, height, QImage::Format_BGR888);
    image_.fill(Qt::black);
}

std::span<uint8_t> Bitmap::Row(int y) {
    return {image_.scanLine(y), static_cast<size_t>(image_.width()) * 3};
}

std::span<const uint8_t> Bitmap::Row(int y) const {
    return {image_.constScanLine(y), static_cast<size_t>(image_.width()) * 3};
}

uint32_t Bitmap::Pixel(int x, int y) const {
    const uint8_t* p = image_.constScanLine(y) + x * 3;
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

void Bitmap::SetPixel(int x, int y, uint32_t bgr) {
    uint8_t* p = image_.scanLine(y) + x * 3;
    p[0] = static_cast<uint8_t>(bgr >> 16);
    p[1] = static_cast<uint8_t>(bgr >> 8);
    p[2] = static_cast<uint8_t>(bgr);
}

void Bitmap::Fill(uint32_t bgr) {
    if (!image_.isNull()) image_.fill(ColorFromBgr(bgr));
}

QColor ColorFromBgr(uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

uint32_t BgrFromColor(const QColor& color) {
    return static_cast<uint32_t>(color.blue()) << 16 | static_cast<uint32_t>(color.green()) << 8 |
           static_cast<uint32_t>(color.red());
}

}  // namespace platform
