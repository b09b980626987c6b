#pragma once
// A look at the start tags of an XML document before it is parsed. The
// parser checks every attribute of a tag against the ones before it, a cost
// that grows with the square of their number: a tag of hundreds of thousands
// of attributes takes minutes. No record of a project has more than a few
// hundred, so a tag of more than kMaxXmlAttributes is found here, in one pass
// over the bytes, and the document refused before the parser sees it.

#include <QByteArray>
#include <optional>
#include <string>

namespace core {

// The most attributes one element of a project file may carry. The largest
// record (a program, with its border's 208 bytes one attribute each) has
// fewer than 250.
inline constexpr int kMaxXmlAttributes = 1000;

// A start tag of more than kMaxXmlAttributes attributes.
struct CrowdedTag {
    std::string name;  // the element's name, as far as it can be decoded
    long long line = 1;
};

// The first start tag of more than kMaxXmlAttributes attributes, or nothing.
// The document is taken as UTF-16 when it starts with a byte-order mark or
// "<" beside a zero byte, else as bytes of an encoding that keeps ASCII as
// it is (UTF-8, GBK); comments, CDATA sections, processing instructions,
// declarations and quoted values are passed over.
std::optional<CrowdedTag> FindCrowdedTag(const QByteArray& bytes);

}  // namespace core
