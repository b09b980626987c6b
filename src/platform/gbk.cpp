/*
 * Converts between UTF-8 and GBK with Qt's GBK codec, a fresh encoder or decoder for each call. It
 * also cuts GBK bytes to a byte limit only at character boundaries.
 */
#include "platform/gbk.h"

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {

std::string ToGbk(std::string_view utf8) {
    QStringEncoder encoder("GBK");
    const QByteArray bytes =
        encoder.encode(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string FromGbk(std::string_view gbk) {
    QStringDecoder decoder("GBK");
    const QString text =
        decoder.decode(QByteArrayView(gbk.data(), static_cast<qsizetype>(gbk.size())));
    return text.toStdString();
}

std::string ToGbkLimited(std::string_view utf8, size_t maxBytes) {
    std::string bytes = ToGbk(utf8);
    if (bytes.size() <= maxBytes) return bytes;
    // Walk whole characters: a lead byte >= 0x81 starts a two-byte character.
    size_t end = 0;
    while (end < maxBytes) {
        // Example: maxBytes 2 over the bytes 0x41 0xC4 0xE3. The 'A' takes end from 0 to 1. The
        // lead byte 0xC4 would need end 3, which is past 2, so the loop breaks and the result
        // keeps only the 'A'.
        const size_t step = static_cast<unsigned char>(bytes[end]) >= 0x81 ? 2 : 1;
        if (end + step > maxBytes) break;
        end += step;
    }
    bytes.resize(end);
    return bytes;
}

size_t GbkLength(std::string_view utf8) {
    return ToGbk(utf8).size();
}

}  // namespace platform
