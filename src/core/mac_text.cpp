/*
 * Reads a MAC written as twelve hex digits, or as six hex pairs with one non-hex character between
 * each pair, blanks around it allowed. Input typed so far is classed as whole, a possible start or
 * never a MAC. Output is uppercase pairs joined by colons.
 */
#include "core/mac_text.h"

#include "core/conversion_messages.h"
#include "platform/quoted_input.h"

namespace core {

namespace {

constexpr char kUpperDigits[] = "0123456789ABCDEF";
constexpr std::string_view kBlanks = " \t\r\n";
constexpr size_t kPairs = 6;

std::optional<uint8_t> DigitValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    // Example: "  ab \n" gives "ab".
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The pairs at `step` characters apart; with a step of 3 the character
// between two pairs is a separator and no digit.
std::optional<MacAddress> PairsAt(std::string_view text, size_t step) {
    MacAddress mac{};
    for (size_t i = 0; i < kPairs; ++i) {
        const size_t at = i * step;
        // ParseMac passes only 12- or 17-character text, so every index read here lies inside it.
        const auto high = DigitValue(text[at]);
        const auto low = DigitValue(text[at + 1]);
        if (!high || !low) return std::nullopt;
        // Example: "00-11-22-33-44-55" is accepted, but "00111-22-33-44-55" is refused because a
        // separator slot holds a digit.
        if (step == 3 && i + 1 < kPairs && DigitValue(text[at + 2])) return std::nullopt;
        // Example: 'a' then 'f' gives 10 * 16 + 15 = 175.
        mac[i] = static_cast<uint8_t>(*high * 16 + *low);
    }
    return mac;
}

// Whether `text` (no blanks around it) begins a MAC written with `step`
// characters from pair to pair.
bool BeginsMac(std::string_view text, size_t step) {
    // The longest start allowed is 12 characters for step 2 and 17 for step 3.
    if (text.size() > kPairs * step - (step - 2)) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool separator = step == 3 && i % 3 == 2;
        const auto c = static_cast<unsigned char>(text[i]);
        // At separator slots (2, 5, 8, ...) this is stricter than PairsAt: the character must be
        // printable ASCII and not a hex digit.
        if (separator ? (DigitValue(text[i]) || c >= 0x80 || c < 0x20) : !DigitValue(text[i]))
            return false;
    }
    return true;
}

}  // namespace

MacTyping MacTypingOf(std::string_view text) {
    if (ParseMac(text)) return MacTyping::Whole;
    const size_t first = text.find_first_not_of(kBlanks);
    // Empty or all-blank text may still become a MAC.
    if (first == std::string_view::npos) return MacTyping::Partial;
    // Blanks after the text end a MAC only once it is whole.
    const std::string_view typed = text.substr(first);
    // Leading blanks are allowed, but trailing blanks on an incomplete MAC make it Never.
    if (Trimmed(typed).size() != typed.size()) return MacTyping::Never;
    return BeginsMac(typed, 2) || BeginsMac(typed, 3) ? MacTyping::Partial : MacTyping::Never;
}

std::optional<MacAddress> ParseMac(std::string_view text) {
    const std::string_view mac = Trimmed(text);
    if (mac.size() == 2 * kPairs) return PairsAt(mac, 2);
    if (mac.size() == 3 * kPairs - 1) return PairsAt(mac, 3);
    return std::nullopt;
}

std::string NotAMac(std::string_view text) {
    return platform::QuotedInput(text) + "不是有效的MAC地址";
}

Result<std::optional<MacAddress>> ReadMacField(std::string_view screen, std::string_view field,
                                               std::string_view text) {
    // A blank field means no MAC rather than an error.
    if (Trimmed(text).empty()) return std::optional<MacAddress>();
    if (const auto mac = ParseMac(text)) return std::optional<MacAddress>(*mac);
    return Failure{ScreenFieldMessage(screen, field, NotAMac(text))};
}

bool SameMac(std::string_view a, std::string_view b) {
    const auto first = ParseMac(a);
    // Text that does not parse equals nothing, not even itself.
    return first && first == ParseMac(b);
}

std::string MacText(const MacAddress& mac) {
    std::string text;
    for (size_t i = 0; i < mac.size(); ++i) {
        if (i > 0) text += ':';
        text += kUpperDigits[mac[i] >> 4];
        text += kUpperDigits[mac[i] & 0x0F];
    }
    return text;
}

std::string MacTextOf(std::string_view text) {
    const auto mac = ParseMac(text);
    return mac ? MacText(*mac) : std::string();
}

std::string MacPrefixDigits(std::string_view prefix) {
    std::string digits;
    for (const char c : prefix)
        if (const auto value = DigitValue(c)) digits += kUpperDigits[*value];
    return digits;
}

}  // namespace core
