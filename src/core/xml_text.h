#pragma once
// The text of an XML project as it is read. The encoding is decided here,
// once, and the shape scan (core/xml_tag_scan.h) and the parser read the one
// decoded text: the parser is given characters, never bytes, so it decides
// nothing again, whatever the document's declaration names. Were the bytes
// left to it, a name the scan cannot read ("UTF&#45;7", which the parser
// takes as "UTF-7" once it has replaced the reference) would have the two
// read different documents: a crowded tag the scan never saw, or markup
// hidden from it in the bytes of UTF-16, UTF-7 or GBK (a GBK character may
// end in "]").

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>
#include <functional>

#include "core/result.h"

namespace core {

class XmlText {
  public:
    // The text of `bytes`, decoded by their byte-order mark, else by the
    // encoding their first "<" shows (UTF-16, UTF-32), else by the encoding
    // their declaration names, UTF-8 when it names none. A declaration that
    // names an encoding other than by a plain name (a letter, then letters,
    // digits, ".", "_" and "-") of one the reader knows is refused, the name
    // quoted: "文件声明的编码“UTF&#45;7”无法识别".
    static Result<XmlText> Of(const QByteArray& bytes);

    QStringView Text() const { return text_; }

    // Reads the text with `reader`, which has read nothing yet, handing
    // `take` every token until it returns false, the document ends or the
    // reader fails (its error says why). The parser gets the text in pieces,
    // so it holds no second copy of a whole large document, and it processes
    // no namespaces: the project format has none, and the parser's cost of
    // looking a prefix up grows with the declarations open above it.
    void Parse(QXmlStreamReader& reader,
               const std::function<bool(QXmlStreamReader::TokenType)>& take) const;

    // The units of a piece given to the parser at a time, one more where a
    // piece would end between a CR and its LF or between two surrogates.
    static constexpr qsizetype kPieceUnits = qsizetype{1} << 20;

  private:
    explicit XmlText(QString text) : text_(std::move(text)) {}

    QString text_;
};

}  // namespace core
