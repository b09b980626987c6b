#include "render/gif_bounds.h"

#include <algorithm>

#include "core/document_limits.h"

namespace render {

namespace {

class GifCursor {
  public:
    explicit GifCursor(const QByteArray& bytes) : bytes_(bytes) {}

    bool Has(qsizetype count) const { return bytes_.size() - pos_ >= count; }
    void Skip(qsizetype count) { pos_ += count; }
    uint8_t Byte() { return static_cast<uint8_t>(bytes_[pos_++]); }
    int32_t Word() {
        const int32_t low = Byte();
        return low | (int32_t{Byte()} << 8);
    }

    // Skips a chain of data sub-blocks up to its terminator; false when the
    // stream ends first.
    bool SkipSubBlocks() {
        while (Has(1)) {
            const uint8_t size = Byte();
            if (size == 0) return true;
            if (!Has(size)) return false;
            Skip(size);
        }
        return false;
    }

    // Skips a colour table announced by `flags`, if any.
    bool SkipColourTable(uint8_t flags) {
        if ((flags & 0x80) == 0) return true;
        const qsizetype size = 3 * (qsizetype{2} << (flags & 0x07));
        if (!Has(size)) return false;
        Skip(size);
        return true;
    }

  private:
    const QByteArray& bytes_;
    qsizetype pos_ = 0;
};

void AddFrame(GifExtent& extent, int32_t left, int32_t top, int32_t width, int32_t height) {
    ++extent.frames;
    // A screen side of 0 is no size: the decoder takes that side from the
    // first frame that reaches it and keeps it for every frame after.
    if (extent.screenWidth == 0) extent.screenWidth = left + width;
    if (extent.screenHeight == 0) extent.screenHeight = top + height;
    const int32_t drawnWidth = std::max(extent.screenWidth, left + width);
    const int32_t drawnHeight = std::max(extent.screenHeight, top + height);
    extent.largestSide = std::max({extent.largestSide, drawnWidth, drawnHeight});
    extent.decodedPixels += int64_t{drawnWidth} * drawnHeight;
}

bool WithinBounds(const GifExtent& extent) {
    return extent.largestSide <= kMaxGifFrameSide && extent.frames <= kMaxGifFrames &&
           extent.decodedPixels <= core::kProjectPixelBudget;
}

}  // namespace

std::optional<GifExtent> MeasureGif(const QByteArray& bytes) {
    if (!bytes.startsWith("GIF87a") && !bytes.startsWith("GIF89a")) return std::nullopt;
    GifCursor cursor(bytes);
    if (!cursor.Has(13)) return std::nullopt;
    cursor.Skip(6);
    GifExtent extent;
    extent.screenWidth = cursor.Word();
    extent.screenHeight = cursor.Word();
    extent.largestSide = std::max(extent.screenWidth, extent.screenHeight);
    const uint8_t screenFlags = cursor.Byte();
    cursor.Skip(2);  // background colour, aspect ratio
    if (!cursor.SkipColourTable(screenFlags)) return extent;
    while (cursor.Has(1)) {
        const uint8_t introducer = cursor.Byte();
        if (introducer == 0x21) {  // extension: label, then sub-blocks
            if (!cursor.Has(1)) break;
            cursor.Skip(1);
            if (!cursor.SkipSubBlocks()) break;
        } else if (introducer == 0x2C) {  // image descriptor
            if (!cursor.Has(9)) break;
            const int32_t left = cursor.Word();
            const int32_t top = cursor.Word();
            const int32_t width = cursor.Word();
            const int32_t height = cursor.Word();
            AddFrame(extent, left, top, width, height);
            if (!cursor.SkipColourTable(cursor.Byte()) || !cursor.Has(1)) break;
            cursor.Skip(1);  // LZW minimum code size
            if (!cursor.SkipSubBlocks()) break;
        } else {
            break;  // the trailer, or bytes no decoder reads further
        }
    }
    return extent;
}

bool MayDecodeGif(const QByteArray& bytes) {
    const std::optional<GifExtent> extent = MeasureGif(bytes);
    return extent && WithinBounds(*extent);
}

int32_t DecodableGifFrames(const QByteArray& bytes) {
    const std::optional<GifExtent> extent = MeasureGif(bytes);
    return extent && WithinBounds(*extent) ? extent->frames : 0;
}

core::Result<void> CheckGifBounds(const QByteArray& bytes, const std::string& gifPath) {
    const std::optional<GifExtent> extent = MeasureGif(bytes);
    if (!extent) return core::Done();  // not a GIF: never decoded (MayDecodeGif)
    if (WithinBounds(*extent)) return core::Done();
    std::string message = "动画文件的帧过大或过多，无法显示：" + gifPath;
    // Each bound the GIF passes is named with what it measured.
    if (extent->frames > kMaxGifFrames)
        message += "（共 " + std::to_string(extent->frames) + " 帧，一个窗口最多播放 " +
                   std::to_string(kMaxGifFrames) + " 帧）";
    if (extent->largestSide > kMaxGifFrameSide)
        message += "（一帧宽或高 " + std::to_string(extent->largestSide) + " 像素，最多 " +
                   std::to_string(kMaxGifFrameSide) + " 像素）";
    if (extent->decodedPixels > core::kProjectPixelBudget)
        message += "（" + std::to_string(extent->frames) + " 帧共 " +
                   std::to_string(extent->decodedPixels) + " 像素，最多 " +
                   std::to_string(core::kProjectPixelBudget) + " 像素）";
    return core::Failure{message};
}

}  // namespace render
