/*
 * Implements Bitmap over a QImage held either as Format_BGR888 or, for two-colour bitmaps, as a
 * one-bit image whose colour table has the background at index 0 and the foreground at 1. Reads
 * keep the two-colour form. Writes either stay within its two colours or first convert it with
 * MakeTrueColour, so every 24-bit access sees the same pixels. Colours cross the interface as
 * 0x00BBGGRR values and become QRgb through ColorFromBgr and BgrOf.
 */
#include "platform/bitmap.h"

#include <QColor>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/picture_conversion.h"

namespace platform {

namespace {

// Example: 0x000000FF, red in the low byte, becomes a QRgb with red 255 and green and blue 0.
QRgb RgbOf(uint32_t bgr) {
    return ColorFromBgr(bgr).rgb();
}

// The inverse of RgbOf: blue goes to bits 16 to 23 and red to the low byte.
uint32_t BgrOf(QRgb rgb) {
    return static_cast<uint32_t>(qBlue(rgb)) << 16 | static_cast<uint32_t>(qGreen(rgb)) << 8 |
           static_cast<uint32_t>(qRed(rgb));
}

}  // namespace

Bitmap::Bitmap(int width, int height) {
    SetSize(width, height);
}

Bitmap::Bitmap(const QImage& image) : image_(ConvertedHere(image, QImage::Format_BGR888)) {}

Bitmap Bitmap::TwoColour(int width, int height, uint32_t background, uint32_t foreground) {
    Bitmap bitmap;
    if (width <= 0 || height <= 0) return bitmap;
    bitmap.image_ = QImage(width, height, kTwoColourFormat);
    bitmap.image_.setColorTable({RgbOf(background), RgbOf(foreground)});
    // Index 0 is the background, so every pixel starts as the background.
    bitmap.image_.fill(0);
    return bitmap;
}

bool Bitmap::Holds(std::initializer_list<uint32_t> colours) const {
    // A 24-bit bitmap holds any colour, so nothing needs converting.
    if (!IsTwoColour()) return true;
    return std::all_of(colours.begin(), colours.end(),
                       [&](uint32_t c) { return c == Background() || c == Foreground(); });
}

uint32_t Bitmap::Background() const {
    return BgrOf(image_.color(0));
}

uint32_t Bitmap::Foreground() const {
    return BgrOf(image_.color(1));
}

void Bitmap::MakeTrueColour() {
    if (IsTwoColour()) image_ = ConvertedHere(image_, QImage::Format_BGR888);
}

QImage& Bitmap::Image() {
    MakeTrueColour();
    return image_;
}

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
    // Both branches end black, so a reused buffer keeps none of the old pixels.
    image_.fill(Qt::black);
}

std::span<uint8_t> Bitmap::Row(int y) {
    MakeTrueColour();
    return {image_.scanLine(y), static_cast<size_t>(image_.width()) * 3};
}

std::span<const uint8_t> Bitmap::Row(int y) const {
    if (IsTwoColour()) {
        // Its bytes are bits: a reader taking them for pixels would read past
        // the row. No caller may get here.
        std::fputs("a two-colour bitmap's row was read as 24-bit bytes\n", stderr);
        std::abort();
    }
    return {image_.constScanLine(y), static_cast<size_t>(image_.width()) * 3};
}

uint32_t Bitmap::Pixel(int x, int y) const {
    if (IsTwoColour()) return IsForeground(x, y) ? Foreground() : Background();
    const uint8_t* p = image_.constScanLine(y) + x * 3;
    // Format_BGR888 keeps blue in byte 0, which becomes bits 16 to 23 of the 0x00BBGGRR value.
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

void Bitmap::SetPixel(int x, int y, uint32_t bgr) {
    // The foreground sets the pixel's bit and the background clears it; a third colour falls
    // through and converts the bitmap to 24 bits first.
    if (IsTwoColour() && Holds({bgr})) {
        SetForeground(x, y, bgr != Background());
        return;
    }
    MakeTrueColour();
    uint8_t* p = image_.scanLine(y) + x * 3;
    p[0] = static_cast<uint8_t>(bgr >> 16);
    p[1] = static_cast<uint8_t>(bgr >> 8);
    p[2] = static_cast<uint8_t>(bgr);
}

void Bitmap::Fill(uint32_t bgr) {
    if (image_.isNull()) return;
    if (IsTwoColour() && Holds({bgr})) {
        // The fill value is a colour-table index: 0 for the background, 1 for the foreground.
        image_.fill(bgr == Background() ? 0 : 1);
        return;
    }
    // The old pixels are all overwritten, so a fresh 24-bit image of the same size replaces the
    // two-colour one without converting it.
    if (IsTwoColour()) image_ = QImage(image_.width(), image_.height(), QImage::Format_BGR888);
    image_.fill(ColorFromBgr(bgr));
}

void Bitmap::FillHeld(int left, int top, int right, int bottom, uint32_t bgr) {
    if (!IsTwoColour()) {
        const QColor colour = ColorFromBgr(bgr);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) image_.setPixelColor(x, y, colour);
        return;
    }
    // The colour must be one of the two the bitmap holds, so any colour other than the background
    // is the foreground.
    const bool on = bgr != Background();
    for (int y = top; y < bottom; ++y) {
        const std::span<uint8_t> bits = Bits(y);
        for (int x = left; x < right; ++x) SetBit(bits, x, on);
    }
}

// Example: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
QColor ColorFromBgr(uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

uint32_t BgrFromColor(const QColor& color) {
    return static_cast<uint32_t>(color.blue()) << 16 | static_cast<uint32_t>(color.green()) << 8 |
           static_cast<uint32_t>(color.red());
}

}  // namespace platform
