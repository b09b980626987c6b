#pragma once
// The text of an XML project as it is read. The shape scan
// (core/xml_tag_scan.h) and the parser must see one and the same text: the
// scan finds markup by its ASCII characters, which only UTF-8 keeps as they
// are in every byte. A document in any other encoding the parser knows
// (UTF-16, UTF-32, UTF-7, GBK, ...) could hide its markup from a look at
// its bytes, or show markup that is not there (a GBK character may end in
// "]"), so it is decoded here, once, and both read the decoded text; the
// parser then keeps to it whatever the document's declaration names.

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <variant>

namespace core {

class XmlText {
  public:
    // The bytes as they stand when they are read as UTF-8: no byte-order
    // mark or first "<" names another encoding and the declaration names
    // none or UTF-8, or an encoding no decoder knows (which the parser
    // refuses in its own words). Else the text decoded by the mark or, when
    // there is none, by the encoding the declaration names.
    static XmlText Of(const QByteArray& bytes);

    // Either form, for the scan.
    const std::variant<QByteArray, QString>& Form() const { return text_; }

    // Gives the text to a reader that has read nothing yet; a decoded text
    // is read as it is, the encoding named in its declaration left aside.
    void AddTo(QXmlStreamReader& reader) const;

  private:
    explicit XmlText(std::variant<QByteArray, QString> text) : text_(std::move(text)) {}

    std::variant<QByteArray, QString> text_;
};

}  // namespace core
