#pragma once
// The text of a plain text file as users' editors write it: a byte-order mark
// names the encoding (UTF-8, UTF-16 or UTF-32, either byte order); a file
// without one is UTF-8 when it decodes as such, else GBK.

#include <QByteArrayView>
#include <QString>
#include <QStringConverter>
#include <optional>

namespace render {

struct MarkedEncoding {
    QStringConverter::Encoding encoding;
    qsizetype markBytes;
};

// The encoding a byte-order mark at the start of the bytes names, if any.
std::optional<MarkedEncoding> EncodingOfMark(QByteArrayView bytes);

// The bytes decoded by their mark, without it; nullopt when they carry none.
std::optional<QString> DecodeMarkedText(QByteArrayView bytes);

}  // namespace render
