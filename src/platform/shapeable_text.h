#pragma once
// Text as Qt's text layout can take it. Every text that reaches a layout, a
// painter's text, a text document or an editor passes here first.
//
// A text document takes U+FFFC for the place of an embedded object and asks
// its document layout for the object's size while shaping; a document laid
// out line by line has no such layout yet, Qt makes one in the middle of
// shaping, and the program crashes. U+FDD0 and U+FDD1 are the document's own
// frame marks, which split a paragraph where the text has none. None of them
// stands for anything a sign can show: they are dropped, and every other
// character is kept as it is.

#include <QString>
#include <string>
#include <string_view>

namespace platform {

// Whether the layout can take `c` as a character to draw.
bool IsShapeable(QChar c);

// The text without the characters the layout cannot take.
QString ShapeableText(QString text);
std::string ShapeableText(std::string_view utf8);

}  // namespace platform
