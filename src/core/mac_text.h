#pragma once
// The one reading of a MAC text, for every place that takes one: the screen's
// card fields, the links, the card locks and their records, discovery and the
// binding of a card. A spelling one of them takes, all take as the same card;
// one they refuse names no card anywhere.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

using MacAddress = std::array<uint8_t, 6>;

// The MAC a text names: six pairs of hex digits in either case, side by side
// ("02ABCDEF0077") or with one character that is no hex digit between pairs
// ("02:AB:CD:EF:00:77", "02-ab-cd-ef-00-77"); blanks before and after are no
// part of it. Any other text names none.
std::optional<MacAddress> ParseMac(std::string_view text);

// Six upper-case digit pairs joined by ':', as discovery writes a card.
std::string MacText(const MacAddress& mac);

// The one spelling of the MAC a text names; empty when it names none.
std::string MacTextOf(std::string_view text);

// The hex digits of a MAC's first bytes ("00:1a:2b" -> "001A2B"), upper-case,
// whatever stands between them.
std::string MacPrefixDigits(std::string_view prefix);

}  // namespace core
