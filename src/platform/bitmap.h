#pragma once
// A 24-bit bitmap whose rows are blue, green, red bytes, as the card encoders
// read them, with direct row access. The pixels live in a QImage so that the
// canvas can draw on them with QPainter.
//
// A bitmap can also be made of two colours: one bit a pixel picks one of
// them, so a long strip of text in one colour on another costs a
// twenty-fourth of its 24-bit size. Read through Pixel and CopyPixels it
// gives the colours a 24-bit bitmap would. Fills, unscaled copies and the
// canvas's text in its two colours keep it so; a third colour, a shape, or a
// row or picture asked for writing first turns it into 24 bits with the same
// pixels. Its rows are never read as bytes: the const Row and the encoders
// take 24-bit bitmaps only.

#include <QImage>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace platform {

class Bitmap {
  public:
    Bitmap() = default;
    Bitmap(int width, int height);
    // `image` in 24 bits; empty when there is no room for it (or `image` is
    // null).
    explicit Bitmap(const QImage& image);

    // A two-colour bitmap, every pixel `background`; `foreground` is the
    // other colour it holds.
    static Bitmap TwoColour(int width, int height, uint32_t background, uint32_t foreground);
    bool IsTwoColour() const { return image_.format() == kTwoColourFormat; }
    // Whether painting in every one of `colours` keeps the bitmap as it is:
    // any colour for 24 bits, its own two for two colours.
    bool Holds(std::initializer_list<uint32_t> colours) const;
    // A two-colour bitmap becomes 24 bits with the same pixels.
    void MakeTrueColour();

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool IsEmpty() const { return image_.isNull(); }

    // Resizing keeps nothing of the old picture; the new one is black.
    void SetSize(int width, int height);

    // Row y as width x 3 bytes (blue, green, red). y must be inside the bitmap.
    // The writable row makes a two-colour bitmap 24-bit first; the read-only
    // one is for 24-bit bitmaps alone.
    std::span<uint8_t> Row(int y);
    std::span<const uint8_t> Row(int y) const;

    // Colours as 0x00BBGGRR values, as the records store them.
    uint32_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, uint32_t bgr);
    void Fill(uint32_t bgr);
    // Columns [left, right) of rows [top, bottom), inside the bitmap, in a
    // colour the bitmap holds.
    void FillHeld(int left, int top, int right, int bottom, uint32_t bgr);

    // The picture to read, or (24 bits: made so first) to write.
    QImage& Image();
    const QImage& Image() const { return image_; }

    // For a two-colour bitmap: row y as bits, pixel x at bit x % 8 of byte
    // x / 8, set for the foreground.
    std::span<uint8_t> Bits(int y) {
        return {image_.scanLine(y), static_cast<size_t>(image_.width() + 7) / 8};
    }
    std::span<const uint8_t> Bits(int y) const {
        return {image_.constScanLine(y), static_cast<size_t>(image_.width() + 7) / 8};
    }
    bool IsForeground(int x, int y) const { return IsBitSet(Bits(y), x); }
    void SetForeground(int x, int y, bool on) { SetBit(Bits(y), x, on); }
    static bool IsBitSet(std::span<const uint8_t> bits, int x) {
        return (bits[static_cast<size_t>(x) >> 3] >> (x & 7) & 1) != 0;
    }
    static void SetBit(std::span<uint8_t> bits, int x, bool on) {
        uint8_t& byte = bits[static_cast<size_t>(x) >> 3];
        const auto bit = static_cast<uint8_t>(1u << (x & 7));
        byte = on ? byte | bit : byte & static_cast<uint8_t>(~bit);
    }
    // The two colours of a two-colour bitmap: background, foreground.
    uint32_t Background() const;
    uint32_t Foreground() const;

  private:
    static constexpr QImage::Format kTwoColourFormat = QImage::Format_MonoLSB;

    QImage image_;
};

// 0x00BBGGRR <-> QColor.
QColor ColorFromBgr(uint32_t bgr);
uint32_t BgrFromColor(const QColor& color);

}  // namespace platform
