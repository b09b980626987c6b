#include "core/xml_text.h"

#include <QStringConverter>
#include <QStringDecoder>
#include <algorithm>
#include <optional>
#include <vector>

#include "core/xml_element_text.h"
#include "platform/quoted_input.h"

namespace core {

namespace {

// The position after the blanks from i on.
qsizetype SkipBlanks(QStringView text, qsizetype i) {
    while (i < text.size() && IsXmlBlank(text[i])) ++i;
    return i;
}

// The value of the pseudo-attribute whose name ends at i, as written (a
// reference in it left as it stands); empty when no quoted value follows.
QString ValueAt(QStringView declaration, qsizetype i) {
    i = SkipBlanks(declaration, i);
    if (i >= declaration.size() || declaration[i] != u'=') return {};
    i = SkipBlanks(declaration, i + 1);
    if (i >= declaration.size() || (declaration[i] != u'"' && declaration[i] != u'\'')) return {};
    const qsizetype close = declaration.indexOf(declaration[i], i + 1);
    return close < 0 ? QString() : declaration.sliced(i + 1, close - i - 1).toString();
}

// The XML declaration at the start of a text: where it ends (after its
// "?>", or the text's end when it has none) and the encodings it names, in
// their order.
struct Declaration {
    qsizetype end = 0;
    std::vector<QString> encodings;
};

std::optional<Declaration> DeclarationOf(QStringView text) {
    if (!text.startsWith(u"<?xml") || text.size() <= 5 || !IsXmlBlank(text[5])) return std::nullopt;
    const qsizetype close = text.indexOf(u"?>");
    Declaration found{close < 0 ? text.size() : close + 2, {}};
    const QStringView declaration = text.first(close < 0 ? text.size() : close);
    constexpr QStringView kName = u"encoding";
    for (qsizetype at = declaration.indexOf(kName); at >= 0;
         at = declaration.indexOf(kName, at + 1)) {
        if (!IsXmlBlank(declaration[at - 1])) continue;
        found.encodings.push_back(ValueAt(declaration, at + kName.size()));
    }
    return found;
}

// A name as XML spells an encoding: a letter, then letters, digits, ".",
// "_" and "-". A reference or anything else the parser would replace first
// is not part of one.
bool IsPlainName(QStringView name) {
    const auto letter = [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    };
    if (name.isEmpty() || !letter(name.front())) return false;
    return std::all_of(name.begin(), name.end(), [&](QChar c) {
        return letter(c) || (c >= u'0' && c <= u'9') || c == u'.' || c == u'_' || c == u'-';
    });
}

bool NamesUtf8(const QString& name) {
    return QStringConverter::encodingForName(name.toLatin1().constData()) == QStringConverter::Utf8;
}

// Why the declaration's names cannot decide the encoding; nothing when each
// is a plain name of an encoding the reader knows.
std::optional<std::string> UnknownEncoding(const Declaration& declaration) {
    for (const QString& name : declaration.encodings)
        if (!IsPlainName(name) || !QStringDecoder(name.toLatin1().constData()).isValid())
            return "文件声明的编码" + platform::QuotedInput(name.toStdString()) + "无法识别";
    return std::nullopt;
}

// Where the piece of the text from `from` on that the parser is given ends:
// never inside a line end CR LF or a surrogate pair.
qsizetype PieceEnd(QStringView text, qsizetype from) {
    qsizetype end = std::min(text.size(), from + XmlText::kPieceUnits);
    if (end < text.size() && (text[end - 1].isHighSurrogate() || text[end - 1] == u'\r')) ++end;
    return end;
}

}  // namespace

Result<XmlText> XmlText::Of(const QByteArray& bytes) {
    const auto marked = QStringConverter::encodingForData(bytes, u'<');
    // The mark, or the first "<" in two or four bytes, says how every later
    // character is spelt, the declaration's own among them.
    if (marked && *marked != QStringConverter::Utf8) {
        QString text = QStringDecoder(*marked).decode(bytes);
        if (const auto declaration = DeclarationOf(text))
            if (auto unknown = UnknownEncoding(*declaration)) return Failure{std::move(*unknown)};
        return XmlText(std::move(text));
    }
    // Else the declaration is ASCII, after a UTF-8 mark if there is one.
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    std::optional<Declaration> declaration;
    if (QByteArrayView(bytes).sliced(start).startsWith("<?xml")) {
        const qsizetype close = bytes.indexOf("?>", start);
        declaration = DeclarationOf(
            QString::fromLatin1(bytes.mid(start, close < 0 ? -1 : close + 2 - start)));
    }
    if (declaration)
        if (auto unknown = UnknownEncoding(*declaration)) return Failure{std::move(*unknown)};
    if (marked || !declaration || declaration->encodings.empty() ||
        std::all_of(declaration->encodings.begin(), declaration->encodings.end(), NamesUtf8))
        return XmlText(QStringDecoder(QStringDecoder::Utf8).decode(bytes));
    // The first name decides what follows the declaration.
    QStringDecoder decoder(declaration->encodings.front().toLatin1().constData());
    const qsizetype body = start + declaration->end;
    return XmlText(QString::fromLatin1(bytes.first(body)) + decoder.decode(bytes.sliced(body)));
}

void XmlText::Parse(QXmlStreamReader& reader,
                    const std::function<bool(QXmlStreamReader::TokenType)>& take) const {
    reader.setNamespaceProcessing(false);
    qsizetype given = 0;
    const auto giveMore = [&] {
        if (given >= text_.size()) return false;
        const qsizetype end = PieceEnd(text_, given);
        // Given as a string: the reader decodes nothing itself.
        reader.addData(QStringView(text_).sliced(given, end - given).toString());
        given = end;
        return true;
    };
    giveMore();
    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
            if (giveMore()) continue;
            return;
        }
        if (reader.hasError() || !take(token) || reader.atEnd()) return;
    }
}

}  // namespace core
