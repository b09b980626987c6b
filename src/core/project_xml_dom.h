#pragma once
// A small element tree of an XML project file, read in one pass so that the
// whole file is known to be well-formed before any record is built. Only the
// levels the project file uses are kept (root, screen, program, window, item);
// deeper elements are checked for well-formedness and dropped.

#include <QByteArray>
#include <QString>
#include <QXmlStreamAttributes>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/xml_text.h"

namespace core {

struct XmlElement {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;  // character data directly inside the element, trimmed
    std::vector<XmlElement> children;
};

// Parses a whole document, decoded once (core/xml_text.h): by its mark, else
// in the encoding its declaration names (UTF-8 when it names none). The
// result is the document element; a failure says in the program's words what
// is wrong and on which line. An element of more than kMaxXmlAttributes
// attributes, a value too long, too many parts or levels (core/xml_tag_scan.h)
// are refused, naming them, before the parser reads any of the document.
Result<XmlElement> ParseXmlDocument(const QByteArray& bytes);

// The parser's reading alone, the shape scan not run first: it counts the
// parts and values on the strings it makes, by the same rules, so what the
// scan misses is refused all the same, in the same words.
Result<XmlElement> ParseXmlText(const XmlText& text);

}  // namespace core
