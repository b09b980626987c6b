/*
 * Counts characters the way the XML value limit does and phrases its too-long message.
 */
#include "core/document_limits.h"

namespace core {

int64_t ValueLength(QStringView value) {
    int64_t characters = 0;
    for (const QChar unit : value)
        if (!unit.isLowSurrogate()) ++characters;
    return characters;
}

int64_t ValueLength(std::string_view utf8) {
    int64_t characters = 0;
    for (const char byte : utf8)
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++characters;
    return characters;
}

std::optional<std::string> ValueTooLong(int64_t length) {
    // A value of exactly kMaxXmlValueChars still fits.
    if (length <= kMaxXmlValueChars) return std::nullopt;
    return "有 " + std::to_string(length) + " 个字符，超过能用的 " +
           std::to_string(kMaxXmlValueChars) + " 个";
}

}  // namespace core
