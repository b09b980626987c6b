#include "core/xml_text.h"

#include <QStringConverter>
#include <QStringDecoder>
#include <algorithm>
#include <vector>

namespace core {

namespace {

bool IsXmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The position after the blanks from i on.
qsizetype SkipBlanks(const QByteArray& text, qsizetype i) {
    while (i < text.size() && IsXmlBlank(text[i])) ++i;
    return i;
}

// The value of the pseudo-attribute whose name ends at i, or nothing when
// no quoted value follows.
QByteArray ValueAt(const QByteArray& declaration, qsizetype i) {
    i = SkipBlanks(declaration, i);
    if (i >= declaration.size() || declaration[i] != '=') return {};
    i = SkipBlanks(declaration, i + 1);
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) return {};
    const qsizetype close = declaration.indexOf(declaration[i], i + 1);
    return close < 0 ? QByteArray() : declaration.mid(i + 1, close - i - 1);
}

// The encodings named in the XML declaration the bytes start with (after a
// UTF-8 byte-order mark), in their order; a name whose value cannot be read
// is empty. The declaration is ASCII in every encoding read by its name.
std::vector<QByteArray> DeclaredEncodings(const QByteArray& bytes) {
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (bytes.mid(start, 5) != "<?xml" || start + 5 >= bytes.size() ||
        !IsXmlBlank(bytes[start + 5]))
        return {};
    const qsizetype end = bytes.indexOf("?>", start);
    const QByteArray declaration = bytes.mid(start, end < 0 ? -1 : end - start);
    std::vector<QByteArray> names;
    constexpr char kName[] = "encoding";
    for (qsizetype at = declaration.indexOf(kName); at >= 0;
         at = declaration.indexOf(kName, at + 1)) {
        if (!IsXmlBlank(declaration[at - 1])) continue;
        names.push_back(ValueAt(declaration, at + qsizetype{sizeof kName} - 1));
    }
    return names;
}

bool NamesUtf8(const QByteArray& name) {
    return QStringConverter::encodingForName(name.constData()) == QStringConverter::Utf8;
}

}  // namespace

XmlText XmlText::Of(const QByteArray& bytes) {
    const auto marked = QStringConverter::encodingForData(bytes, u'<');
    const auto decoded = [&bytes](QStringDecoder decoder) {
        return XmlText(QString(decoder.decode(bytes)));
    };
    // The mark says how every later character is spelt, the declaration's
    // own among them.
    if (marked && *marked != QStringConverter::Utf8) return decoded(QStringDecoder(*marked));
    const std::vector<QByteArray> names = DeclaredEncodings(bytes);
    if (std::all_of(names.begin(), names.end(), NamesUtf8)) return XmlText(bytes);
    if (marked) return decoded(QStringDecoder(QStringDecoder::Utf8));
    for (const QByteArray& name : names)
        if (QStringDecoder decoder(name.constData()); decoder.isValid())
            return decoded(std::move(decoder));
    return XmlText(bytes);
}

void XmlText::AddTo(QXmlStreamReader& reader) const {
    // Text given as a string is read as it is: the reader decodes it no
    // more, whatever encoding its declaration names.
    std::visit([&reader](const auto& text) { reader.addData(text); }, text_);
}

}  // namespace core
