#pragma once
// The messages of a text that cannot be converted to the value a field
// holds, in the program's language. The class library the program grew up
// with said these in English ("'abc' is not a valid integer value"); the user
// reads them in Chinese, with the field's name where the caller knows it. The
// value is quoted as platform::QuotedInput shows it: its start, visibly.

#include <string>
#include <string_view>

namespace core {

// What kind of value a text failed to become.
enum class ValueKind { Integer, Boolean, Float, Byte, Text };

// “abc”不是有效的整数值
std::string NotAValidValue(std::string_view text, ValueKind kind = ValueKind::Integer);

// “abc”不是此处的有效值: a number the field cannot take.
std::string NotAValueHere(std::string_view text);

// “xyz”不是可选的值: a text that is none of the values a field offers.
std::string NotAChoice(std::string_view text);

// A value that is missing altogether: 缺少值（应为整数）
std::string MissingValue(ValueKind kind);

// A number outside what the field holds: “300”超出范围（0 到 255）
std::string OutOfRange(std::string_view text, long long low, long long high);

// 行数：“abc”不是有效的整数值 — the message prefixed with the field it is about.
std::string ForField(std::string_view field, const std::string& message);

// 窗口“时钟”的字号：“abc”不是有效的整数值 — a field of a named window.
std::string WindowFieldMessage(std::string_view window, std::string_view field,
                               const std::string& message);

// 显示屏“屏一”的网关MAC：“02:AB”不是有效的MAC地址 — a field of a named screen.
std::string ScreenFieldMessage(std::string_view screen, std::string_view field,
                               const std::string& message);

}  // namespace core
