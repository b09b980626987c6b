#include "link/mac_address.h"

namespace cardlink {

namespace {

constexpr char kUpperDigits[] = "0123456789ABCDEF";

std::string_view PairAt(std::string_view text, size_t index) {
    const size_t start = 3 * index;
    if (start >= text.size()) return {};
    return text.substr(start, 2);
}

}  // namespace

int HexDigitValue(std::string_view text) {
    if (text.size() != 1) return 0;
    const char c = text[0];
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

std::string MacToText(const MacAddress& mac) {
    return core::MacText(mac);
}

bool MacTextMatches(std::string_view text, const MacAddress& mac) {
    for (size_t i = 0; i < mac.size(); ++i) {
        const std::string_view pair = PairAt(text, i);
        if (pair.size() != 2) return false;
        if (pair[0] != kUpperDigits[mac[i] >> 4] || pair[1] != kUpperDigits[mac[i] & 0x0F])
            return false;
    }
    return true;
}

}  // namespace cardlink
