#pragma once
// The one reader of a text file a user gave (a .txt item, a file imported
// into a memo, a text window's file, a project file's names): a byte-order
// mark names the encoding (UTF-8, UTF-16 or UTF-32, either byte order); a file
// without one is UTF-8 when it decodes as such, else GBK.
//
// The mark goes, and so does every U+FEFF right after it: at the start of a
// text it is a mark again to the next reader (a text written out as UTF-8 and
// read back would lose it there), so no text read starts with one. A U+FEFF
// anywhere else is a character like any other.

#include <QByteArrayView>
#include <QString>
#include <QStringConverter>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct MarkedEncoding {
    QStringConverter::Encoding encoding;
    qsizetype markBytes;
};

// The encoding a byte-order mark at the start of the bytes names, if any.
std::optional<MarkedEncoding> EncodingOfMark(QByteArrayView bytes);

// The text of the bytes, decoded as above.
QString DecodeOutsideText(QByteArrayView bytes);

// The same, as UTF-8.
std::string OutsideTextUtf8(QByteArrayView bytes);

// The text with every line break (CR LF, LF, or a CR alone, as editors of
// every system end their lines) replaced by `lineBreak`.
std::string WithLineBreaks(std::string_view text, std::string_view lineBreak);

}  // namespace platform
