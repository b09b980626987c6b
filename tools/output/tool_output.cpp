/*
 * Formats what the command-line tools print: compact or indented JSON objects, error objects that
 * hand back an exit status, usage lines on stderr, hex text, and JSON string literals. The string
 * literals are built either with Qt's JSON writer or byte by byte. The compact writers and Line
 * flush stdout after each line, so a reader on a pipe gets every line as soon as it is written.
 */
#include "output/tool_output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>

namespace tooloutput {

namespace {

// The high nibble comes first, and digits must hold 16 characters. For example, byte 0xA5 gives
// "a5" with the lower-case table.
std::string HexWith(std::span<const uint8_t> bytes, const char* digits) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}

}  // namespace

void Print(const QJsonObject& object) {
    // Compact output has no trailing newline, so one is added here.
    std::fputs(QJsonDocument(object).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void PrintIndented(const QJsonObject& object) {
    std::fputs(QJsonDocument(object).toJson(QJsonDocument::Indented).constData(), stdout);
}

void Line(const std::string& text) {
    std::fputs((text + "\n").c_str(), stdout);
    std::fflush(stdout);
}

int PrintError(const std::string& message, int status) {
    Print({{"error", QString::fromStdString(message)}});
    return status;
}

int PrintIndentedError(const std::string& message, int status) {
    PrintIndented({{"error", QString::fromStdString(message)}});
    return status;
}

int ErrorLine(const std::string& message, int status) {
    // This writes a space after the colon, which PrintError's compact form does not, so the two
    // error forms are not byte-identical.
    Line("{\"error\": " + JsonString(message) + "}");
    return status;
}

int UsageOf(const char* tool, const char* usage) {
    std::fprintf(stderr, "usage: %s %s\n", tool, usage);
    return kBadArguments;
}

std::string Hex(std::span<const uint8_t> bytes) {
    return HexWith(bytes, "0123456789abcdef");
}

std::string UpperHex(std::span<const uint8_t> bytes) {
    return HexWith(bytes, "0123456789ABCDEF");
}

std::string JsonString(const std::string& text) {
    // The text is written as a one-element array and the brackets are cut off. For example, a"b
    // becomes ["a\"b"], which gives "a\"b".
    const QByteArray array =
        QJsonDocument(QJsonArray{QString::fromStdString(text)}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2).toStdString();  // the array's brackets dropped
}

std::string JsonBytes(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out.push_back(c);
        }
    }
    return out + "\"";
}

}  // namespace tooloutput
