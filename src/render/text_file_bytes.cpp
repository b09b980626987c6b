/*
 * Recognises a byte-order mark at the start of raw bytes and decodes the rest of the bytes by it.
 * EncodingOfMark tries kMarks in order and the first prefix that matches wins. DecodeMarkedText
 * uses both the encoding and the mark's length that EncodingOfMark gives back.
 */
#include "render/text_file_bytes.h"

#include <QStringDecoder>
#include <array>

namespace render {

namespace {

struct Mark {
    QByteArrayView bytes;
    QStringConverter::Encoding encoding;
};

// UTF-32 first: its little-endian mark begins with UTF-16's.
const std::array<Mark, 5> kMarks = {{
    {QByteArrayView("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE},
    {QByteArrayView("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE},
    {QByteArrayView("\xEF\xBB\xBF", 3), QStringConverter::Utf8},
    {QByteArrayView("\xFF\xFE", 2), QStringConverter::Utf16LE},
    {QByteArrayView("\xFE\xFF", 2), QStringConverter::Utf16BE},
}};

}  // namespace

std::optional<MarkedEncoding> EncodingOfMark(QByteArrayView bytes) {
    for (const Mark& mark : kMarks)
        if (bytes.startsWith(mark.bytes)) return MarkedEncoding{mark.encoding, mark.bytes.size()};
    return std::nullopt;
}

std::optional<QString> DecodeMarkedText(QByteArrayView bytes) {
    const auto marked = EncodingOfMark(bytes);
    if (!marked) return std::nullopt;
    // The decoder is stateless and decodes the whole remainder in one call.
    QStringDecoder decoder(marked->encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes.sliced(marked->markBytes));
}

}  // namespace render
