/*
 * Decodes a text file a user gave. A leading byte-order mark picks the decoder and is cut off;
 * without one the bytes are tried as UTF-8 and, when that reports any error, decoded as GBK. The
 * decoders keep a leading U+FEFF as a character, so WithoutLeadingMarks strips every one at the
 * start the same way. WithLineBreaks works on text that is already decoded.
 */
#include "platform/outside_text.h"

#include <QStringDecoder>
#include <array>
#include <string_view>

#include "platform/gbk.h"

namespace platform {

namespace {

// One known byte-order mark and the encoding it names; kMarks is searched in order and the first
// prefix match wins.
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

constexpr char16_t kByteOrderMark = u'\uFEFF';

// Without ConvertInitialBom a decoder drops one U+FEFF at its start by itself
// and keeps a second: the flag lets this reader drop every one, alike.
constexpr auto kKeepEverything =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

// Counts the run of U+FEFF at the start first and then removes it in one call, not one at a time.
QString WithoutLeadingMarks(QString text) {
    qsizetype marks = 0;
    while (marks < text.size() && text[marks] == QChar(kByteOrderMark)) ++marks;
    if (marks > 0) text.remove(0, marks);
    return text;
}

}  // namespace

std::optional<MarkedEncoding> EncodingOfMark(QByteArrayView bytes) {
    for (const Mark& mark : kMarks)
        if (bytes.startsWith(mark.bytes)) return MarkedEncoding{mark.encoding, mark.bytes.size()};
    return std::nullopt;
}

QString DecodeOutsideText(QByteArrayView bytes) {
    if (const auto marked = EncodingOfMark(bytes)) {
        QStringDecoder decoder(marked->encoding, kKeepEverything);
        // Decodes only what follows the mark, for example what comes after the 3 bytes EF BB BF,
        // and then drops any further U+FEFF at the start.
        return WithoutLeadingMarks(decoder.decode(bytes.sliced(marked->markBytes)));
    }
    QStringDecoder utf8(QStringConverter::Utf8, kKeepEverything);
    QString text = utf8.decode(bytes);
    // A single invalid UTF-8 sequence anywhere sends the whole text to GBK; a text is never
    // decoded half one way and half the other.
    if (!utf8.hasError()) return text;
    const std::string gbk =
        FromGbk(std::string_view(bytes.data(), static_cast<size_t>(bytes.size())));
    // FromGbk returns UTF-8, which fromStdString reads as UTF-8.
    return QString::fromStdString(gbk);
}

std::string OutsideTextUtf8(QByteArrayView bytes) {
    return DecodeOutsideText(bytes).toStdString();
}

std::string WithLineBreaks(std::string_view text, std::string_view lineBreak) {
    std::string out;
    // One eighth more room than the input, for breaks that grow, such as LF becoming CR LF.
    out.reserve(text.size() + text.size() / 8);
    for (size_t n = 0; n < text.size(); ++n) {
        const char c = text[n];
        if (c == '\r' || c == '\n') {
            out += lineBreak;
            // A CR LF pair is one break, so its LF is skipped. Example: "a\r\nb\rc\n" with "\n"
            // gives "a\nb\nc\n".
            if (c == '\r' && n + 1 < text.size() && text[n + 1] == '\n') ++n;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace platform
