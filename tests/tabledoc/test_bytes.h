#pragma once
// Helpers for byte layouts in tests: bytes from hex text, and hex of bytes.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tabledoc/archive.h"

namespace tabledoc::test {

// "0A ff 00" -> three bytes; blanks and commas are ignored.
inline std::string Bytes(std::string_view hex) {
    std::string out;
    int high = -1;
    for (char c : hex) {
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<char>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

inline std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out.push_back(' ');
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

inline std::string U32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    return s;
}

// What a writer puts into a storing archive.
inline std::string Stored(const std::function<void(DocumentArchive&)>& write) {
    DocumentArchive ar = DocumentArchive::ForStoring();
    write(ar);
    return ar.Written();
}

}  // namespace tabledoc::test
