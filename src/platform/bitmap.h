#pragma once
// A 24-bit bitmap whose rows are blue, green, red bytes, as the card encoders
// read them, with direct row access. The pixels live in a QImage so that the
// canvas can draw on them with QPainter.

#include <QImage>
#include <cstdint>
#include <span>

namespace platform {

class Bitmap {
  public:
    Bitmap() = default;
    Bitmap(int width, int height);
    explicit Bitmap(QImage image);

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool IsEmpty() const { return image_.isNull(); }

    // Resizing keeps nothing of the old picture; the new one is black.
    void SetSize(int width, int height);

    // Row y as width x 3 bytes (blue, green, red). y must be inside the bitmap.
    std::span<uint8_t> Row(int y);
    std::span<const uint8_t> Row(int y) const;

    // Colours as 0x00BBGGRR values, as the records store them.
    uint32_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, uint32_t bgr);
    void Fill(uint32_t bgr);

    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }

  private:
    QImage image_;
};

// 0x00BBGGRR <-> QColor.
QColor ColorFromBgr(uint32_t bgr);
uint32_t BgrFromColor(const QColor& color);

}  // namespace platform
