/*
 * Builds the Chinese messages for a text that fails to convert. Each quotes the text through
 * platform::QuotedInput and names the expected kind through KindText. ForField, WindowFieldMessage
 * and ScreenFieldMessage only prefix a message already built by the other functions with where it
 * applies.
 */
#include "core/conversion_messages.h"

#include "platform/quoted_input.h"

namespace core {

namespace {

std::string_view KindText(ValueKind kind) {
    switch (kind) {
        case ValueKind::Integer:
        // Byte and Integer share one word.
        case ValueKind::Byte:
            return "整数";
        case ValueKind::Boolean:
            return "布尔";
        case ValueKind::Float:
            return "浮点数";
        case ValueKind::Text:
            return "文本";
    }
    // Reached only for a value outside the enumerators; it falls back to the integer word.
    return "整数";
}

}  // namespace

std::string NotAValidValue(std::string_view text, ValueKind kind) {
    return platform::QuotedInput(text) + "不是有效的" + std::string(KindText(kind)) + "值";
}

std::string NotAValueHere(std::string_view text) {
    return platform::QuotedInput(text) + "不是此处的有效值";
}

std::string NotAChoice(std::string_view text) {
    return platform::QuotedInput(text) + "不是可选的值";
}

std::string MissingValue(ValueKind kind) {
    return "缺少值（应为" + std::string(KindText(kind)) + "）";
}

// For "300", 0 and 255 this gives the quoted text, then 超出范围（0 到 255）. std::to_string keeps a
// negative bound's minus sign.
std::string OutOfRange(std::string_view text, long long low, long long high) {
    return platform::QuotedInput(text) + "超出范围（" + std::to_string(low) + " 到 " +
           std::to_string(high) + "）";
}

std::string ForField(std::string_view field, const std::string& message) {
    // An empty field leaves the message bare rather than starting it with a lone colon.
    if (field.empty()) return message;
    return std::string(field) + "：" + message;
}

std::string WindowFieldMessage(std::string_view window, std::string_view field,
                               const std::string& message) {
    return "窗口" + platform::QuotedInput(window) + "的" + std::string(field) + "：" + message;
}

std::string ScreenFieldMessage(std::string_view screen, std::string_view field,
                               const std::string& message) {
    return "显示屏" + platform::QuotedInput(screen) + "的" + std::string(field) + "：" + message;
}

}  // namespace core
