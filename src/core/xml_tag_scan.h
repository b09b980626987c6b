#pragma once
// A look at the tags of an XML document before it is parsed. The parser
// checks every attribute of a tag against the ones before it, a cost that
// grows with the square of their number: a tag of hundreds of thousands of
// attributes takes minutes; it makes a string of every value, whatever its
// length, and a record of every element open. What a project cannot use is
// found here, in one pass over the text the parser will read
// (core/xml_text.h), and the document refused before the parser sees it.

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>

#include "core/document_limits.h"
#include "core/xml_text.h"

namespace core {

// A start tag of more than kMaxXmlAttributes attributes.
struct CrowdedTag {
    std::string name;  // the element's name, as far as it can be decoded
    long long line = 1;
};

// What markup a run past kMaxXmlRunChars is.
enum class XmlRunKind { Comment, Instruction, Text };

// "第 5 行起的注释有 N 个字符，超过能用的 1048576 个" (…的处理指令…, …的文字…).
std::string LongXmlRun(XmlRunKind kind, long long line, int64_t length);

// Where in an element a value past kMaxXmlValueChars stands.
enum class XmlValuePlace { ElementName, Attribute, Text };

// "第 5 行的元素“内容”的属性值有 N 个字符，超过能用的 4096 个" (…的文字…,
// …的元素名…): the line, the element's name (its start quoted) and the length.
std::string LongXmlValue(XmlValuePlace place, long long line, const std::string& element,
                         int64_t length);

// "第 3 行有文档类型定义（DOCTYPE），项目文件中不能有": the program writes
// none, its entities would stand for parts and values no count of the text
// sees and its attribute defaults for attributes no tag shows, and the parser
// reads the whole of its internal subset, at a cost that grows faster than
// its size, before it tells the reader of it.
std::string DoctypeRefusal(long long line);

// The first start tag of more than kMaxXmlAttributes attributes, or nothing.
// The document is read as the parser reads it, in any encoding
// (core/xml_text.h); comments, CDATA sections, processing instructions,
// declarations and quoted values are passed over.
std::optional<CrowdedTag> FindCrowdedTag(const QByteArray& bytes);

// Why a project of these bytes is refused before it is parsed, read in the
// same pass: an encoding its declaration names that the reader does not
// know (core/xml_text.h), a start tag of more than kMaxXmlAttributes
// attributes, a name, an attribute value or an element's text of more than
// kMaxXmlValueChars characters as the parser makes them (its line ends and
// references replaced; core/document_limits.h), more screens, programs,
// windows or items than a project holds, elements nested deeper than
// kMaxXmlDepth or more than kMaxXmlElementsBelowItems below the items
// (core/project_counts.h), a comment, an instruction, a CDATA section or a
// run of text of more than kMaxXmlRunChars characters, and a document type declaration, where the
// scan stops. An element's text is counted as core/xml_element_text.h has it. The message names the
// line and quotes at most the start of a name. Nothing when the parser may have it.
std::optional<std::string> XmlShapeRefusal(const QByteArray& bytes);
// The same, for a text already taken as the parser reads it.
std::optional<std::string> XmlShapeRefusal(const XmlText& text);

}  // namespace core
