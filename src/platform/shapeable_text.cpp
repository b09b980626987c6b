/*
 * Removes the three characters the layout cannot take, from either a QString or UTF-8 text.
 */
#include "platform/shapeable_text.h"

#include <algorithm>

namespace platform {

namespace {

constexpr char16_t kBeginningOfFrame = 0xFDD0;
constexpr char16_t kEndOfFrame = 0xFDD1;

}  // namespace

bool IsShapeable(QChar c) {
    const char16_t unit = c.unicode();
    return unit != QChar::ObjectReplacementCharacter && unit != kBeginningOfFrame &&
           unit != kEndOfFrame;
}

QString ShapeableText(QString text) {
    text.removeIf([](QChar c) { return !IsShapeable(c); });
    return text;
}

std::string ShapeableText(std::string_view utf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // UTF-8 with none of them comes back byte for byte, with no re-encoding. Malformed bytes
    // decode to shapeable replacement characters, so they are kept too.
    if (std::all_of(text.begin(), text.end(), IsShapeable)) return std::string(utf8);
    return ShapeableText(text).toStdString();
}

}  // namespace platform
