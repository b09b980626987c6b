#include "platform/picture_conversion.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Qt converts a picture of fewer pixels than this on the calling thread; a
// single row always is.
constexpr qsizetype kPixelsConvertedHere = 65536;

// Rows [top, top + count) of `source`, sharing its pixels.
QImage Band(const QImage& source, int top, int count) {
    QImage band(source.constScanLine(top), source.width(), count, source.bytesPerLine(),
                source.format());
    if (source.colorCount() > 0) band.setColorTable(source.colorTable());
    return band;
}

bool IsIndexed(QImage::Format format) {
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB ||
           format == QImage::Format_Indexed8;
}

}  // namespace

QImage ConvertedHere(const QImage& source, QImage::Format format) {
    if (source.isNull()) return {};
    if (source.format() == format) return source;
    // A colour table is made for the whole picture: such a conversion is not
    // cut into bands (nor does Qt share it among threads).
    if (IsIndexed(format)) return source.convertToFormat(format);
    QImage target(source.size(), format);
    if (target.isNull()) return {};
    const int rows =
        static_cast<int>(std::max<qsizetype>(1, (kPixelsConvertedHere - 1) / source.width()));
    const auto rowBytes = static_cast<size_t>(target.bytesPerLine());
    for (int top = 0; top < source.height(); top += rows) {
        const int count = std::min(rows, source.height() - top);
        const QImage converted = Band(source, top, count).convertToFormat(format);
        if (converted.isNull()) return {};
        for (int y = 0; y < count; ++y)
            std::memcpy(target.scanLine(top + y), converted.constScanLine(y), rowBytes);
    }
    target.setDotsPerMeterX(source.dotsPerMeterX());
    target.setDotsPerMeterY(source.dotsPerMeterY());
    return target;
}

QImage OnBlackHere(const QImage& source) {
    if (source.isNull()) return {};
    QImage target(source.size(), QImage::Format_RGB32);
    if (target.isNull()) return {};
    // Over black a premultiplied pixel is its own colour: a row at a time.
    for (int y = 0; y < source.height(); ++y) {
        const QImage row = Band(source, y, 1).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (row.isNull()) return {};
        const auto* from = reinterpret_cast<const QRgb*>(row.constScanLine(0));
        auto* to = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < source.width(); ++x) to[x] = from[x] | 0xFF000000u;
    }
    return target;
}

}  // namespace platform
