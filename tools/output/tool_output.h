#pragma once
// The output of the command-line test tools. Tests compare these bytes, so
// every tool prints through here and no form changes once a test reads it.

#include <QJsonObject>
#include <cstdint>
#include <span>
#include <string>

namespace tooloutput {

// The exit status of a call whose arguments are wrong.
inline constexpr int kBadArguments = 64;

// One JSON object on one line of stdout, compact; flushed.
void Print(const QJsonObject& object);
// One JSON object, indented over several lines.
void PrintIndented(const QJsonObject& object);
// A line of text written as it is; flushed.
void Line(const std::string& text);

// {"error":"..."} on one line (compact), or indented; returns `status`.
int PrintError(const std::string& message, int status = 1);
int PrintIndentedError(const std::string& message, int status = 1);
// {"error": "..."} written field by field; returns `status`.
int ErrorLine(const std::string& message, int status = 1);

// "usage: TOOL USAGE" on stderr; returns kBadArguments.
int UsageOf(const char* tool, const char* usage);

// Two hex digits a byte, no separators.
std::string Hex(std::span<const uint8_t> bytes);       // lower case
std::string UpperHex(std::span<const uint8_t> bytes);  // upper case

// A text as a JSON string literal, quotes included, as Qt's JSON writer
// gives it: UTF-8 kept, invalid bytes replaced, control characters escaped.
std::string JsonString(const std::string& text);
// The same byte by byte: every byte kept, `"` and `\` escaped and control
// characters as \u00XX (the texts that may hold any bytes).
std::string JsonBytes(const std::string& text);

}  // namespace tooloutput
