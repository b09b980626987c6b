/*
 * Computes a 16-bit verifier for each of the first twelve password bytes and one more for the
 * rest, then joins them as decimal text. A document keeps that text in a 64-byte field padded with
 * zeros. A password read back is checked by rebuilding the text and comparing.
 */
#include "tabledoc/password_check.h"

#include <algorithm>
#include <cstring>

namespace tabledoc {

uint16_t PasswordVerifier(std::string_view bytes) {
    uint32_t verifier = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const uint32_t value = static_cast<unsigned char>(bytes[i]);
        // Byte i is rotated by (i + 1) mod 15, so the first byte turns by 1: 0x41 becomes 0x82.
        const uint32_t shift = static_cast<uint32_t>((i + 1) % 15);
        // Rotate left within 15 bits.
        const uint32_t rotated = ((value << shift) | (value >> (15 - shift))) & 0x7FFF;
        verifier ^= rotated;
    }
    verifier ^= static_cast<uint32_t>(bytes.size());
    verifier ^= 0xCE4B;
    return static_cast<uint16_t>(verifier);
}

std::string MakePasswordCheckText(std::string_view password) {
    std::string text;
    const size_t n = password.size();
    for (size_t i = 0; i < std::min<size_t>(n, 12); ++i)
        text += std::to_string(PasswordVerifier(password.substr(i, 1)));
    // Bytes 13 onward share one verifier, so a 20-byte password gives 13 numbers.
    if (n > 12) text += std::to_string(PasswordVerifier(password.substr(12)));
    return text;
}

PasswordField MakePasswordField(std::string_view password) {
    PasswordField field{};
    if (password.empty()) return field;
    const std::string text = MakePasswordCheckText(password);
    std::memcpy(field.data(), text.data(), std::min(text.size(), field.size()));
    return field;
}

bool PasswordFieldMatches(const PasswordField& field, std::string_view password) {
    const auto end = std::find(field.begin(), field.end(), '\0');
    const std::string_view stored(field.data(), static_cast<size_t>(end - field.begin()));
    std::string expected = MakePasswordCheckText(password);
    // Cut to the field's 64 bytes as MakePasswordField cuts it, so a long password still matches
    // its stored prefix.
    if (expected.size() > field.size()) expected.resize(field.size());
    return stored == expected;
}

}  // namespace tabledoc
